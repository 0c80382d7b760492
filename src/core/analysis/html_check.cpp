#include "core/analysis/html_check.h"

#include <tidy/tidy.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <iterator>
#include <mutex>

namespace tessary::analysis {
namespace {

constexpr std::string_view kStructureKeys[] = {
    "ANCHOR_NOT_UNIQUE",
    "ATTRIBUTE_IS_NOT_ALLOWED",
    "BAD_CDATA_CONTENT",
    "CANT_BE_NESTED",
    "COERCE_TO_ENDTAG",
    "CONTENT_AFTER_BODY",
    "DISCARDING_UNEXPECTED",
    "DOCTYPE_AFTER_TAGS",
    "DUPLICATE_FRAMESET",
    "ELEMENT_NOT_EMPTY",
    "ILLEGAL_NESTING",
    "INVALID_ATTRIBUTE",
    "INVALID_NCR",
    "INVALID_SGML_CHARS",
    "INVALID_UTF8",
    "JOINING_ATTRIBUTE",
    "MALFORMED_COMMENT",
    "MALFORMED_COMMENT_DROPPING",
    "MALFORMED_COMMENT_EOS",
    "MALFORMED_COMMENT_WARN",
    "MALFORMED_DOCTYPE",
    "MISSING_ATTR_VALUE",
    "MISSING_ENDTAG_BEFORE",
    "MISSING_ENDTAG_FOR",
    "MISSING_QUOTEMARK",
    "MISSING_SEMICOLON",
    "MISSING_SEMICOLON_NCR",
    "MISSING_STARTTAG",
    "NESTED_EMPHASIS",
    "NON_MATCHING_ENDTAG",
    "NOFRAMES_CONTENT",
    "PROPRIETARY_ATTRIBUTE",
    "PROPRIETARY_ELEMENT",
    "REPEATED_ATTRIBUTE",
    "REPLACING_UNEX_ELEMENT",
    "SUSPECTED_MISSING_QUOTE",
    "TAG_NOT_ALLOWED_IN",
    "TOO_MANY_ELEMENTS",
    "TOO_MANY_ELEMENTS_IN",
    "UNESCAPED_AMPERSAND",
    "UNEXPECTED_ENDTAG",
    "UNEXPECTED_ENDTAG_ERR",
    "UNEXPECTED_ENDTAG_IN",
    "UNEXPECTED_END_OF_FILE",
    "UNEXPECTED_END_OF_FILE_ATTR",
    "UNEXPECTED_EQUALSIGN",
    "UNEXPECTED_GT",
    "UNEXPECTED_QUOTEMARK",
    "UNKNOWN_ELEMENT",
    "UNKNOWN_ELEMENT_LOOKS_CUSTOM",
    "UNKNOWN_ENTITY",
    "BAD_SURROGATE_LEAD",
    "BAD_SURROGATE_PAIR",
    "BAD_SURROGATE_TAIL",
};

// Tidy counts a lone CR oddly (the column runs on, a second CR is lost), so it is given every line
// end as one LF; its lines and columns then are the document's own.
struct Feed {
    const char* at;
    const char* end;
    const char* begin;
    CheckProgress* progress;
    const char* nextReport;
    int pushed[8];
    int npushed = 0;
};

constexpr std::ptrdiff_t kProgressStep = 1 << 16;

int TIDY_CALL GetByte(void* data) {
    Feed& f = *static_cast<Feed*>(data);
    if (f.npushed > 0) return f.pushed[--f.npushed];
    if (f.at >= f.end) return EndOfStream;
    if (f.progress && f.at >= f.nextReport) {
        // Cancelling ends the input: Tidy then finishes quickly on what it has read.
        if (f.progress->Cancelled()) {
            f.at = f.end;
            return EndOfStream;
        }
        f.progress->Done.store(f.at - f.begin, std::memory_order_relaxed);
        f.nextReport = f.at + kProgressStep;
    }
    unsigned char c = static_cast<unsigned char>(*f.at++);
    if (c == '\r') {
        if (f.at < f.end && *f.at == '\n') ++f.at;
        c = '\n';
    }
    return c;
}

void TIDY_CALL UngetByte(void* data, byte b) {
    Feed& f = *static_cast<Feed*>(data);
    if (f.npushed < 8) f.pushed[f.npushed++] = b;
}

Bool TIDY_CALL AtEnd(void* data) {
    const Feed& f = *static_cast<const Feed*>(data);
    return (f.npushed == 0 && f.at >= f.end) ? yes : no;
}

struct Collect {
    const HtmlCheckOptions* options;
    LineColumnMap* map;
    std::vector<CheckRow>* rows;
};

Bool TIDY_CALL OnMessage(TidyMessage m) {
    auto* c = static_cast<Collect*>(tidyGetAppData(tidyGetMessageDoc(m)));
    const TidyReportLevel level = tidyGetMessageLevel(m);
    const int line = tidyGetMessageLine(m);
    // Summaries, dialogue and messages about the whole document have no place to point at.
    if (line <= 0 || level > TidyFatal || level == TidyConfig) return no;
    const char* keyText = tidyGetMessageKey(m);
    const std::string_view key = keyText ? keyText : "";
    const bool error = level == TidyError || level == TidyBadDocument || level == TidyFatal;
    if (!c->options->StyleWarnings && !error && !IsStructureProblem(key)) return no;
    CheckRow r;
    r.Severity = error                                        ? CheckSeverity::Error
                 : (level == TidyInfo || level == TidyAccess) ? CheckSeverity::Info
                                                              : CheckSeverity::Warning;
    r.Kind = std::string(key);
    const char* text = tidyGetMessage(m);
    r.Message = text ? text : "";
    r.Offset = c->map->OffsetOf(line, std::max(1, tidyGetMessageColumn(m)));
    c->rows->push_back(std::move(r));
    return no;  // nothing goes to Tidy's own error output
}

// The row marks the tag, entity or character it starts at.
Pos MarkLength(std::string_view text, Pos at) {
    const Pos n = Pos(text.size());
    if (at >= n) return 0;
    const char first = text[std::size_t(at)];
    Pos end = at + 1;
    if (first == '<') {
        const Pos limit = std::min(n, at + 4096);
        while (end < limit && text[std::size_t(end)] != '>' && text[std::size_t(end)] != '<') ++end;
        if (end < limit && text[std::size_t(end)] == '>') return end + 1 - at;
        return 1;
    }
    if (first == '&') {
        const Pos limit = std::min(n, at + 64);
        while (end < limit) {
            const char c = text[std::size_t(end)];
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '#')) break;
            ++end;
        }
        if (end < limit && text[std::size_t(end)] == ';') ++end;
        return end - at;
    }
    return CharLength(text, at);
}

