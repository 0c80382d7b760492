#pragma once
// The editing comforts beyond the design's own commands (colours while typing, line numbers, the
// status bar, matching tags, completion lists), each of which the user may switch off or on, with
// the scheme of keys and the Replace dialog's options. The choices are kept in one small file in
// the folder of the path files, one "name=value" line each.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/editor_paths.h"

namespace tessary {

class Prompts;

struct Comforts {
    bool SyntaxColours = true;
    bool LineNumbers = true;
    bool StatusBar = true;
    bool MatchingTags = true;
    // Typing "</" offers the innermost open element.
    bool CloseTagCompletion = true;
    // Element names after "<", attribute names inside a tag: off until asked for.
    bool ElementCompletion = false;
    bool AttributeCompletion = false;
    // The desktop's keys (Ctrl+Z Undo, Ctrl+S Save, ...) instead of the program's own.
    bool DesktopKeys = false;
    // The Replace dialog's options, as it was last left.
    bool ReplaceMatchCase = false;
    bool ReplaceWholeWord = false;
    bool ReplaceRegularExpression = false;
    bool ReplaceInSelection = false;
    // Lines this version does not know (a later version's settings), written back as they were.
    std::vector<std::string> OtherLines;
};

// The switches by their names in the file, in the order the file lists them.
struct ComfortSwitch {
    const char* Name;
    bool Comforts::*Member;
};
const std::vector<ComfortSwitch>& ComfortSwitches();

inline constexpr char kComfortsFile[] = "comforts.conf";
// Read only this far: the file holds a few short lines.
inline constexpr std::size_t kComfortsReadLimit = 64 * 1024;

// "on" or "off" for a switch; a value neither is ignored and the default stays.
Comforts ParseComforts(std::string_view bytes);
std::string FormatComforts(const Comforts& comforts);

// The comforts as the user last chose them, told to listeners when they change.
class ComfortSettings {
public:
    // The file in the folder of the path files (ProgramFilesFolder).
    ComfortSettings(Prompts& prompts, const EditorPaths& paths);
    ComfortSettings(Prompts& prompts, std::string file) : prompts_(prompts), file_(file) {}

    // Reads the file; a missing or unreadable one leaves the defaults.
    void Load();
    const Comforts& Get() const { return comforts_; }
    const std::string& File() const { return file_; }
    // Keeps the new choices and writes the file; a failure is said once per run, and the
    // choices still hold for the run.
    void Set(const Comforts& comforts);

    using Listener = std::function<void(const Comforts&)>;
    // Called after every Set; the returned number removes it.
    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    Prompts& prompts_;
    std::string file_;
    Comforts comforts_;
    bool failureSaid_ = false;
    int nextId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace tessary
