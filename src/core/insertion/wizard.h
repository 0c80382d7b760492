#pragma once
// What every wizard dialog shares, apart from its form: how it closes, picking a file, the path
// offered both as typed and relative to the document, and its help page.
#include <span>
#include <string>
#include <string_view>

#include "core/documents/active_document.h"

namespace tessary {

class Prompts;
class SharedFileDialog;

// --- how each wizard closes
enum class AfterOk { Hide, Unload, StayOpen };
enum class AfterCancel { Hide, Unload, NoCancel };

struct WizardRow {
    std::string_view Name;   // the dialog's name, e.g. "TableWiz"
    std::string_view Title;  // its exact window title
    AfterOk Ok;
    AfterCancel Cancel;
    bool CloseBox;  // whether it has a close box; closing with it unloads and inserts nothing
};

std::span<const WizardRow> WizardRows();
// The row of a dialog; nullptr for a name that is no wizard.
const WizardRow* FindWizardRow(std::string_view name);

// The page a wizard's Help button opens on the help site; empty when it has no Help button.
std::string_view WizardHelpPage(std::string_view dialog);

// --- picking a file
inline constexpr std::string_view kBrowseTitle = "Browse";
inline constexpr std::string_view kBrowseFilter =
    "Hypertext(*.htm*)|*.htm*|Image|*.gif;*.jpeg;*.avi;*.jpg;*.bmp;*.tif|Sound|*.au;*.wav|"
    "Text|*.txt;*.doc|All|*.*";
inline constexpr std::string_view kSaveBeforeBrowsing = "Save File Before Browsing";

// The full path of a file the user picks in the shared Open dialog, or the empty string: after a
// cancel, or with the refusal message while the active document has no file to be relative to.
std::string BrowseForFile(ActiveDocumentSource& documents, SharedFileDialog& dialog,
                          Prompts& prompts);

// --- a path field with its relative form and "Use Relative" box
struct PathChoice {
    std::string Path;      // as typed or picked
    std::string Relative;  // MakeRelativePath of Path, kept up to date by the form
    bool UseRelative = true;
    // What the wizard writes for the file.
    const std::string& Value() const { return UseRelative ? Relative : Path; }
};

// A value as it stands between double quotes: a typed " would end the attribute, so it is written
// &quot;.
std::string QuotedValue(std::string_view value);
// An attribute: ` name="value"` after the text (the value quoted as above).
void AppendRequiredAttribute(std::string& text, std::string_view name, std::string_view value);
// An optional attribute: as above, nothing for an empty value.
void AppendAttribute(std::string& text, std::string_view name, std::string_view value);
// A boolean attribute, ` name` when on. Out of line: a short name the compiler writes into the
// code in pieces of 8 bytes reads to lintian as a misspelling ("controlL").
void AppendFlag(std::string& text, std::string_view name, bool on);

}  // namespace tessary
