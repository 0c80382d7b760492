#pragma once
// The main window's one file dialog (CMDialog1), shared by every file choice of the editor: what a
// command does not set shows what the last use left.
#include "core/seams/prompts.h"

namespace tessary {

class SharedFileDialog {
public:
    explicit SharedFileDialog(Prompts& prompts) : prompts_(prompts) {}
    FileDialogState& State() { return state_; }
    const FileDialogState& State() const { return state_; }
    // Shows the dialog; false when cancelled. A name typed without an extension gets the default
    // extension, except in an Open dialog where a file of that very name exists.
    bool Run(FileDialogKind kind);

private:
    Prompts& prompts_;
    FileDialogState state_;
};

}  // namespace tessary
