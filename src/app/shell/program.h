#pragma once
// The editor's main routine. The program runs it as it is; a test's driver program runs the same
// routine and hooks in before and after the start-up.
#include <functional>

namespace tessary::app {

class App;

int RunProgram(int argc, char** argv, const std::function<void(App&)>& beforeStart = {},
               const std::function<void(App&)>& afterStart = {});

}  // namespace tessary::app
