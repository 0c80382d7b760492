#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>

#include "app/shell/qt_seams.h"

namespace tessary::app {
namespace {

TEST(QtFilters, PatternsMatchEitherLetterCase) {
    const QStringList f = QtFilters("Hypertext(*.htm*)|*.htm|Text(*.txt)|*.txt|*.exe");
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0], "Hypertext(*.htm*) (*.[hH][tT][mM])");
    EXPECT_EQ(f[2], "*.exe");
    const QString glob = f[1].section('(', -1).chopped(1);
    for (const char* name : {"notes.txt", "NOTES.TXT", "Notes.Txt"})
        EXPECT_TRUE(QDir::match(glob, name)) << name;
    EXPECT_FALSE(QDir::match(glob, "notes.text"));
}

}  // namespace
}  // namespace tessary::app

namespace tessary::app {
namespace {

// The floating project manager stays on top; a question must show above it, not behind it.
TEST(QtPrompts, AMessageShowsAboveAWindowKeptOnTop) {
    for (bool floating : {false, true}) {
        QWidget onTop;
        if (floating) onTop.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        onTop.show();
        bool above = !floating;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(box);
            above = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        QtPrompts prompts;
        EXPECT_EQ(prompts.Message("Restore?", "Tessary", MsgIcon::Question, MsgButtons::YesNo),
                  MsgAnswer::Yes);
        EXPECT_EQ(above, floating);
    }
}

}  // namespace
}  // namespace tessary::app
