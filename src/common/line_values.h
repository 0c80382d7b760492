#pragma once
// Values kept one per line in the program's own small record files (recovery snapshots, the save
// journal): a line end or "%" inside a value (a path may hold one) is written as %0A, %0D, %25.
#include <string>
#include <string_view>

namespace tessary {

std::string EscapeLineValue(std::string_view s);
// Any other "%" sequence is taken as it stands.
std::string UnescapeLineValue(std::string_view s);

}  // namespace tessary
