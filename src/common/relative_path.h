#pragma once
// The form of a target path relative to the folder of a current document path. "/" and "\" both
// separate components, so Linux paths and the old Windows paths work alike; the result is written
// with "/" separators and "../" steps.
#include <string>
#include <string_view>

namespace tessary {

std::string RelativePath(std::string_view target, std::string_view current);

}  // namespace tessary
