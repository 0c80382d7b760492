/*
 * Keeps the user's on/off choices in a small text file and tells listeners when they change. One
 * table ties each name in the file to a member of Comforts, and both the parser and the formatter
 * walk it, so the two cannot disagree about a name. Load replaces the choices without telling the
 * listeners; Set replaces them, writes the file and then calls the listeners.
 */
#include "core/shell/comforts.h"

#include <algorithm>

#include "common/safe_file.h"
#include "core/documents/file_io.h"
#include "core/seams/prompts.h"
#include "core/shell/program_paths.h"

namespace tessary {

namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// A new switch needs a row here as well as its member: without one its line counts as unknown and
// the member is not written.
const std::vector<ComfortSwitch>& ComfortSwitches() {
    static const std::vector<ComfortSwitch> switches = {
        {"syntax-colours", &Comforts::SyntaxColours},
        {"line-numbers", &Comforts::LineNumbers},
        {"status-bar", &Comforts::StatusBar},
        {"matching-tags", &Comforts::MatchingTags},
        {"close-tag-completion", &Comforts::CloseTagCompletion},
        {"element-completion", &Comforts::ElementCompletion},
        {"attribute-completion", &Comforts::AttributeCompletion},
        {"desktop-keys", &Comforts::DesktopKeys},
        {"replace-match-case", &Comforts::ReplaceMatchCase},
        {"replace-whole-word", &Comforts::ReplaceWholeWord},
        {"replace-regular-expression", &Comforts::ReplaceRegularExpression},
        {"replace-in-selection", &Comforts::ReplaceInSelection},
    };
    return switches;
}

// Starts from the defaults, so a switch missing from the file keeps its default; when a name
// occurs twice, the last valid value wins.
Comforts ParseComforts(std::string_view bytes) {
    Comforts c;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        const std::string_view line = bytes.substr(0, end);
        // Steps past the line end. The clamp matters for a last line without one, where end + 1
        // would exceed the size.
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        // Without '=' the whole line is the name and the value is empty, so a bare "line-numbers"
        // changes nothing.
        const std::size_t eq = line.find('=');
        const std::string_view name = Trim(line.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? "" : Trim(line.substr(eq + 1));
        const auto& all = ComfortSwitches();
        const auto known = std::find_if(all.begin(), all.end(),
                                        [&](const ComfortSwitch& s) { return name == s.Name; });
        if (known == all.end()) {
            if (!Trim(line).empty()) c.OtherLines.emplace_back(Trim(line));
            continue;
        }
        if (value == "on") c.*(known->Member) = true;
        if (value == "off") c.*(known->Member) = false;
    }
    return c;
}

std::string FormatComforts(const Comforts& c) {
    std::string out;
    for (const ComfortSwitch& s : ComfortSwitches())
        out.append(s.Name).append(c.*(s.Member) ? "=on\n" : "=off\n");
    for (const std::string& line : c.OtherLines) out.append(line).append("\n");
    return out;
}

ComfortSettings::ComfortSettings(Prompts& prompts, const EditorPaths& paths)
    : ComfortSettings(prompts, ProgramFilesFolder(paths) + "/" + kComfortsFile) {}

void ComfortSettings::Load() {
    const ReadResult r = ReadFileStart(file_, kComfortsReadLimit);
    comforts_ = r.ok ? ParseComforts(r.bytes) : Comforts{};
}

void ComfortSettings::Set(const Comforts& comforts) {
    comforts_ = comforts;
    const std::string error = WriteFileSafely(file_, FormatComforts(comforts_));
    if (!error.empty() && !failureSaid_) {
        failureSaid_ = true;
        prompts_.Message("The choice holds until Tessary ends, but cannot be kept: " + error,
                         kAppTitle, MsgIcon::Exclamation);
    }
    // A listener may remove itself while told.
    const auto listeners = listeners_;
    // A listener removed by another one during this round is still called, since the copy holds
    // it.
    for (const auto& [id, listener] : listeners) listener(comforts_);
}

// Numbers count up from 1 and are not reused, so an old number cannot remove a newer listener.
int ComfortSettings::AddListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void ComfortSettings::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace tessary
