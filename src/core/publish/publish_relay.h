#pragma once
// How a publish running off the user-interface thread reaches that thread: its progress is queued
// for the window to take, and its questions wait until the window has asked them.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/publish/publish_job.h"
#include "core/seams/prompts.h"

namespace tessary::publish {

// Prompts for the publish's thread: Message waits until the user-interface thread has asked the
// question with Pump, or until the publish is cancelled (then it answers No, or Cancel).
class RelayedPrompts : public Prompts {
public:
    explicit RelayedPrompts(const std::atomic<bool>& cancel) : cancel_(cancel) {}
    MsgAnswer Message(std::string_view text, std::string_view title, MsgIcon icon,
                      MsgButtons buttons) override;
    bool ShowFileDialog(FileDialogKind, FileDialogState&) override { return false; }
    std::optional<ColourRef> ChooseColour(ColourRef) override { return std::nullopt; }

    // On the user-interface thread: asks the question waiting, if any; true when it asked one.
    bool Pump(Prompts& real);

private:
    struct Question {
        std::string text, title;
        MsgIcon icon;
        MsgButtons buttons;
    };
    const std::atomic<bool>& cancel_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<Question> waiting_;
    std::optional<MsgAnswer> answer_;
};

// The publish's progress as the window shows it, taken from the queue now and then.
struct ProgressSnapshot {
    std::string Stage;
    std::string File;  // being sent
    std::uint64_t FileSize = 0, FileBytes = 0;
    std::size_t Files = 0;  // to send
    std::uint64_t TotalBytes = 0, BytesDone = 0;
    std::vector<FileReport> Done;  // reports since the last snapshot
};

class ProgressQueue : public PublishProgress {
public:
    void Stage(const std::string& text) override;
    void Planned(std::size_t files, std::uint64_t bytes) override;
    void FileStarted(const std::string& name, std::uint64_t size) override;
    void Bytes(std::uint64_t file, std::uint64_t total) override;
    void FileDone(const FileReport& report) override;
    // The state now, with the reports not taken before.
    ProgressSnapshot Take();

private:
    std::mutex mutex_;
    ProgressSnapshot now_;
};

}  // namespace tessary::publish
