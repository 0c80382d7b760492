/*
 * Keeps a total of the bytes reserved by concurrent calls and grants a request only while that
 * total stays within half of what the probe reports at that moment. A MemoryHold sums its grants
 * and releases them in its destructor.
 */
#include "server/core/memory_budget.h"

#include "common/available_memory.h"

namespace quorlin {

MemoryBudget::MemoryBudget(Probe probe) : probe_(std::move(probe)) {
    if (!probe_) probe_ = [] { return tessary::AvailableMemoryBytes(); };
}

bool MemoryBudget::Reserve(std::uint64_t bytes, std::uint64_t& available) {
    // A machine that does not say what it has is not second-guessed.
    const std::optional<std::uint64_t> probed = probe_();
    available = probed.value_or(UINT64_MAX);
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t share = probed ? available / 2 : UINT64_MAX;
    // Testing held_ first keeps the subtraction from wrapping: with 1000 available and 300 held,
    // 200 more fit and 201 do not.
    if (held_ > share || bytes > share - held_) return false;
    held_ += bytes;
    return true;
}

void MemoryBudget::Release(std::uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ -= bytes < held_ ? bytes : held_;
}

std::uint64_t MemoryBudget::held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

bool MemoryHold::Add(std::uint64_t bytes, std::uint64_t& available) {
    if (!budget_) return true;
    if (!budget_->Reserve(bytes, available)) return false;
    bytes_ += bytes;
    return true;
}

}  // namespace quorlin
