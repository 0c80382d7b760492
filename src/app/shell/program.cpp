#include "app/shell/program.h"

#include <QApplication>
#include <QIcon>

#include "app/shell/app.h"
#include "common/program_info.h"

namespace tessary::app {

int RunProgram(int argc, char** argv, const std::function<void(App&)>& beforeStart,
               const std::function<void(App&)>& afterStart) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Tessary");
    QApplication::setApplicationVersion(tessary::ProgramVersion());
    QApplication::setDesktopFileName("org.tessary.Tessary");
    QApplication::setWindowIcon(QIcon(":/icons/org.tessary.Tessary.svg"));
    App app;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (beforeStart) beforeStart(app);
    app.Start(args);
    if (afterStart) afterStart(app);
    return QApplication::exec();
}

}  // namespace tessary::app
