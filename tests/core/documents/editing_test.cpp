// Clipboard, delete, select all and time/date on the active document, over fakes.
#include "core/documents/editing.h"

#include <gtest/gtest.h>

#include "fakes/fake_clipboard.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;
using test::FakeClipboard;
using test::FakeTextTarget;

// GoogleTest builds the fixture anew for each test, so no text or clipboard content carries over
// from one to the next.
class EditingTest : public ::testing::Test {
protected:
    void SetUp() override { h.editor->StartUp(""); }
    // Fills the active document and places the selection. The commands find the same target
    // through the editor, so the returned reference shows what they did to it.
    FakeTextTarget& Doc(const std::string& text, Pos start = 0, Pos length = 0) {
        FakeTextTarget& t = h.Active()->text;
        t.SetText(text);
        t.SetSelection(start, length);
        return t;
    }
    EditorHarness h;
    FakeClipboard clip;
};

TEST_F(EditingTest, DeleteAtCaret) {
    // clang-format off
    struct Case {
        // Positions count bytes, not characters. With the caret at 2 inside the three-byte
        // character at 1 to 3, the deletion has to start at 1, or a broken sequence would stay
        // behind; the caret then ends at 1. A selection is removed exactly as given, even where it
        // takes a CR and leaves its LF.
        const char* name;
        std::string text;
        Pos start, length;
        std::string after;
        Pos caret;
    } cases[] = {
        {"at the end nothing", "abc", 3, 0, "abc", 3},
        {"in an empty text nothing", "", 0, 0, "", 0},
        {"one character", "abc", 1, 0, "ac", 1},
        {"before CR LF both", "ab\r\ncd", 2, 0, "abcd", 2},
        {"a lone CR alone", "ab\rcd", 2, 0, "abcd", 2},
        {"a CR at the very end", "ab\r", 2, 0, "ab", 2},
        {"before a lone LF", "ab\ncd", 2, 0, "abcd", 2},
        {"between CR and LF the LF", "ab\r\ncd", 3, 0, "ab\rcd", 3},
        {"a two-byte character whole", "a\xC3\xA9z", 1, 0, "az", 1},
        {"a three-byte character whole", "a\xE2\x82\xAC" "z", 1, 0, "az", 1},
        {"a four-byte character whole", "a\xF0\x9F\x98\x80z", 1, 0, "az", 1},
        {"a caret inside a character takes the character", "a\xE2\x82\xAC" "z", 2, 0, "az", 1},
        {"with a selection the selection", "abcdef", 1, 3, "aef", 1},
        {"a selection ending inside CR LF just the selection", "ab\r\ncd", 1, 2, "a\ncd", 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTextTarget& t = Doc(c.text, c.start, c.length);
        // Read after Doc has set the text, so that the comparison below covers DeleteAtCaret
        // alone.
        const int changes = t.changes;
        DeleteAtCaret(*h.editor);
        EXPECT_EQ(t.text, c.after);
        EXPECT_EQ(t.selStart, c.caret);
        EXPECT_EQ(t.selLength, 0);
        // Equal text would not reveal an edit that replaces nothing by nothing; the change count
        // does.
        if (c.text == c.after) {
            EXPECT_EQ(t.changes, changes) << "the text was not touched";
        }
    }
}

TEST_F(EditingTest, CutCopyAndPasteGoThroughTheClipboard) {
    FakeTextTarget& t = Doc("hello world", 0, 5);
    CutSelection(*h.editor, clip);
    EXPECT_EQ(clip.text, "hello");
    EXPECT_EQ(t.text, " world");

    // The cut left " world", so offset 1 skips the blank and 5 bytes cover the word.
    t.SetSelection(1, 5);
    CopySelection(*h.editor, clip);
    EXPECT_EQ(clip.text, "world");
    EXPECT_EQ(t.text, " world");

    // Selects the leading blank. The paste replaces it, and the caret lands behind the 5 pasted
    // bytes.
    t.SetSelection(0, 1);
    PasteClipboard(*h.editor, clip);
    EXPECT_EQ(t.text, "worldworld");
    EXPECT_EQ(t.selStart, 5);
    EXPECT_EQ(t.selLength, 0);
    EXPECT_EQ(clip.text, "world");
}

TEST_F(EditingTest, CopyWithNothingSelectedLeavesEmptyTextOnTheClipboard) {
    clip.text = "earlier";
    FakeTextTarget& t = Doc("abc", 1);
    CopySelection(*h.editor, clip);
    // The clipboard's text is optional: an empty string means a text was put there, unlike no text
    // at all. The copy therefore replaces "earlier" rather than leaving it.
    EXPECT_EQ(clip.text, std::optional<std::string>(""));
    EXPECT_EQ(t.text, "abc");
}

TEST_F(EditingTest, AClipboardWithoutTextPastesNothing) {
    // Nothing has been put on the clipboard here. A paste still replaces the selected "b", whereas
    // the second paste, at a bare caret, has nothing to remove.
    FakeTextTarget& t = Doc("abc", 1, 1);
    PasteClipboard(*h.editor, clip);
    EXPECT_EQ(t.text, "ac");  // the selection is replaced by the empty text
    t.SetSelection(1, 0);
    PasteClipboard(*h.editor, clip);
    EXPECT_EQ(t.text, "ac");
}

TEST_F(EditingTest, PasteKeepsLineBreaksAndMultiByteText) {
    clip.text = "a\r\n\xE2\x82\xAC\nb";
    FakeTextTarget& t = Doc("[]", 1);
    PasteClipboard(*h.editor, clip);
    EXPECT_EQ(t.text, "[a\r\n\xE2\x82\xAC\nb]");
}

TEST_F(EditingTest, SelectAllSelectsTheWholeText) {
    FakeTextTarget& t = Doc("ab\r\ncd", 3);
    SelectAll(*h.editor);
    EXPECT_EQ(t.selStart, 0);
    // CR and LF count as one byte each, so the whole text is 6 long.
    EXPECT_EQ(t.selLength, 6);
}

// InsertTimeDate gets both the moment and the locale that formats it from its Clock. Fixing the
// two makes the inserted text the same on every machine and day.
class FixedClock : public Clock {
public:
    std::tm Now() const override {
        std::tm t{};
        t.tm_year = 2024 - 1900;
        // Months count from 0, so 2 is March. The day of the year also counts from 0: 31 + 29 + 4
        // = 64 in a leap year.
        t.tm_mon = 2;
        t.tm_mday = 5;
        t.tm_hour = 14;
        t.tm_min = 7;
        t.tm_sec = 9;
        t.tm_wday = 2;
        t.tm_yday = 64;
        return t;
    }
    // The classic locale writes the date as month/day/two-digit year and the time in 24 hours,
    // which the expected text relies on.
    std::locale Locale() const override { return std::locale::classic(); }
};

TEST_F(EditingTest, TimeDateReplacesTheSelectionByShortDateBlankLongTime) {
    FakeTextTarget& t = Doc("at [now] ok", 4, 3);
    InsertTimeDate(*h.editor, FixedClock());
    EXPECT_EQ(t.text, "at [03/05/24 14:07:09] ok");
    // The selection began at 4 and the inserted text is 8 + 1 + 8 = 17 bytes long, so the caret
    // stands behind it at 21.
    EXPECT_EQ(t.selStart, 21);
}

TEST_F(EditingTest, WithoutADocumentTheCommandsDoNothing) {
    // Discarding every window leaves no active target, so each command below has to cope with a
    // null one.
    for (auto* w : h.ui.Open()) w->Discard();
    ASSERT_EQ(h.editor->ActiveTarget(), nullptr);
    clip.text = "kept";
    CutSelection(*h.editor, clip);
    CopySelection(*h.editor, clip);
    PasteClipboard(*h.editor, clip);
    DeleteAtCaret(*h.editor);
    SelectAll(*h.editor);
    InsertTimeDate(*h.editor, FixedClock());
    EXPECT_EQ(clip.text, "kept");
    // With a document open, copying an empty selection would store an empty text; without one the
    // clipboard must not be written at all.
    EXPECT_EQ(clip.sets, 0);
}

}  // namespace
}  // namespace tessary
