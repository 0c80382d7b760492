#include "core/documents/file_dialog.h"

#include <filesystem>
#include <system_error>

namespace tessary {

bool SharedFileDialog::Run(FileDialogKind kind) {
    if (!prompts_.ShowFileDialog(kind, state_)) return false;
    std::string& name = state_.FileName;
    if (!state_.DefaultExt.empty() && !name.empty()) {
        const auto slash = name.find_last_of('/');
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        std::error_code ec;
        // An Open dialog keeps a typed name that exists as it is (extensionless files are common).
        const bool keep = kind == FileDialogKind::Open && std::filesystem::exists(name, ec);
        if (!base.empty() && base.find('.') == std::string::npos && !keep)
            name += "." + state_.DefaultExt;
    }
    return true;
}

}  // namespace tessary
