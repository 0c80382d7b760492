/*
 * Checks the toolbox's flat word list against groups written out by hand, and the text a paste
 * produces. The list test walks groups and entries in step with one running index, expecting an
 * empty entry between neighbouring groups. Because it compares by position, words that occur in
 * several groups, such as Dim, need no special handling.
 */
#include "core/wizards/script_toolbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

// The groups as the toolbox offers them, each written out on its own.
const std::vector<std::vector<std::string_view>> kGroups = {
    {"Dim", "ReDim", "IsArray", "Erase", "LBound", "UBound", "Like", "=", "Set", "Rem"},
    {"+", "Empty", "Nothing", "Null", "True", "False"},
    {"Do..Loop", "Loop", "Do", "For..Next", "For", "Next", "If", "Then", "Else", "Select Case",
     "While..Wend"},
    {"Abs",      "Asc",  "AscB",  "AscW",  "Chr",        "NL=Chr(13)+Chr(10)",
     "ChrB",     "ChrW", "CBool", "CByte", "CDate",      "CDbl",
     "CInt",     "CLng", "CSng",  "CStr",  "DateSerial", "DateValue",
     "Hex",      "Oct",  "Fix",   "Int",   "Sgn",        "TimeSerial",
     "TimeValue"},
    {"Date", "Time", "DateSerial", "DateValue", "Day", "Month", "Weekday", "Year", "Hour", "Minute",
     "Second", "Now", "TimeSerial", "TimeValue"},
    {"Dim", "ReDim", "Function", "Sub"},
    {"OnError", "Err"},
    {"InputBox", "MsgBox"},
    {"Atn", "Cos", "Sin", "Tan", "Exp", "Log", "Sqr", "Randomize", "Rnd", "+",
     "-",   "^",   "Mod", "*",   "/",   "\\",  "&",   "=",         "<>",  "<",
     "<=",  ">",   ">=",  "Is",  "And", "Or",  "Xor", "Eqv",       "Imp"},
    {"CreateObject", "IsObject"},
    {"Option Explicit"},
    {"Call"},
    {"Asc",   "AscB",   "AscW",  "Chr",     "ChrB",   "ChrW",  "InStr", "InStrB",
     "Len",   "LenB",   "LCase", "UCase",   "Left",   "LeftB", "Mid",   "MidB",
     "Right", "RightB", "Space", "StrComp", "String", "LTrim", "RTrim", "Trim"},
    {"IsArray", "IsDate", "IsEmpty", "IsNull", "IsNumeric", "IsObject", "VarType"},
};

TEST(ScriptToolbox, EntriesStandGroupByGroupWithOneEmptyEntryBetween) {
    const auto entries = ToolboxEntries();
    ASSERT_EQ(entries.size(), 151u);
    // These counts guard the table above against a word lost or added by mistake. They add up to
    // 138 words, and 13 separators between 14 groups make the 151 entries asserted above.
    const std::size_t sizes[] = {10, 6, 11, 25, 14, 4, 2, 2, 29, 2, 1, 1, 24, 7};
    std::size_t at = 0;
    for (std::size_t g = 0; g < kGroups.size(); ++g) {
        ASSERT_EQ(kGroups[g].size(), sizes[g]) << "group " << g + 1;
        for (std::string_view word : kGroups[g]) {
            // Stops the test before an index past the end is read.
            ASSERT_LT(at, entries.size());
            EXPECT_EQ(entries[at], word) << "entry " << at + 1 << " in group " << g + 1;
            ++at;
        }
        // The last group has no separator after it, so the list must not end in an empty entry.
        if (g + 1 < kGroups.size()) {
            EXPECT_EQ(entries[at], "") << "separator after group " << g + 1;
            ++at;
        }
    }
    // Everything has been consumed: no entries are left over behind the last group.
    EXPECT_EQ(at, entries.size());
}

// The result is plain joining, word first: an empty word leaves just the selection, and blanks
// around a word survive.
TEST(ScriptToolbox, PasteWritesTheWordUnchangedInFrontOfTheSelection) {
    const struct {
        const char* word;
        const char* selection;
        const char* expected;
    } cases[] = {
        {"Dim", "x", "Dimx"},
        {"Do..Loop", "", "Do..Loop"},
        {"", "kept", "kept"},
        {" my Own word ", "", " my Own word "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeToolboxPaste(c.word, c.selection), c.expected) << c.word;
}

}  // namespace
}  // namespace tessary
