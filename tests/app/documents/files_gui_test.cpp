// Files through the real editing control: every byte survives, Enter types CR LF.
#include <gtest/gtest.h>

#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <fstream>

#include "app/app_harness.h"
#include "core/documents/file_io.h"

namespace tessary {
namespace {

using test::AppHarness;

TEST(FilesInTheControl, EveryByteAndEveryLineEndSurvivesARoundTrip) {
    AppHarness h;
    std::string bytes = "a\nb\rc\r\n";
    for (int i = 0; i < 256; ++i) bytes += char(i);
    bytes += std::string("\0\0x", 3);
    const std::string path = h.Path("binary.htm");
    std::ofstream(path, std::ios::binary) << bytes;
    auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle().toStdString(), path);
    EXPECT_FALSE(h.editor().Documents.Slot(2).Changed);
    h.editor().SaveActiveDocument();
    EXPECT_TRUE(h.prompts.messages.empty());
    EXPECT_EQ(ReadWholeFile(path).bytes, bytes + "\r\n");
}

TEST(FilesInTheControl, EnterTypesCrLf) {
    AppHarness h;
    QTest::keyClicks(h.active()->text1(), "ab");
    QTest::keyClick(h.active()->text1(), Qt::Key_Return);
    QTest::keyClicks(h.active()->text1(), "c");
    EXPECT_EQ(std::string(h.active()->Text().Text()), "ab\r\nc");
}

}  // namespace
}  // namespace tessary
