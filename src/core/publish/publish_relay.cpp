/*
 * Links the thread that runs a publish with the one that shows it. A question waits in
 * RelayedPrompts until the other thread calls Pump, and progress collects in ProgressQueue until
 * Take fetches it, each guarded by its own mutex.
 */
#include "core/publish/publish_relay.h"

#include <chrono>

namespace tessary::publish {

MsgAnswer RelayedPrompts::Message(std::string_view text, std::string_view title, MsgIcon icon,
                                  MsgButtons buttons) {
    std::unique_lock lock(mutex_);
    waiting_ = Question{std::string(text), std::string(title), icon, buttons};
    // Drops an answer left from an earlier question, which would otherwise end this wait at once.
    answer_.reset();
    // Checked now and then, so a cancel ends the wait although nobody answers.
    while (!answer_ && !cancel_.load()) answered_.wait_for(lock, std::chrono::milliseconds(50));
    waiting_.reset();
    if (answer_) return *answer_;
    // Reached only on cancel without an answer: the reply is then the declining one that fits the
    // buttons.
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
}

bool RelayedPrompts::Pump(Prompts& real) {
    Question q;
    {
        std::lock_guard lock(mutex_);
        if (!waiting_ || answer_) return false;
        q = *waiting_;
        // Taken, so a second Pump while the question shows (its event loop runs timers) asks
        // nothing.
        waiting_.reset();
    }
    // Asked without the lock: the waiting thread needs it to notice a cancel, and a nested Pump
    // would lock it twice on one thread.
    const MsgAnswer a = real.Message(q.text, q.title, q.icon, q.buttons);
    {
        std::lock_guard lock(mutex_);
        answer_ = a;
    }
    answered_.notify_all();
    return true;
}

void ProgressQueue::Stage(const std::string& text) {
    std::lock_guard lock(mutex_);
    now_.Stage = text;
}

void ProgressQueue::Planned(std::size_t files, std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    now_.Files = files;
    now_.TotalBytes = bytes;
}

void ProgressQueue::FileStarted(const std::string& name, std::uint64_t size) {
    std::lock_guard lock(mutex_);
    now_.Stage = "Sending " + name;
    now_.File = name;
    now_.FileSize = size;
    now_.FileBytes = 0;
}

void ProgressQueue::Bytes(std::uint64_t file, std::uint64_t total) {
    std::lock_guard lock(mutex_);
    now_.FileBytes = file;
    now_.BytesDone = total;
}

void ProgressQueue::FileDone(const FileReport& report) {
    std::lock_guard lock(mutex_);
    if (report.Outcome == FileOutcome::Sent) now_.FileBytes = now_.FileSize;
    now_.Done.push_back(report);
}

ProgressSnapshot ProgressQueue::Take() {
    std::lock_guard lock(mutex_);
    ProgressSnapshot s = now_;
    // Each report is handed out once, while the other values stay for the next Take.
    now_.Done.clear();
    return s;
}

}  // namespace tessary::publish
