#pragma once
// How much memory the machine can still give this process, so that a large piece of work is
// refused with a message before it starts rather than ended by the system's memory killer.
#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// The kernel's estimate of what can be allocated without swapping (MemAvailable), or less where
// the process's control group limits its memory or its address-space and data limits leave less
// room. Nothing when none can be read.
std::optional<std::uint64_t> AvailableMemoryBytes();
// The same, with /proc and /sys read below root instead of "/".
std::optional<std::uint64_t> AvailableMemoryBytes(const std::string& root);

}  // namespace tessary
