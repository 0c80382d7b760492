#pragma once
// Check HTML: the text is parsed by HTML Tidy and what it reports becomes rows at exact places.
// The text is never changed; Tidy's own output is discarded.
#include <optional>
#include <string_view>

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

// text: the document's UTF-8 text as the editing control holds it (a Windows-1252 file was
// decoded when it was read), so row offsets are control positions.
CheckReport CheckHtml(std::string_view text, const HtmlCheckOptions& options = {},
                      CheckProgress* progress = nullptr);

// True when Tidy's message key names a structure problem (always reported).
bool IsStructureProblem(std::string_view tidyKey);

}  // namespace tessary::analysis