// Libtidy keeps some tables process-wide; one check at a time.
std::mutex& TidyLock() {
    static std::mutex m;
    return m;
}

}  // namespace

bool IsStructureProblem(std::string_view tidyKey) {
    return std::find(std::begin(kStructureKeys), std::end(kStructureKeys), tidyKey) !=
           std::end(kStructureKeys);
}

CheckReport CheckHtml(std::string_view text, const HtmlCheckOptions& options,
                      CheckProgress* progress) {
    CheckReport report;
    if (progress) progress->Total.store(Pos(text.size()));
    // Tidy reads a byte-order mark as no character at all; the places it gives start after it.
    const Pos bom = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::string_view checked = text.substr(std::size_t(bom));
    LineColumnMap map(checked);
    Collect collect{&options, &map, &report.Rows};
    {
        std::lock_guard lock(TidyLock());
        TidyDoc doc = tidyCreate();
        tidySetAppData(doc, &collect);
        tidySetMessageCallback(doc, OnMessage);
        tidySetInCharEncoding(doc, "utf8");
        tidyOptSetInt(doc, TidyTabSize, 1);  // a tab is one column, as everywhere in the rows
        tidyOptSetInt(doc, TidyShowErrors, INT_MAX);
        tidyOptSetBool(doc, TidyShowWarnings, yes);
        tidyOptSetBool(doc, TidyShowInfo, options.StyleWarnings ? yes : no);
        tidyOptSetBool(doc, TidyQuiet, yes);
        tidyOptSetBool(doc, TidyShowMarkup, no);
        Feed feed{checked.data(),
                  checked.data() + checked.size(),
                  text.data(),
                  progress,
                  checked.data(),
                  {},
                  0};
        TidyInputSource source;
        tidyInitSource(&source, &feed, GetByte, UngetByte, AtEnd);
        // As "tidy -e" does: unknown attributes and a few more are found while cleaning Tidy's
        // own tree; the output it would write is never made.
        if (tidyParseSource(doc, &source) >= 0 && !(progress && progress->Cancelled()) &&
            tidyCleanAndRepair(doc) >= 0)
            tidyRunDiagnostics(doc);
        tidyRelease(doc);
    }
    report.Cancelled = progress && progress->Cancelled();
    for (CheckRow& r : report.Rows) {
        r.Offset += bom;
        r.Length = MarkLength(text, r.Offset);
    }
    if (options.Encoding) {
        const CharsetDeclaration declared = FindCharsetDeclaration(text);
        if (CharsetDisagrees(declared, *options.Encoding)) {
            CheckRow r;
            r.Offset = Pos(declared.offset);
            r.Length = Pos(declared.label.size());
            r.Severity = CheckSeverity::Warning;
            r.Kind = kCharsetMismatch;
            r.Message = "The document declares the charset \"" + declared.label +
                        "\" but is saved as " + std::string(EncodingName(*options.Encoding)) + ".";
            report.Rows.push_back(std::move(r));
        }
    }
    PlaceRows(text, report.Rows);
    std::size_t errors = 0, warnings = 0, notes = 0;
    for (const CheckRow& r : report.Rows)
        (r.Severity == CheckSeverity::Error     ? errors
         : r.Severity == CheckSeverity::Warning ? warnings
                                                : notes)++;
    if (report.Cancelled) {
        report.Summary = "Check HTML was cancelled: " + std::to_string(report.Rows.size()) +
                         " problems found before it stopped.";
    } else if (report.Rows.empty()) {
        report.Summary = "Check HTML: no problems found.";
    } else {
        report.Summary = "Check HTML: " + std::to_string(errors) + " errors, " +
                         std::to_string(warnings) + " warnings" +
                         (options.StyleWarnings ? ", " + std::to_string(notes) + " notes." : ".");
    }
    if (progress) progress->Done.store(Pos(text.size()));
    return report;
}

}  // namespace tessary::analysis
