#pragma once
// Message boxes, the shared file dialog and the colour chooser, as the core asks for them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/seams/text_target.h"

namespace tessary {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

inline constexpr std::string_view kAppTitle = "Tessary";

// The main window's one file dialog (CMDialog1): what a command does not set shows the last value.
// Filter strings are "description|pattern|description|pattern..."; FilterIndex counts from 1.
struct FileDialogState {
    std::string Title;
    std::string Filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    int FilterIndex = 1;
    std::string FileName;
    std::string DefaultExt = "TXT";
    // Only files that can be run are offered (the program dialogs set it for their one showing).
    bool ExecutablesOnly = false;
    // For one showing too: a sentence above the files saying what the choice is for, and the
    // folder shown when the file name names none.
    std::string Note;
    std::string StartFolder;
};

enum class FileDialogKind { Open, Save };

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual MsgAnswer Message(std::string_view text, std::string_view title = kAppTitle,
                              MsgIcon icon = MsgIcon::None,
                              MsgButtons buttons = MsgButtons::Ok) = 0;
    // Shows the dialog with the state's title, filter, filter index and file name. On OK it writes
    // the chosen path (as chosen, no extension added) to FileName and the chosen filter entry to
    // FilterIndex and returns true; on Cancel it returns false and changes nothing.
    virtual bool ShowFileDialog(FileDialogKind kind, FileDialogState& state) = 0;
    // The colour chooser: the chosen colour, or nothing when cancelled.
    virtual std::optional<ColourRef> ChooseColour(ColourRef initial) = 0;
};

}  // namespace tessary
