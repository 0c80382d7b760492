#include <QApplication>

#include "app/shell/app.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Tessary");
    tessary::app::App app;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    app.Start(args);
    return QApplication::exec();
}
