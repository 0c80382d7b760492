#pragma once
// The plain editing commands on the active document: clipboard, delete, select all, time/date.
// Without an active document they do nothing.
#include <ctime>
#include <locale>
#include <string>

#include "core/seams/clipboard.h"
#include "core/seams/clock.h"
#include "core/seams/text_target.h"

namespace tessary {

class Editor;

void CutSelection(Editor& ed, Clipboard& clipboard);
// With nothing selected the clipboard receives the empty text.
void CopySelection(Editor& ed, Clipboard& clipboard);
void PasteClipboard(Editor& ed, const Clipboard& clipboard);

// Deletes the selection, or else the character after the caret (a CR LF line break and a UTF-8
// sequence each go as a whole); nothing at the end of the text.
void DeleteAtCaret(TextTarget& target);
void DeleteAtCaret(Editor& ed);

void SelectAll(Editor& ed);

// The general date format: the short date, a blank and the long time of the locale.
std::string GeneralDateTime(const std::tm& time, const std::locale& locale);
// Replaces the selection by the current date and time.
void InsertTimeDate(Editor& ed, const Clock& clock);

}  // namespace tessary
