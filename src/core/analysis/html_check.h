#pragma once
// Check HTML: the text is parsed by HTML Tidy and what it reports becomes rows at exact places.
// The text is never changed; Tidy's own output is discarded.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "core/analysis/check_report.h"

namespace tessary::analysis {

struct HtmlCheckOptions {
    // Off: only structure problems (unclosed, misnested and unexpected tags, unknown elements and
    // attributes, duplicate attributes, unescaped "&" and "<", bad comments and quotes).
    // On: every warning and note Tidy has as well.
    bool StyleWarnings = false;
    // The encoding the document is saved in: a declared charset that differs is reported.
    std::optional<DocumentEncoding> Encoding;
};

// The row for a charset declaration that differs from the encoding the file is saved in.
inline constexpr std::string_view kCharsetMismatch = "CHARSET_MISMATCH";
// The row at the start tag past which the text is nested too deeply to be checked.
inline constexpr std::string_view kNestedTooDeeply = "NESTED_TOO_DEEPLY";

// Tidy's parser recurses once per open element, about 100 bytes of stack each; 100,000 nested
// elements overflowed a thread's usual 8 MB. So Tidy is given the text only up to where more than
// kMaxNesting elements would be open, and runs on a thread of its own with kCheckStackBytes of
// stack: the nesting Tidy builds from a counted level has stayed within kStackPerCountedLevel
// (implied elements and reopened inline elements included), so the limit needs 2 MB of the 16.
inline constexpr std::size_t kMaxNesting = 4096;
inline constexpr std::size_t kStackPerCountedLevel = 512;
inline constexpr std::size_t kCheckStackBytes = std::size_t(16) << 20;

// Counts the elements open at each tag, never fewer than Tidy keeps open: unknown elements,
// unclosed inline elements and end tags that close nothing count as open.
struct NestingScan {
    std::size_t Deepest = 0;                   // most elements open at once before the cut
    std::size_t Cut = std::string_view::npos;  // start tag that goes past the limit, if any
    std::vector<std::size_t> OpenAtCut;        // starts of the elements open there
};
NestingScan ScanNesting(std::string_view text, std::size_t limit = kMaxNesting);

// A page that declares "<!DOCTYPE html>" (after blanks and comments) is checked as HTML5.
bool IsHtml5Document(std::string_view text);

// How deep a check went: the nesting counted and the bytes of the checker's stack it touched.
struct HtmlCheckDepth {
    std::size_t Nesting = 0;
    std::size_t StackBytes = 0;
};

// text: the document's UTF-8 text as the editing control holds it (a Windows-1252 file was
// decoded when it was read), so row offsets are control positions.
CheckReport CheckHtml(std::string_view text, const HtmlCheckOptions& options = {},
                      CheckProgress* progress = nullptr, HtmlCheckDepth* depth = nullptr);

// True when Tidy's message key names a structure problem (always reported).
bool IsStructureProblem(std::string_view tidyKey);

}  // namespace tessary::analysis
