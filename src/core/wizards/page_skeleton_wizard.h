#pragma once
// The HTML5 page skeleton dialog's fields with their defaults, what its OK button writes, and the
// document turning UTF-8 when the skeleton declares that charset.
#include <string>
#include <string_view>

#include "core/documents/active_document.h"
#include "core/insertion/wizard.h"

namespace tessary {

struct PageSkeletonFields {
    std::string Lang = "en";
    std::string Title;
    std::string Description;
    PathChoice StyleSheet;
    PathChoice Script;
    bool DeclareUtf8 = true;  // <meta charset="utf-8">, and the document becomes UTF-8
};

inline constexpr std::string_view kViewportMeta =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";

// The page from its doctype to </html>; the selection becomes the body's content.
std::string ComposePageSkeleton(const PageSkeletonFields& f, std::string_view selection);

// Inserts the skeleton at the active document's selection; when it declares UTF-8 a Windows-1252
// document becomes UTF-8, keeping every character it holds, and is written so at the next save.
// False with no document open.
bool InsertPageSkeleton(ActiveDocumentSource& documents, const PageSkeletonFields& f);

}  // namespace tessary
