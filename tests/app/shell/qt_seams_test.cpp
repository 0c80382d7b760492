#include <gtest/gtest.h>

#include <QDir>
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
