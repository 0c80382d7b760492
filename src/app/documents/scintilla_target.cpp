#include "app/documents/scintilla_target.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

namespace tessary::app {

namespace {
constexpr int kMaxColourStyles = 30;  // styles 1..30; 32.. are Scintilla's own
}

void SetUpEditingControl(QsciScintilla& sci) {
    sci.setLexer(nullptr);
    sci.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, QsciScintillaBase::STYLE_DEFAULT, "Sans Serif");
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL, QsciScintillaBase::STYLE_DEFAULT, 850);
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, QsciScintillaBase::STYLE_DEFAULT, 1);
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT, long(0));
    sci.SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    sci.SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, QsciScintillaBase::SC_EOL_CRLF);
    sci.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, 0, 0L);
    sci.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, 1, 0L);
    // Only the notifications that mark a document changed or restyled; the others make every edit
    // in a large document walk its text.
    sci.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                      QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE |
                          QsciScintillaBase::SC_MOD_CHANGESTYLE);
    sci.SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);
    sci.SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE, QsciScintillaBase::SC_WRAP_NONE);
    sci.setUtf8(true);
}

ScintillaTarget::ScintillaTarget(QsciScintilla& sci) : sci_(sci) {}

std::string_view ScintillaTarget::Text() const {
    const long len = sci_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char* p = reinterpret_cast<const char*>(
        sci_.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return p ? std::string_view(p, std::size_t(len)) : std::string_view();
}

Pos ScintillaTarget::Length() const { return sci_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH); }

Pos ScintillaTarget::SelStart() const {
    return sci_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
}

Pos ScintillaTarget::SelLength() const {
    return sci_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND) -
           sci_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
}

void ScintillaTarget::SetSelection(Pos start, Pos length) {
    const Pos n = Length();
    start = std::clamp<Pos>(start, 0, n);
    length = std::clamp<Pos>(length, 0, n - start);
    sci_.SendScintilla(QsciScintillaBase::SCI_SETSEL, long(start), long(start + length));
}

void ScintillaTarget::ReplaceSelection(std::string_view text) {
    sci_.SendScintilla(QsciScintillaBase::SCI_TARGETFROMSELECTION);
    sci_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(text.size()), text.data());
    const long end = sci_.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    sci_.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, end);
}

void ScintillaTarget::SetText(std::string_view text) {
    // Filling a control that was never edited is a load: nothing to undo.
    const bool load = Length() == 0 && !sci_.SendScintilla(QsciScintillaBase::SCI_CANUNDO);
    if (load) sci_.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    sci_.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0L, Length());
    sci_.SendScintilla(QsciScintillaBase::SCI_TARGETFROMSELECTION);
    sci_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(text.size()), text.data());
    sci_.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
    if (load) {
        sci_.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L);
        sci_.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }
}

int ScintillaTarget::StyleFor(ColourRef colour) {
    if (colour == kBlack) return 0;
    auto it = styles_.find(colour);
    if (it != styles_.end()) return it->second;
    const int style = int(styles_.size()) + 1;
    if (style > kMaxColourStyles) return 0;
    sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, long(colour));
    styles_[colour] = style;
    colours_[style] = colour;
    return style;
}

void ScintillaTarget::SetColour(Pos start, Pos length, ColourRef colour) {
    if (length <= 0) return;
    const int style = StyleFor(colour);
    sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(start), 0L);
    sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLING, long(length), long(style));
}

void ScintillaTarget::ApplyColourRuns(Pos start, const std::vector<ColourRun>& runs) {
    Pos total = 0;
    for (const ColourRun& r : runs) total += r.length;
    if (total <= 0) return;
    std::string styles(std::size_t(total), '\0');
    std::string styled;  // character and style pairs of a run that keeps its colours
    ColourRef lastColour = kKeepColour;
    int lastStyle = 0;
    Pos at = 0;
    for (const ColourRun& r : runs) {
        if (r.colour == kKeepColour) {
            styled.resize(std::size_t(2 * r.length + 2));
            sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, long(start + at),
                               long(start + at + r.length), styled.data());
            for (Pos i = 0; i < r.length; ++i)
                styles[std::size_t(at + i)] = styled[std::size_t(2 * i + 1)];
        } else {
            if (r.colour != lastColour) {
                lastColour = r.colour;
                lastStyle = StyleFor(r.colour);
            }
            std::memset(styles.data() + at, lastStyle, std::size_t(r.length));
        }
        at += r.length;
    }
    sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(start), 0L);
    sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, long(total), styles.data());
}

ColourRef ScintillaTarget::ColourAt(Pos pos) const {
    const int style = int(sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(pos)));
    auto it = colours_.find(style);
    return it == colours_.end() ? kBlack : it->second;
}

}  // namespace tessary::app
