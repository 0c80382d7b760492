#include "app/shell/program.h"

#include <QApplication>

#include "app/shell/app.h"

namespace tessary::app {

int RunProgram(int argc, char** argv, const std::function<void(App&)>& beforeStart,
               const std::function<void(App&)>& afterStart) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Tessary");
    App app;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (beforeStart) beforeStart(app);
    app.Start(args);
    if (afterStart) afterStart(app);
    return QApplication::exec();
}

}  // namespace tessary::app
