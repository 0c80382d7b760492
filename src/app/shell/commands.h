#pragma once
// Menu commands by item name. A form's menu entry runs the command registered under its item name
// (for instance "mnuECut"); each subsystem registers its commands in its own file:
//
//   TESSARY_COMMAND(mnuECut) { CutSelection(app.editor()); }
//
// `w` is the document window whose menu was used (nullptr for the main window's own menus).
#include <cstddef>
#include <functional>
#include <string>

class frmNotePad;

namespace tessary::app {

class App;
using Command = std::function<void(App& app, frmNotePad* w)>;

// Several handlers may share a name (hooks); a menu item's command has one.
bool RegisterCommand(const std::string& name, Command command);
// Runs the command; false when none is registered under that name.
bool RunCommand(const std::string& name, frmNotePad* w = nullptr);
// How many handlers are registered under the name.
std::size_t CommandHandlers(const std::string& name);

// The property of a menu entry that runs a command by name: the command's name.
inline constexpr char kCommandProperty[] = "command";

}  // namespace tessary::app

#define TESSARY_COMMAND(name)                                                    \
    static void tessaryCommand_##name(::tessary::app::App& app, frmNotePad* w);  \
    [[maybe_unused]] static const bool tessaryCommandRegistered_##name =         \
        ::tessary::app::RegisterCommand(#name, &tessaryCommand_##name);          \
    static void tessaryCommand_##name([[maybe_unused]] ::tessary::app::App& app, \
                                      [[maybe_unused]] frmNotePad* w)
