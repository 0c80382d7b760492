#pragma once
// The state of Find and Find Next.
#include <string>

#include "core/seams/text_target.h"

namespace tessary {

struct FindState {
    bool Down = true;  // the search direction
};

}  // namespace tessary
