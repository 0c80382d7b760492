#pragma once
// Check HTML: the text is parsed by HTML Tidy and what it reports becomes rows at exact places.
// The text is never changed; Tidy's own output is discarded.
#include <string_view>

#include "core/analysis/check_report.h"

namespace tessary::analysis {

struct HtmlCheckOptions {
    // Off: only structure problems (unclosed, misnested and unexpected tags, unknown elements and
    // attributes, duplicate attributes, unescaped "&" and "<", bad comments and quotes).
    // On: every warning and note Tidy has as well.
    bool StyleWarnings = false;
};

// text: the document's UTF-8 text as the editing control holds it (a Windows-1252 file was
// decoded when it was read), so row offsets are control positions.
CheckReport CheckHtml(std::string_view text, const HtmlCheckOptions& options = {},
                      CheckProgress* progress = nullptr);

// True when Tidy's message key names a structure problem (always reported).
bool IsStructureProblem(std::string_view tidyKey);

}  // namespace tessary::analysis
