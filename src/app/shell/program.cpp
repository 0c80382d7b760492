#include "app/shell/program.h"

#include <QApplication>
#include <QIcon>

#include "app/shell/app.h"
#include "common/program_info.h"

namespace tessary::app {

int RunProgram(int argc, char** argv, const std::function<void(App&)>& beforeStart,
               const std::function<void(App&)>& afterStart) {
    // Everything after the program name is the editor's command line: a document named like a
    // toolkit option ("-style=fusion.htm") must reach it as given, so the toolkit sees the program
    // name alone.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    int toolkitArgc = 1;
    QApplication qapp(toolkitArgc, argv);
    QApplication::setApplicationName("Tessary");
    QApplication::setApplicationVersion(tessary::ProgramVersion());
    QApplication::setDesktopFileName("org.tessary.Tessary");
    QApplication::setWindowIcon(QIcon(":/icons/org.tessary.Tessary.svg"));
    App app;
    if (beforeStart) beforeStart(app);
    app.Start(args);
    if (afterStart) afterStart(app);
    app.SetRunsEventLoop(true);
    return QApplication::exec();
}

}  // namespace tessary::app
