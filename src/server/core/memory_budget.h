#pragma once
// The memory the server's calls may take, shared by the calls that run at the same time: a call
// holds what it will need before it starts its work, and is refused when the machine cannot give
// that, rather than running until the system's memory killer ends the server.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace quorlin {

class MemoryBudget {
public:
    using Probe = std::function<std::optional<std::uint64_t>()>;
    // The probe tells what the machine has available (AvailableMemoryBytes by default).
    explicit MemoryBudget(Probe probe = {});

    // Holds bytes for a call. A call may take half of what is available, less what the calls
    // running beside it hold: the caller needs as much again to take the result in. False, with
    // nothing held, when that is not enough; `available` then tells what the machine had.
    bool Reserve(std::uint64_t bytes, std::uint64_t& available);
    void Release(std::uint64_t bytes);
    std::uint64_t held() const;

private:
    Probe probe_;
    mutable std::mutex mutex_;
    std::uint64_t held_ = 0;
};

// What one call holds, given back when it ends.
class MemoryHold {
public:
    explicit MemoryHold(MemoryBudget* budget) : budget_(budget) {}
    ~MemoryHold() {
        if (budget_) budget_->Release(bytes_);
    }
    MemoryHold(const MemoryHold&) = delete;
    MemoryHold& operator=(const MemoryHold&) = delete;
    // Holds bytes more; false when the budget cannot give them (what is held stays).
    bool Add(std::uint64_t bytes, std::uint64_t& available);

private:
    MemoryBudget* budget_;
    std::uint64_t bytes_ = 0;
};

}  // namespace quorlin
