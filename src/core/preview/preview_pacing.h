#pragma once
// When the pane renders: once typing pauses, one render at a time (edits made meanwhile are
// rendered when it is shown, unless keys are still coming), not at all above the live limit unless
// the user asks, and not again after the engine stopped until the user asks.
#include <array>
#include <cstdint>
#include <string>

#include "core/seams/text_target.h"

namespace tessary::preview {

inline constexpr std::int64_t kMegabyte = 1 << 20;
inline constexpr int kDefaultLiveLimitMb = 5;
// The quiet after a key before the pane renders: a quarter longer than the usual gap between the
// user's latest keys, so that steady typing renders when it stops rather than between two keys;
// within these bounds, the longest leaving a 1 MB page time to show within 300 ms of the last key.
inline constexpr int kPauseMs = 100;
inline constexpr int kMostPauseMs = 180;
// Keys further apart than this are not one run of typing; closer ones are parts of one edit.
inline constexpr int kTypingGapMs = 500;
inline constexpr int kSameEditMs = 15;

enum class PaneAction {
    None,
    WaitForPause,  // (re)start the pause
    Render,        // give the page the text as it is now
    SayTooLarge,   // the bar says the document is too large to follow, and offers a render
    SayStopped,    // the bar says why the page stopped, and offers a render
};

enum class StopReason { Crashed, Killed, NoAnswer };

class RenderPacer {
public:
    explicit RenderPacer(int liveLimitMb = kDefaultLiveLimitMb) { SetLiveLimitMb(liveLimitMb); }
    void SetLiveLimitMb(int mb) { limit_ = std::int64_t(mb < 1 ? 1 : mb) * kMegabyte; }
    std::int64_t LiveLimit() const { return limit_; }

    // A document came into the pane: opened, switched to, or the pane shown.
    PaneAction Shown(Pos length);
    // nowMs: a steady clock's milliseconds, for the rhythm of the typing.
    PaneAction Changed(Pos length, std::int64_t nowMs);
    // How long the quiet after the last change lasts (WaitForPause).
    int PauseMs() const;
    PaneAction PauseOver(Pos length);
    // The page says the render it was given is on screen.
    PaneAction Finished(Pos length);
    // The user asked for a render (too large, or after a stop).
    PaneAction RenderAnyway();
    // The engine's renderer ended or did not answer; exitCode is the renderer's.
    PaneAction Stopped(StopReason reason, int exitCode, Pos length);
    // The pane was hidden or shows no document: nothing is pending.
    void Idle();

    bool InFlight() const { return inFlight_; }
    bool IsStopped() const { return stopped_; }
    // How long the page may take to answer a render of this length before it counts as stuck.
    static int AnswerWithinMs(Pos length);
    // What the bar says after SayTooLarge or SayStopped.
    const std::string& Message() const { return message_; }

private:
    PaneAction Start();
    std::int64_t limit_ = 0;
    bool inFlight_ = false;
    bool dirty_ = false;    // changed since the render in flight was taken
    bool waiting_ = false;  // a pause is running: keys may still come
    std::int64_t lastChange_ = -1;
    std::array<int, 5> gaps_{};  // the latest gaps between keys, oldest overwritten
    std::size_t gapCount_ = 0;
    bool stopped_ = false;
    std::string message_;
};

// The bar's texts.
std::string TooLargeMessage(Pos length, std::int64_t limit);
std::string StoppedMessage(StopReason reason, int exitCode, Pos length);

}  // namespace tessary::preview
