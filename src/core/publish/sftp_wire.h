#pragma once
// The SFTP protocol, version 3, as its packets travel: building requests and reading the server's
// replies. A reply is untrusted input: every length is checked against what is left.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::publish::sftp {

enum PacketType : std::uint8_t {
    kInit = 1,
    kVersion = 2,
    kOpen = 3,
    kClose = 4,
    kWrite = 6,
    kLstat = 7,
    kFstat = 8,
    kRemove = 13,
    kMkdir = 14,
    kStat = 17,
    kRename = 18,
    kStatus = 101,
    kHandle = 102,
    kData = 103,
    kName = 104,
    kAttrs = 105,
    kExtended = 200,
    kExtendedReply = 201,
};

enum StatusCode : std::uint32_t {
    kOk = 0,
    kEof = 1,
    kNoSuchFile = 2,
    kPermissionDenied = 3,
    kFailure = 4,
    kBadMessage = 5,
    kNoConnection = 6,
    kConnectionLost = 7,
    kOpUnsupported = 8,
};

inline constexpr std::uint32_t kOpenWrite = 0x02;
inline constexpr std::uint32_t kOpenCreate = 0x08;
inline constexpr std::uint32_t kOpenTruncate = 0x10;

inline constexpr std::uint32_t kAttrSize = 0x01;
inline constexpr std::uint32_t kAttrOwner = 0x02;
inline constexpr std::uint32_t kAttrPermissions = 0x04;
inline constexpr std::uint32_t kAttrTimes = 0x08;
inline constexpr std::uint32_t kAttrExtended = 0x80000000u;

// The largest reply accepted: OpenSSH sends at most 256 KiB; a little more leaves room for others.
inline constexpr std::uint32_t kMaxPacket = 1u << 20;

struct Attributes {
    std::uint32_t Flags = 0;
    std::uint64_t Size = 0;
    std::uint32_t Uid = 0, Gid = 0;
    std::uint32_t Permissions = 0;  // with the file type bits (S_IFDIR, S_IFREG, S_IFLNK)
    std::uint32_t AccessTime = 0, ModifiedTime = 0;
    bool IsFolder() const {
        return (Flags & kAttrPermissions) && (Permissions & 0170000) == 0040000;
    }
};

// One request: its type, then (except for INIT) the request number, then the fields.
class Packet {
public:
    Packet(std::uint8_t type, std::uint32_t id);
    static Packet Init(std::uint32_t version);
    Packet& U32(std::uint32_t v);
    Packet& U64(std::uint64_t v);
    Packet& String(std::string_view s);
    Packet& Attrs(const Attributes& a);
    // The bytes to send, the length in front.
    std::string Bytes() &&;

private:
    Packet() = default;
    std::string body_;
};

struct Reply {
    std::uint8_t Type = 0;
    std::uint32_t Id = 0;  // the version, for VERSION
    // STATUS
    std::uint32_t Code = 0;
    std::string Message;
    // HANDLE
    std::string Handle;
    // ATTRS
    Attributes Attrs;
    // DATA, and the payload of EXTENDED_REPLY
    std::string Data;
    // VERSION: the extensions the server offers, by name and version
    std::vector<std::pair<std::string, std::string>> Extensions;
};

// The body length of the first whole packet in `buffer` (after its four length bytes); 0 when it
// has not all arrived; nothing when the length is 0 or beyond kMaxPacket.
std::optional<std::uint32_t> WholePacketLength(std::string_view buffer);

// One packet's body (without its length): nothing when it is malformed.
std::optional<Reply> ParseReply(std::string_view body);

// The reply to "statvfs@openssh.com".
struct FileSystemSpace {
    std::uint64_t BlockSize = 0, FragmentSize = 0, Blocks = 0, Free = 0, Available = 0;
    std::uint64_t AvailableBytes() const;
};
std::optional<FileSystemSpace> ParseStatVfs(std::string_view data);

// The reply to "limits@openssh.com".
struct Limits {
    std::uint64_t MaxPacket = 0, MaxRead = 0, MaxWrite = 0, MaxHandles = 0;
};
std::optional<Limits> ParseLimits(std::string_view data);

}  // namespace tessary::publish::sftp
