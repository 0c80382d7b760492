/*
 * Each command fetches the active target anew and edits through its selection: cut and delete
 * replace it with nothing, while paste and time/date put their text in its place.
 */
#include "core/documents/editing.h"

#include <iomanip>
#include <sstream>

namespace tessary {

void CutSelection(ActiveDocumentSource& documents, Clipboard& clipboard) {
    TextTarget* t = documents.ActiveTarget();
    if (!t) return;
    // Must come before the replacement, which takes the selected text away. An empty selection
    // still overwrites the clipboard with empty text.
    clipboard.SetText(t->SelText());
    t->ReplaceSelection("");
}

void CopySelection(ActiveDocumentSource& documents, Clipboard& clipboard) {
    if (TextTarget* t = documents.ActiveTarget()) clipboard.SetText(t->SelText());
}

void PasteClipboard(ActiveDocumentSource& documents, const Clipboard& clipboard) {
    if (TextTarget* t = documents.ActiveTarget()) t->ReplaceSelection(clipboard.Text());
}

void DeleteAtCaret(TextTarget& target) {
    const std::string_view text = target.Text();
    const Pos n = Pos(text.size());
    Pos start = target.SelStart();
    // Also guards the indexing below, which needs start < n.
    if (start >= n) return;
    if (target.SelLength() == 0) {
        auto continuation = [&](Pos i) {
            return (static_cast<unsigned char>(text[std::size_t(i)]) & 0xC0) == 0x80;
        };
        // A caret inside a character deletes that character, never half of it.
        for (int k = 0; k < 3 && start > 0 && continuation(start); ++k) --start;
        // For a two-byte character at bytes 4 and 5 with the caret at 5, start has moved back to 4
        // and end goes from 5 to 6, so two bytes are selected. The three steps back suffice for
        // the longest UTF-8 sequence, four bytes.
        Pos end = start + 1;
        if (text[std::size_t(start)] == '\r') {
            // Only a CR followed by LF is one line break; a lone CR goes alone.
            if (end < n && text[std::size_t(end)] == '\n') ++end;
        } else {
            while (end < n && continuation(end)) ++end;
        }
        target.SetSelection(start, end - start);
    }
    target.ReplaceSelection("");
}

void DeleteAtCaret(ActiveDocumentSource& documents) {
    if (TextTarget* t = documents.ActiveTarget()) DeleteAtCaret(*t);
}

void SelectAll(ActiveDocumentSource& documents) {
    if (TextTarget* t = documents.ActiveTarget()) t->SetSelection(0, t->Length());
}

std::string GeneralDateTime(const std::tm& time, const std::locale& locale) {
    std::ostringstream out;
    // put_time takes the forms of %x and %X from the stream's locale, so this must precede the
    // output.
    out.imbue(locale);
    out << std::put_time(&time, "%x") << ' ' << std::put_time(&time, "%X");
    return out.str();
}

void InsertTimeDate(ActiveDocumentSource& documents, const Clock& clock) {
    TextTarget* t = documents.ActiveTarget();
    if (!t) return;
    t->ReplaceSelection(GeneralDateTime(clock.Now(), clock.Locale()));
}

}  // namespace tessary
