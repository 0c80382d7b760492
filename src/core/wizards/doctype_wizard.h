#pragma once
// The "DocType" dialog's field and the declaration and skeleton it inserts.
#include <array>
#include <string>
#include <string_view>

namespace tessary {

// The question of Quest1frm; two blanks stand between "standard" and "tags".
inline constexpr std::string_view kMinimumTagsQuestion =
    "Would you like to insert the minimum standard  tags that are required?";

// The type box's list, in order; the first entry is empty.
inline constexpr std::array<std::string_view, 6> kDocTypeItems{
    "", "NetScape", "Microsoft", "HTML 3.0", "HTML 2.0", "HTML 2.0 Strict"};

struct DocTypeFields {
    std::string Type;
};

// The declaration line for a type box text: a named entry's declaration when the text equals its
// name character for character, else the text itself as typed.
std::string DocTypeDeclaration(std::string_view type);

// The declaration and the HTML skeleton, ending with "</HTML>"; a non-empty selection is kept once,
// directly after "</HTML>".
std::string ComposeDocType(const DocTypeFields& f, std::string_view selection);

}  // namespace tessary
