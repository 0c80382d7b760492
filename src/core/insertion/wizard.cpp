/*
 * Holds the fixed facts about the wizard dialogs and the helpers for picking a file and writing
 * attributes. Two tables keyed by dialog name give a dialog's title and closing behaviour and, for
 * a few, a help page. BrowseForFile picks a file through the shared dialog, while the Append
 * functions add to the string the caller passes, with attribute values going through QuotedValue.
 * The functions keep no state of their own, but BrowseForFile leaves its settings in the shared
 * dialog.
 */
#include "core/insertion/wizard.h"

#include "core/documents/file_dialog.h"

namespace tessary {
namespace {

// The space that starts " Create HyperLink" and the one that ends "Range " are part of those
// titles, which have to stay exact, so they must not be trimmed.
constexpr WizardRow kRows[] = {
    {"TableWiz", "Table Wizard", AfterOk::Hide, AfterCancel::Unload, false},
    {"FormWiz", "FormWizard", AfterOk::Hide, AfterCancel::Unload, false},
    {"FormInputWiz", "Form Input Item Wizard", AfterOk::Hide, AfterCancel::Unload, false},
    {"FormList", "Input Select List Wizard", AfterOk::Hide, AfterCancel::Unload, false},
    {"FormTextAreaWiz", "Form Textarea Wizard", AfterOk::Hide, AfterCancel::Unload, false},
    {"ImageWiz", "ImageWiz", AfterOk::Hide, AfterCancel::Unload, false},
    {"ClientAreaMapfrm", "Manual Client Area Map", AfterOk::Hide, AfterCancel::Unload, false},
    {"FigWiz", "Figure Wizard", AfterOk::Hide, AfterCancel::Unload, false},
    {"DynaImageFrm", "Dynamic Inline Image", AfterOk::Hide, AfterCancel::Unload, true},
    {"FrameSetOnlyWiz", "FrameSet", AfterOk::Hide, AfterCancel::Unload, false},
    {"FrameSourceWiz", "Frame Source Item", AfterOk::Hide, AfterCancel::Unload, false},
    {"VBScriptToofrm", "VB Toolbox", AfterOk::StayOpen, AfterCancel::NoCancel, true},
    {"Quest1frm", "Tessary", AfterOk::Hide, AfterCancel::Hide, false},
    {"DocTypefrm", "DocType", AfterOk::Unload, AfterCancel::Unload, true},
    {"headwizfrm", "Heading Wizard", AfterOk::Hide, AfterCancel::Hide, false},
    {"BHeadingsfrm", "Body Headings (H1 to H6 Allowed)", AfterOk::Hide, AfterCancel::Hide, false},
    {"FontWizfrm", "Font Wizard", AfterOk::Hide, AfterCancel::Unload, false},
    {"BaseFontWiz", "Select BaseFont", AfterOk::Hide, AfterCancel::Unload, false},
    {"BodyAttribWizard", "Body Attributes-Color Images", AfterOk::Hide, AfterCancel::Unload, true},
    {"HyperLinkTxtfrm", " Create HyperLink", AfterOk::Hide, AfterCancel::Unload, false},
    {"HyperAnchorfrm", "Hyper Anchor", AfterOk::Hide, AfterCancel::Unload, false},
    {"RangeWiz", "Range ", AfterOk::Hide, AfterCancel::Unload, false},
    {"TabTofrm", "Tab To", AfterOk::Hide, AfterCancel::Unload, false},
    {"Tabsetfrm", "TAB Set", AfterOk::Hide, AfterCancel::Hide, false},
    {"MarqueeForm", "Marquee Wizard (Microsoft Browsers)", AfterOk::Hide, AfterCancel::Unload,
     true},
    {"BackSoundfrm", "Background Sound (MS)", AfterOk::Hide, AfterCancel::Unload, true},
    {"Appletfrm", "Applet Wizard", AfterOk::Unload, AfterCancel::Unload, false},
    {"Scriptfrm1", "Script Lang", AfterOk::Hide, AfterCancel::Unload, true},
    // The HTML5 menu's dialogs. The picker stays open to insert one character after another.
    {"PageSkeletonWiz", "HTML5 Page Skeleton", AfterOk::Hide, AfterCancel::Unload, false},
    {"MediaWiz", "Video and Audio", AfterOk::Hide, AfterCancel::Unload, false},
    {"ResponsiveImageWiz", "Responsive Image", AfterOk::Hide, AfterCancel::Unload, false},
    {"NamedCharsfrm", "Named Characters", AfterOk::StayOpen, AfterCancel::Hide, true},
};

struct HelpPage {
    std::string_view Dialog, Page;
};
// A dialog without a row here gets an empty page name, which stands for no Help button. The names
// are the ones used in kRows, so renaming a dialog means changing both tables.
constexpr HelpPage kHelpPages[] = {
    {"FigWiz", "Figures.html"},
    {"BodyAttribWizard", "BackAttrib.html"},
    {"RangeWiz", "Ranges.html"},
    {"Scriptfrm1", "Script.html"},
};

}  // namespace

std::span<const WizardRow> WizardRows() {
    return kRows;
}

const WizardRow* FindWizardRow(std::string_view name) {
    for (const WizardRow& r : kRows)
        if (r.Name == name) return &r;
    return nullptr;
}

std::string_view WizardHelpPage(std::string_view dialog) {
    for (const HelpPage& h : kHelpPages)
        if (h.Dialog == dialog) return h.Page;
    return {};
}

std::string BrowseForFile(ActiveDocumentSource& documents, SharedFileDialog& dialog,
                          Prompts& prompts) {
    // A path relative to a document needs the document's own path first; with no document open
    // there is nothing to be relative to either.
    Document* d = documents.ActiveDocument();
    // The null test guards the HasFile call; both cases end in the same message and an empty
    // result.
    if (!d || !d->HasFile()) {
        prompts.Message(kSaveBeforeBrowsing);
        return {};
    }
    // A reference to the dialog's own state: the settings must be in place before Run, and the
    // picked name is read back through it afterwards. Title, filter and filter index are all set
    // on each call, so nothing left from an earlier use of the shared dialog shows up here.
    FileDialogState& dlg = dialog.State();
    dlg.Title = kBrowseTitle;
    dlg.Filter = kBrowseFilter;
    dlg.FilterIndex = 1;
    if (!dialog.Run(FileDialogKind::Open)) return {};
    return dlg.FileName;
}

// Going byte by byte keeps UTF-8 intact, since no byte of a longer sequence equals a double quote.
// Only the quote is replaced: 5" disk comes out as "5&quot; disk", while an & passes through as
// typed.
std::string QuotedValue(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    out += '"';
    return out;
}

// An empty value is still written, so the name ALT gives ALT="" after a space. The name itself is
// not escaped and has to be a plain attribute name.
void AppendRequiredAttribute(std::string& text, std::string_view name, std::string_view value) {
    text += ' ';
    text += name;
    text += '=';
    text += QuotedValue(value);
}

void AppendAttribute(std::string& text, std::string_view name, std::string_view value) {
    if (!value.empty()) AppendRequiredAttribute(text, name, value);
}

void AppendFlag(std::string& text, std::string_view name, bool on) {
    if (!on) return;
    text += ' ';
    text += name;
}

}  // namespace tessary
