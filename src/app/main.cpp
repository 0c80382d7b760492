#include <QApplication>

#include "app/shell/app.h"

int main(int argc, char** argv) {
    // Everything after the program name is the editor's command line: a document named like a
    // toolkit option ("-style=fusion.htm") must reach it as given, so the toolkit sees the program
    // name alone.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    int toolkitArgc = 1;
    QApplication qapp(toolkitArgc, argv);
    QApplication::setApplicationName("Tessary");
    tessary::app::App app;
    app.Start(args);
    return QApplication::exec();
}
