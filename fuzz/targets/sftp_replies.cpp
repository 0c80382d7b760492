// Whatever a server sends back, the SFTP client neither crashes nor hangs: replies are parsed
// within their lengths, and a client fed them as its whole conversation ends when they run out.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/publish/sftp_site.h"
#include "core/publish/sftp_wire.h"
#include "fuzz_check.h"

namespace {

using namespace tessary::publish;

// The server's side: the input, in pieces whose sizes the input's first byte picks.
class ScriptedChannel : public ByteChannel {
public:
    // Only a view of the replies is kept, so the fuzz input has to outlive the channel.
    ScriptedChannel(std::string_view replies, std::size_t piece) : rest_(replies), piece_(piece) {}
    bool Send(std::string_view bytes) override {
        sent_ += bytes.size();
        return true;
    }
    long Receive(char* into, std::size_t capacity, int) override {
        if (rest_.empty()) return -1;
        // With a non-zero capacity this is at least 1, since the script has bytes left and the
        // piece size is 1 to 64; a reply can so arrive split at any byte.
        const std::size_t n = std::min({rest_.size(), capacity, piece_});
        std::memcpy(into, rest_.data(), n);
        rest_.remove_prefix(n);
        return long(n);
    }
    std::string Error() const override { return "end of the script"; }

private:
    std::string_view rest_;
    std::size_t piece_;
    std::size_t sent_ = 0;
};

// Gives 100000 bytes of 'x', then 0 for the end: with a capacity of 32768, three full reads, one
// of 1696, then 0.
class Source : public UploadSource {
public:
    long Read(char* into, std::size_t capacity) override {
        const std::size_t n = std::min<std::size_t>(left_, capacity);
        std::memset(into, 'x', n);
        left_ -= n;
        return long(n);
    }
    std::string Error() const override { return {}; }

private:
    std::size_t left_ = 100000;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto reply = sftp::ParseReply(bytes)) {
        FUZZ_CHECK(reply->Handle.size() <= 256);
        FUZZ_CHECK(reply->Message.size() <= size && reply->Data.size() <= size);
    }
    // The length leaves out the four bytes that hold it, so a packet of 10 needs 14 bytes of
    // input.
    if (const auto n = sftp::WholePacketLength(bytes); n && *n) FUZZ_CHECK(*n + 4 <= size);
    sftp::ParseStatVfs(bytes);
    sftp::ParseLimits(bytes);

    if (size == 0) return 0;
    // The first byte sets the piece size and is kept out of the script: 200 gives 1 + 200 % 64 =
    // 9.
    SftpSite site(std::make_unique<ScriptedChannel>(bytes.substr(1), 1 + data[0] % 64), 30,
                  nullptr);
    if (!site.Start().Ok()) return 0;
    FUZZ_CHECK(site.MaxWrite() >= 1024 && site.MaxWrite() <= 255 * 1024);
    std::vector<RemoteFile> files;
    // From here results are ignored, as arbitrary replies may make any call fail. The calls share
    // one script, each starting where the last stopped reading.
    site.Stat({"/w/a.html", "/w/b.html"}, files);
    site.MakeFolder("/w/img");
    Source source;
    RemoteFile written;
    site.Write("/w/.a.html.tessary-part", 0644, source, nullptr, written);
    site.Replace("/w/.a.html.tessary-part", "/w/a.html");
    site.Remove("/w/.a.html.tessary-part");
    site.FreeSpace("/w");
    return 0;
}
