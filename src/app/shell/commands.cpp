#include "app/shell/commands.h"

#include <map>

#include "app/shell/app.h"

namespace tessary::app {
namespace {
std::map<std::string, Command>& Table() {
    static std::map<std::string, Command> t;
    return t;
}
}  // namespace

bool RegisterCommand(const std::string& name, Command command) {
    Table()[name] = std::move(command);
    return true;
}

bool RunCommand(const std::string& name, frmNotePad* w) {
    auto it = Table().find(name);
    if (it == Table().end() || !App::HasInstance()) return false;
    it->second(App::Instance(), w);
    return true;
}

bool HasCommand(const std::string& name) { return Table().count(name) != 0; }

}  // namespace tessary::app
