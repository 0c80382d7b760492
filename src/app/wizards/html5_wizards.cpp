/*
 * Builds dialogs for a page skeleton, a video or audio element and a responsive image. Their
 * repeated groups of fields are made in loops, with small accessor functions that tie each widget
 * to one element of an array in the fields struct. The media dialog takes the plain path, where
 * compose() joins the fields and the selection into text. The other two override onOk(): the
 * skeleton hands its fields to a core function that does the inserting, and the image dialog first
 * checks whether the core refuses the input.
 */
#include "app/wizards/html5_wizards.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/labelled_field.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"

namespace tessary::app {
namespace {

// The types a source usually has; an empty field takes the one its file's extension names.
const QStringList kMediaTypes = {"",          "video/mp4", "video/webm", "video/ogg", "audio/mpeg",
                                 "audio/mp4", "audio/ogg", "audio/webm", "audio/wav"};
// Suggestions for the picture sources. The box that shows them is editable, so a type missing here
// can still be typed.
const QStringList kImageTypes = {"",          "image/avif", "image/webp", "image/jxl",
                                 "image/png", "image/jpeg", "image/gif",  "image/svg+xml"};

// Makes an editable type box without items; the caller's bindAt() supplies those along with the
// binding. A type the user enters by hand is used but not added to the list.
QComboBox* TypeBox(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists only once the box is editable, so setEditable() has to come first;
    // before it, lineEdit() returns null.
    c->lineEdit()->setPlaceholderText("by extension");
    c->setMinimumContentsLength(12);
    return c;
}

}  // namespace

// --- PageSkeletonWiz

PageSkeletonWiz::PageSkeletonWiz() : Wizard("PageSkeletonWiz") {
    using F = PageSkeletonFields;
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // One entry per text line, in the order shown. The object name is separate from the label, so
    // a label can be reworded without breaking a lookup by name.
    const struct {
        const char* label;
        const char* name;
        std::string F::*member;
    } texts[] = {{"Language", "Lang", &F::Lang},
                 {"Title", "Title", &F::Title},
                 {"Description", "Description", &F::Description}};
    int row = 0;
    for (const auto& t : texts) {
        auto* e = Named(new QLineEdit(this), t.name);
        e->setMinimumWidth(360);
        grid->addWidget(FieldLabel(t.label, e), row, 0);
        grid->addWidget(bind(e, t.member), row, 1);
        ++row;
    }
    v->addLayout(grid);
    auto* utf8 =
        Named(new QCheckBox("Declare the charset UTF-8 (the document becomes UTF-8)", this),
              "DeclareUtf8");
    v->addWidget(bind(utf8, &F::DeclareUtf8));
    // The pointer is kept in a member, as is the script's below, so the path controls stay within
    // reach after construction.
    styleSheet_ = bind(pathTriple("Style Sheet"), &F::StyleSheet);
    styleSheet_->setObjectName("StyleSheet");
    NameTriple(styleSheet_, "Style Sheet");
    v->addWidget(styleSheet_);
    script_ = bind(pathTriple("Script"), &F::Script);
    script_->setObjectName("Script");
    NameTriple(script_, "Script");
    v->addWidget(script_);
    // Enter presses OK.
    v->addLayout(buttonRow("Press F1 for help", EnterPressesOk));
}

// This dialog does not insert the result of compose(): InsertPageSkeleton() gets the editor as
// well as the fields and does the whole job. Returning true lets the dialog finish in each case.
bool PageSkeletonWiz::onOk() {
    InsertPageSkeleton(editor(), fields());
    return true;
}

std::string PageSkeletonWiz::compose(const PageSkeletonFields& f) {
    return ComposePageSkeleton(f, CurrentSelection(editor()));
}

// --- MediaWiz

MediaWiz::MediaWiz() : Wizard("MediaWiz") {
    using F = MediaFields;
    // Bands from top to bottom, so that Tab, which follows the rows, reads each group whole.
    auto* v = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* element = new QGroupBox("Element", this);
    auto* elementRow = new QHBoxLayout(element);
    // Video is not bound, because it is only the opposite of Audio. Radio buttons with the same
    // parent exclude each other, so Audio alone tells which one is chosen. Video is checked by
    // hand when Audio is not the default, or the group could open with neither chosen.
    auto* video = Named(new QRadioButton("Video", element), "Video");
    video->setChecked(!defaults_.Audio);
    elementRow->addWidget(video);
    auto* audio = bind(Named(new QRadioButton("Audio", element), "Audio"), &F::Audio);
    elementRow->addWidget(audio);
    elementRow->addStretch();
    top->addWidget(element);
    auto* playing = new QGroupBox("Playing", this);
    auto* playRow = new QHBoxLayout(playing);
    const struct {
        const char* caption;
        const char* name;
        bool F::*member;
    } checks[] = {{"Controls", "Controls", &F::Controls},
                  {"Autoplay", "Autoplay", &F::Autoplay},
                  {"Muted", "Muted", &F::Muted},
                  {"Loop", "Loop", &F::Loop}};
    for (const auto& c : checks)
        playRow->addWidget(bind(Named(new QCheckBox(c.caption, playing), c.name), c.member));
    playRow->addStretch();
    top->addWidget(playing, 1);
    v->addLayout(top);

    auto* sources = new QGroupBox("Sources", this);
    auto* sourceGrid = new QGridLayout(sources);
    sourceGrid->setColumnStretch(0, 1);
    // One row per source, numbered from 1 for the user: i = 0 gives Source1 and Type1, bound to
    // the File and Type of f.Sources[0].
    for (int i = 0; i < F::kSources; ++i) {
        const QString n = QString::number(i + 1);
        PathTriple* p = bindAt(pathTriple("Source " + n),
                               [i](F& f) -> PathChoice& { return f.Sources[std::size_t(i)].File; });
        p->setObjectName("Source" + n);
        NameTriple(p, "Source " + n);
        sources_[std::size_t(i)] = p;
        sourceGrid->addWidget(p, i, 0);
        QComboBox* type = TypeBox(sources, "Type" + n);
        auto* typeColumn = new QVBoxLayout;
        typeColumn->addWidget(FieldLabel("Type " + n, type, sources));
        typeColumn->addWidget(bindAt(
            type, [i](F& f) -> std::string& { return f.Sources[std::size_t(i)].Type; },
            kMediaTypes));
        // The path controls beside it may be taller; the stretch takes up the difference below, so
        // label and box stay together at the top.
        typeColumn->addStretch();
        sourceGrid->addLayout(typeColumn, i, 1);
    }
    v->addWidget(sources);

    auto* tracks = new QGroupBox("Caption and Subtitle Tracks", this);
    auto* trackGrid = new QGridLayout(tracks);
    trackGrid->setColumnStretch(1, 1);
    for (int i = 0; i < F::kTracks; ++i) {
        const QString n = QString::number(i + 1);
        // Picks the track for this row, and the bindings below each keep a copy of it and choose
        // one member. For i = 1 they all reach f.Tracks[1], through the widgets Kind2, Track2,
        // SrcLang2, Label2 and Default2.
        const auto at = [i](F& f) -> MediaTrack& { return f.Tracks[std::size_t(i)]; };
        auto* kind = new QComboBox(tracks);
        kind->setObjectName("Kind" + n);
        auto* kindColumn = new QVBoxLayout;
        kindColumn->addWidget(FieldLabel("Kind " + n, kind, tracks));
        kindColumn->addWidget(bindAt(
            kind, [at](F& f) -> std::string& { return at(f).Kind; }, QStrings(kTrackKinds)));
        kindColumn->addStretch();
        trackGrid->addLayout(kindColumn, i, 0);
        PathTriple* p =
            bindAt(pathTriple("Track " + n), [at](F& f) -> PathChoice& { return at(f).File; });
        p->setObjectName("Track" + n);
        NameTriple(p, "Track " + n);
        tracks_[std::size_t(i)] = p;
        trackGrid->addWidget(p, i, 1);
        auto* about = new QGridLayout;
        auto* lang = new QLineEdit(tracks);
        lang->setObjectName("SrcLang" + n);
        lang->setMaximumWidth(80);
        about->addWidget(FieldLabel("Language " + n, lang, tracks), 0, 0);
        about->addWidget(bindAt(lang, [at](F& f) -> std::string& { return at(f).SrcLang; }), 1, 0);
        auto* label = new QLineEdit(tracks);
        label->setObjectName("Label" + n);
        label->setMaximumWidth(120);
        about->addWidget(FieldLabel("Label " + n, label, tracks), 0, 1);
        about->addWidget(bindAt(label, [at](F& f) -> std::string& { return at(f).Label; }), 1, 1);
        auto* def = new QCheckBox("Default", tracks);
        def->setObjectName("Default" + n);
        // The visible caption is the same in each row, so the spoken name adds the row number.
        def->setAccessibleName("Default " + n);
        // Placed in the third line of the small grid, across both the language and the label
        // column.
        about->addWidget(bindAt(def, [at](F& f) -> bool& { return at(f).Default; }), 2, 0, 1, 2);
        trackGrid->addLayout(about, i, 2);
    }
    v->addWidget(tracks);

    auto* videoOnly = new QGroupBox("Video Only", this);
    auto* videoRow = new QHBoxLayout(videoOnly);
    poster_ = bind(pathTriple("Poster"), &F::Poster);
    poster_->setObjectName("Poster");
    NameTriple(poster_, "Poster");
    videoRow->addWidget(poster_, 1);
    auto* size = new QGridLayout;
    auto* width = bind(Named(new QLineEdit(videoOnly), "Width"), &F::Width);
    auto* height = bind(Named(new QLineEdit(videoOnly), "Height"), &F::Height);
    width->setMaximumWidth(80);
    height->setMaximumWidth(80);
    size->addWidget(FieldLabel("Width", width, videoOnly), 0, 0);
    size->addWidget(width, 1, 0);
    size->addWidget(FieldLabel("Height", height, videoOnly), 0, 1);
    size->addWidget(height, 1, 1);
    size->addWidget(
        bind(Named(new QCheckBox("Plays inline (playsinline)", videoOnly), "PlaysInline"),
             &F::PlaysInline),
        2, 0, 1, 2);
    videoRow->addLayout(size);
    v->addWidget(videoOnly);
    // An audio element has no picture: its fields are out of reach while Audio is chosen.
    videoOnly->setEnabled(!defaults_.Audio);
    // Disabling does not empty the fields: a poster or size already entered is there again when
    // the user goes back to Video. The group box is the context object, so the connection ends
    // with it.
    connect(audio, &QRadioButton::toggled, videoOnly,
            [videoOnly](bool on) { videoOnly->setEnabled(!on); });

    auto* note = new QLabel(
        "Each source gets the type its extension names unless one is chosen; the selection is "
        "shown where the media cannot play.",
        this);
    note->setWordWrap(true);
    v->addWidget(note);
    v->addLayout(buttonRow("Press F1 for help", EnterPressesOk));
}

// The fields are passed on whole, whichever element is chosen; leaving out what an audio element
// cannot have is up to ComposeMedia().
std::string MediaWiz::compose(const MediaFields& f) {
    return ComposeMedia(f, CurrentSelection(editor()));
}

// --- ResponsiveImageWiz

ResponsiveImageWiz::ResponsiveImageWiz() : Wizard("ResponsiveImageWiz") {
    using F = ResponsiveImageFields;
    // Two pages rather than two columns side by side: Tab follows the rows, and would cross from
    // one column to the other at every row.
    auto* pages = Named(new QTabWidget(this), "Pages");
    pages->setMinimumWidth(620);  // room for a file name in each candidate's field
    // Each page is a widget with its own layout. Both are filled first and become tabs only at the
    // end.
    auto* imagePage = new QWidget(pages);
    auto* left = new QVBoxLayout(imagePage);
    auto* picturePage = new QWidget(pages);
    auto* right = new QVBoxLayout(picturePage);

    image_ = bind(pathTriple("Image Path"), &F::Image);
    image_->setObjectName("Image");
    NameTriple(image_, "Image Path");
    left->addWidget(image_);

    auto* altRow = new QHBoxLayout;
    auto* alt = Named(new QLineEdit(imagePage), "Alt");
    AddLabelled(altRow, "Alternative text", bind(alt, &F::Alt));
    auto* decorative =
        bind(Named(new QCheckBox("Decorative", imagePage), "Decorative"), &F::Decorative);
    altRow->addWidget(decorative);
    left->addLayout(altRow);
    // A decorative image gets alt="": there is nothing to describe.
    alt->setEnabled(!defaults_.Decorative);
    // The text is only greyed out, not erased, so clearing Decorative brings the description back
    // as it was.
    connect(decorative, &QCheckBox::toggled, alt, [alt](bool on) { alt->setEnabled(!on); });

    auto* srcset = new QGroupBox("srcset", imagePage);
    auto* srcsetGrid = new QGridLayout(srcset);
    srcsetGrid->setColumnStretch(0, 1);
    // Each candidate pairs a file with its descriptor. For i = 0 the widgets are Candidate1 and
    // Descriptor1, bound to the two members of f.Candidates[0].
    for (int i = 0; i < F::kCandidates; ++i) {
        const QString n = QString::number(i + 1);
        const auto at = [i](F& f) -> SrcsetCandidate& { return f.Candidates[std::size_t(i)]; };
        PathTriple* p =
            bindAt(pathTriple("Candidate " + n), [at](F& f) -> PathChoice& { return at(f).File; });
        p->setObjectName("Candidate" + n);
        NameTriple(p, "Candidate " + n);
        candidates_[std::size_t(i)] = p;
        srcsetGrid->addWidget(p, i, 0);
        auto* d = new QLineEdit(srcset);
        d->setObjectName("Descriptor" + n);
        // A placeholder shows only while the box is empty and is not part of its text, so the
        // example cannot end up in the fields.
        d->setPlaceholderText("480w or 2x");
        d->setMaximumWidth(90);
        auto* dColumn = new QVBoxLayout;
        dColumn->addWidget(FieldLabel("Descriptor " + n, d, srcset));
        dColumn->addWidget(bindAt(d, [at](F& f) -> std::string& { return at(f).Descriptor; }));
        // Keeps the label and its box at the top beside the taller path controls.
        dColumn->addStretch();
        srcsetGrid->addLayout(dColumn, i, 1);
    }
    left->addWidget(srcset);

    auto* sizes = new QHBoxLayout;
    auto* sizesEdit = Named(new QLineEdit(imagePage), "Sizes");
    sizesEdit->setPlaceholderText("(max-width: 600px) 100vw, 50vw");
    AddLabelled(sizes, "sizes", bind(sizesEdit, &F::Sizes));
    left->addLayout(sizes);

    auto* size = new QHBoxLayout;
    AddLabelled(size, "Width", bind(Named(new QLineEdit(imagePage), "Width"), &F::Width));
    AddLabelled(size, "Height", bind(Named(new QLineEdit(imagePage), "Height"), &F::Height));
    left->addLayout(size);

    auto* loading = new QHBoxLayout;
    loading->addWidget(
        bind(Named(new QCheckBox("Load lazily (loading=\"lazy\")", imagePage), "Lazy"), &F::Lazy));
    // Pushes the decoding choice to the right, away from the check box.
    loading->addStretch();
    auto* decoding = Named(new QComboBox(imagePage), "Decoding");
    AddLabelled(loading, "Decoding", bind(decoding, &F::Decoding, QStrings(kDecodingChoices)));
    left->addLayout(loading);
    left->addStretch();

    // One block per picture source: the media query and type on one line, the path below. The
    // types come from kImageTypes here, not from the media list.
    for (int i = 0; i < F::kSources; ++i) {
        const QString n = QString::number(i + 1);
        const auto at = [i](F& f) -> PictureSource& { return f.Sources[std::size_t(i)]; };
        auto* about = new QHBoxLayout;
        auto* media = new QLineEdit(picturePage);
        media->setObjectName("Media" + n);
        media->setPlaceholderText("(min-width: 800px)");
        AddLabelled(about, "Media " + n,
                    bindAt(media, [at](F& f) -> std::string& { return at(f).Media; }));
        QComboBox* type = TypeBox(picturePage, "SourceType" + n);
        AddLabelled(about, "Type " + n,
                    bindAt(
                        type, [at](F& f) -> std::string& { return at(f).Type; }, kImageTypes));
        right->addLayout(about);
        PathTriple* p =
            bindAt(pathTriple("Source " + n), [at](F& f) -> PathChoice& { return at(f).File; });
        p->setObjectName("Source" + n);
        NameTriple(p, "Source " + n);
        sources_[std::size_t(i)] = p;
        right->addWidget(p);
        // The gap separates blocks and is left out after the last one: three sources would get two
        // gaps.
        if (i + 1 < F::kSources) right->addSpacing(12);
    }
    auto* note = new QLabel(
        "A source with a file puts the image in a <picture>: the browser shows the first source "
        "whose media query and type it takes, else the image.",
        picturePage);
    // The note contains a tag in angle brackets. A label guesses its format by default and could
    // take the text for rich text and drop the tag, so plain text is set outright.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    right->addWidget(note);
    right->addStretch();

    pages->addTab(imagePage, "&Image");
    pages->addTab(picturePage, "&Picture Sources");
    // Only the page shown takes part in the Tab round.
    connect(pages, &QTabWidget::currentChanged, this, [this] { OrderTabChainByPosition(this); });
    auto* v = new QVBoxLayout(this);
    v->addWidget(pages);
    v->addLayout(buttonRow("Press F1 for help", EnterPressesOk));
}

// Calls the core directly because compose() returns the text alone and would lose a refusal. With
// a refusal the user gets its message, the document is left untouched, and false keeps the dialog
// open so the entries can be corrected. Otherwise the text from this one composition is inserted,
// so what was checked is what goes in.
bool ResponsiveImageWiz::onOk() {
    const ComposedImage image = ComposeResponsiveImage(fields(), CurrentSelection(editor()));
    if (!image.Refusal.empty()) {
        editor().prompts().Message(image.Refusal, row().Title, MsgIcon::Exclamation);
        return false;
    }
    InsertAtSelection(editor(), image.Text);
    return true;
}

// Gives just the text. A caller that has to know about a refusal must look at the ComposedImage
// itself, as onOk() does.
std::string ResponsiveImageWiz::compose(const ResponsiveImageFields& f) {
    return ComposeResponsiveImage(f, CurrentSelection(editor())).Text;
}

}  // namespace tessary::app

using tessary::app::MediaWiz;
using tessary::app::PageSkeletonWiz;
using tessary::app::ResponsiveImageWiz;
using tessary::app::ShowWizard;

// As with the other dialogs here, a second command name below makes the same call; a change to how
// the dialog opens has to be made in both.
TESSARY_COMMAND(PageSkeletonWiz) {
    ShowWizard<PageSkeletonWiz>();
}
TESSARY_COMMAND(pageskeletonmnu) {
    ShowWizard<PageSkeletonWiz>();
}
TESSARY_COMMAND(MediaWiz) {
    ShowWizard<MediaWiz>();
}
TESSARY_COMMAND(mediamnu) {
    ShowWizard<MediaWiz>();
}
TESSARY_COMMAND(ResponsiveImageWiz) {
    ShowWizard<ResponsiveImageWiz>();
}
TESSARY_COMMAND(responsiveimgmnu) {
    ShowWizard<ResponsiveImageWiz>();
}
