/*
 * Holds a fixed list of script words and joins a chosen word to the selection. The list is handed
 * out as a view, while the composer takes whatever word it is given and does not look it up, so
 * typed words work like listed ones.
 */
#include "core/wizards/script_toolbox.h"

namespace tessary {
namespace {

// Order and repeats are part of the list: "Dim" stands under declarations and again under
// procedures, so a word does not identify one position. An empty string closes each group except
// the last.
constexpr std::string_view kEntries[] = {
    // arrays and declarations
    "Dim", "ReDim", "IsArray", "Erase", "LBound", "UBound", "Like", "=", "Set", "Rem", "",
    // constants
    "+", "Empty", "Nothing", "Null", "True", "False", "",
    // control flow
    "Do..Loop", "Loop", "Do", "For..Next", "For", "Next", "If", "Then", "Else", "Select Case",
    "While..Wend", "",
    // conversions
    "Abs", "Asc", "AscB", "AscW", "Chr", "NL=Chr(13)+Chr(10)", "ChrB", "ChrW", "CBool", "CByte",
    "CDate", "CDbl", "CInt", "CLng", "CSng", "CStr", "DateSerial", "DateValue", "Hex", "Oct", "Fix",
    "Int", "Sgn", "TimeSerial", "TimeValue", "",
    // dates and times
    "Date", "Time", "DateSerial", "DateValue", "Day", "Month", "Weekday", "Year", "Hour", "Minute",
    "Second", "Now", "TimeSerial", "TimeValue", "",
    // procedures
    "Dim", "ReDim", "Function", "Sub", "",
    // errors
    "OnError", "Err", "",
    // input and output
    "InputBox", "MsgBox", "",
    // maths and operators
    "Atn", "Cos", "Sin", "Tan", "Exp", "Log", "Sqr", "Randomize", "Rnd", "+", "-", "^", "Mod", "*",
    "/", "\\", "&", "=", "<>", "<", "<=", ">", ">=", "Is", "And", "Or", "Xor", "Eqv", "Imp", "",
    // objects
    "CreateObject", "IsObject", "",
    // options
    "Option Explicit", "",
    // calls
    "Call", "",
    // strings
    "Asc", "AscB", "AscW", "Chr", "ChrB", "ChrW", "InStr", "InStrB", "Len", "LenB", "LCase",
    "UCase", "Left", "LeftB", "Mid", "MidB", "Right", "RightB", "Space", "StrComp", "String",
    "LTrim", "RTrim", "Trim", "",
    // variants
    "IsArray", "IsDate", "IsEmpty", "IsNull", "IsNumeric", "IsObject", "VarType"};

}  // namespace

// The span points into an array that lives as long as the program, so callers may keep it.
std::span<const std::string_view> ToolboxEntries() {
    return kEntries;
}

// No blank is put between the two: "Dim" with "x" selected gives "Dimx".
std::string ComposeToolboxPaste(std::string_view word, std::string_view selection) {
    std::string out(word);
    out += selection;
    return out;
}

}  // namespace tessary
