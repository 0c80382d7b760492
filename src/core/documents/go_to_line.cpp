/*
 * Turns typed text such as "12:5" into a byte offset and puts the caret there, and gives the
 * caret's line number back as text. Parsing checks the form and raises numbers to at least 1;
 * fitting the place to the text comes later, against the target's lines. So a place past the end
 * still moves the caret, and only malformed input brings the message.
 */
#include "core/documents/go_to_line.h"

#include <algorithm>

namespace tessary {

namespace {

constexpr Pos kLargest = Pos(1) << 62;

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<Pos> Number(std::string_view s) {
    s = TrimBlanks(s);
    if (s.empty()) return std::nullopt;
    Pos n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const Pos digit = c - '0';
        // Stops at kLargest before the product could overflow, and stays there: once n is kLargest
        // the test holds for each further digit, which is still checked to be one.
        n = n > (kLargest - digit) / 10 ? kLargest : n * 10 + digit;
    }
    return n;
}

}  // namespace

std::optional<LinePlace> ParseLinePlace(std::string_view typed) {
    const std::size_t colon = typed.find(':');
    const std::optional<Pos> line = Number(typed.substr(0, colon));
    if (!line) return std::nullopt;
    LinePlace place;
    place.Line = std::max<Pos>(1, *line);
    if (colon != std::string_view::npos) {
        const std::optional<Pos> column = Number(typed.substr(colon + 1));
        if (!column) return std::nullopt;
        place.Column = std::max<Pos>(1, *column);
    }
    return place;
}

Pos OffsetOfPlace(const TextTarget& target, LinePlace place) {
    const Pos lines = target.LineCount();
    const Pos line = std::min(place.Line, lines) - 1;
    const Pos start = target.LineStart(line);
    Pos end = line + 1 < lines ? target.LineStart(line + 1) : target.Length();
    const std::string_view text = target.Text();
    if (end > start && text[std::size_t(end - 1)] == '\n') --end;
    // Taken off after "\n", so that "\r\n" goes as a pair and a lone "\r" goes too; the caret then
    // stops before the line end.
    if (end > start && text[std::size_t(end - 1)] == '\r') --end;
    Pos at = start;
    // Column 3 of "aéb" takes two steps, to offsets 1 and 3, as the inner loop passes the second
    // byte of "é".
    for (Pos column = 1; column < place.Column && at < end; ++column) {
        ++at;
        while (at < end && (static_cast<unsigned char>(text[std::size_t(at)]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

bool GoToLine(TextTarget& target, std::string_view typed, Prompts& prompts) {
    const std::optional<LinePlace> place = ParseLinePlace(typed);
    if (!place) {
        prompts.Message("\"" + std::string(typed) +
                            "\" is no line. Type a line number, or a line and a column as 12:5.",
                        kAppTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    target.SetSelection(OffsetOfPlace(target, *place), 0);
    return true;
}

bool GoToLine(ActiveDocumentSource& documents, std::string_view typed, Prompts& prompts) {
    TextTarget* t = documents.ActiveTarget();
    return t && GoToLine(*t, typed, prompts);
}

std::string CaretLineText(const TextTarget* target) {
    if (!target) return "1";
    const Pos caret = target->SelStart();
    // The last line that starts at or before the caret.
    Pos low = 0, high = target->LineCount() - 1;
    while (low < high) {
        // Rounded up so that low = mid makes progress: with low 0 and high 1, rounding down would
        // give mid 0 again and never end.
        const Pos mid = low + (high - low + 1) / 2;
        if (target->LineStart(mid) <= caret)
            low = mid;
        else
            high = mid - 1;
    }
    return std::to_string(low + 1);
}

}  // namespace tessary
