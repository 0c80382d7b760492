#include "app/shell/commands.h"

#include <map>
#include <vector>

#include "app/shell/app.h"

namespace tessary::app {
namespace {
// A name may have several handlers (hooks such as "DocumentWindowCreated"); they run in turn.
std::map<std::string, std::vector<Command>>& Table() {
    static std::map<std::string, std::vector<Command>> t;
    return t;
}
}  // namespace

bool RegisterCommand(const std::string& name, Command command) {
    Table()[name].push_back(std::move(command));
    return true;
}

bool RunCommand(const std::string& name, frmNotePad* w) {
    auto it = Table().find(name);
    if (it == Table().end() || !App::HasInstance()) return false;
    for (const Command& c : it->second) c(App::Instance(), w);
    return true;
}

std::size_t CommandHandlers(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? 0 : it->second.size();
}

}  // namespace tessary::app
