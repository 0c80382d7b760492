#pragma once
// The plain editing commands on the active document: clipboard, delete, select all, time/date.
// Without an active document they do nothing.
#include <ctime>
#include <locale>
#include <string>

#include "core/documents/active_document.h"
#include "core/seams/clipboard.h"
#include "core/seams/clock.h"
#include "core/seams/text_target.h"

namespace tessary {

void CutSelection(ActiveDocumentSource& documents, Clipboard& clipboard);
// With nothing selected the clipboard receives the empty text.
void CopySelection(ActiveDocumentSource& documents, Clipboard& clipboard);
void PasteClipboard(ActiveDocumentSource& documents, const Clipboard& clipboard);

// Deletes the selection, or else the character after the caret (a CR LF line break and a UTF-8
// sequence each go as a whole); nothing at the end of the text.
void DeleteAtCaret(TextTarget& target);
void DeleteAtCaret(ActiveDocumentSource& documents);

void SelectAll(ActiveDocumentSource& documents);

// The general date format: the short date, a blank and the long time of the locale.
std::string GeneralDateTime(const std::tm& time, const std::locale& locale);
// Replaces the selection by the current date and time.
void InsertTimeDate(ActiveDocumentSource& documents, const Clock& clock);

}  // namespace tessary
