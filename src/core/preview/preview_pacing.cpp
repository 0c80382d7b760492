/*
 * Turns events (document shown, text changed, pause over, render finished, renderer stopped) into
 * the pane's next action; it neither renders nor runs a timer itself. Changed asks for a pause,
 * PauseOver starts the render, and Finished starts another if dirty_ was set meanwhile. While
 * inFlight_ is set, Shown and PauseOver only mark dirty_. After a stop, edits start nothing until
 * Shown or RenderAnyway clears stopped_.
 */
#include "core/preview/preview_pacing.h"

#include <algorithm>
#include <cstdio>

namespace tessary::preview {
namespace {

std::string Megabytes(std::int64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", double(bytes) / double(kMegabyte));
    return buf;
}

}  // namespace

std::string TooLargeMessage(Pos length, std::int64_t limit) {
    return "This document (" + Megabytes(length) + ") is larger than " +
           std::to_string(limit / kMegabyte) + " MB, too large to render while you type.";
}

std::string StoppedMessage(StopReason reason, int exitCode, Pos length) {
    switch (reason) {
        case StopReason::Crashed:
            return "The preview's renderer crashed (exit code " + std::to_string(exitCode) +
                   "). The editor is not affected.";
        case StopReason::Killed:
            return "The preview's renderer was ended from outside. The editor is not affected.";
        case StopReason::NoAnswer:
            break;
    }
    return "The page did not answer for " +
           std::to_string(RenderPacer::AnswerWithinMs(length) / 1000) +
           " s (a script that does not end?), so the preview stopped it. The editor is not "
           "affected.";
}

// For 1 MB (1048576) this gives 5000 + 5242 = 10242 ms, which StoppedMessage words as 10 s.
int RenderPacer::AnswerWithinMs(Pos length) {
    // A page takes about a second per megabyte to lay out here; give it five times that.
    return int(std::clamp<std::int64_t>(5000 + length / 200, 5000, 600000));
}

PaneAction RenderPacer::Start() {
    inFlight_ = true;
    dirty_ = false;
    waiting_ = false;  // the render takes the text as it is now
    return PaneAction::Render;
}

PaneAction RenderPacer::Shown(Pos length) {
    stopped_ = false;
    dirty_ = false;
    if (length > limit_) {
        message_ = TooLargeMessage(length, limit_);
        return PaneAction::SayTooLarge;
    }
    if (inFlight_) {
        dirty_ = true;
        return PaneAction::None;
    }
    return Start();
}

PaneAction RenderPacer::Changed(Pos length, std::int64_t nowMs) {
    // The first change counts as a full typing gap, so it is not recorded. Changes under 15 ms
    // apart leave lastChange_ alone, so the gap is measured from the start of the burst.
    const std::int64_t gap = lastChange_ < 0 ? kTypingGapMs : nowMs - lastChange_;
    if (gap >= kSameEditMs) {
        lastChange_ = nowMs;
        if (gap < kTypingGapMs) gaps_[gapCount_++ % gaps_.size()] = int(gap);
    }
    if (stopped_) return PaneAction::None;
    if (length > limit_) {
        message_ = TooLargeMessage(length, limit_);
        return PaneAction::SayTooLarge;
    }
    if (inFlight_) dirty_ = true;
    waiting_ = true;
    return PaneAction::WaitForPause;
}

int RenderPacer::PauseMs() const {
    const std::size_t n = std::min(gapCount_, gaps_.size());
    if (n == 0) return kPauseMs;
    // Sorts a copy, because gaps_ must keep its order for overwriting the oldest. Only the first n
    // slots are filled. Gaps of 140, 100 and 120 have the middle value 120, giving a pause of 150
    // ms.
    std::array<int, 5> g = gaps_;
    std::sort(g.begin(), g.begin() + std::ptrdiff_t(n));
    return std::clamp(g[n / 2] * 5 / 4, kPauseMs, kMostPauseMs);
}

PaneAction RenderPacer::PauseOver(Pos length) {
    waiting_ = false;
    if (stopped_ || length > limit_) return PaneAction::None;
    if (inFlight_) {
        dirty_ = true;
        return PaneAction::None;
    }
    return Start();
}

PaneAction RenderPacer::Finished(Pos length) {
    // An answer that comes after Idle or Stopped belongs to an abandoned render and is ignored.
    if (!inFlight_) return PaneAction::None;
    inFlight_ = false;
    // While a pause runs, its end renders the edits.
    if (waiting_) return PaneAction::None;
    if (dirty_ && !stopped_ && length <= limit_) return Start();
    dirty_ = false;
    return PaneAction::None;
}

PaneAction RenderPacer::RenderAnyway() {
    stopped_ = false;
    return Start();
}

PaneAction RenderPacer::Stopped(StopReason reason, int exitCode, Pos length) {
    inFlight_ = false;
    dirty_ = false;
    stopped_ = true;
    message_ = StoppedMessage(reason, exitCode, length);
    return PaneAction::SayStopped;
}

// Leaves stopped_ and the typing rhythm as they are; a stop is lifted by Shown.
void RenderPacer::Idle() {
    inFlight_ = false;
    dirty_ = false;
    waiting_ = false;
}

}  // namespace tessary::preview
