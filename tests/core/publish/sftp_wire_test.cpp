// SFTP packets as they travel, and the replies a server may send, broken ones included.
#include "core/publish/sftp_wire.h"

#include <gtest/gtest.h>

namespace tessary::publish::sftp {
namespace {

// Most significant byte first, as SFTP sends its numbers: 0x01020304 becomes the bytes 1, 2, 3, 4.
// The tests build expected bytes with this and Str, apart from Packet, so a mistake in Packet
// cannot hide in both.
std::string U32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
// A string travels as its length and then its bytes, with no terminator, so Str("1") is five bytes
// long.
std::string Str(const std::string& s) {
    return U32(std::uint32_t(s.size())) + s;
}

TEST(SftpWire, RequestsAreLengthTypeIdAndFields) {
    Attributes a;
    // The flags decide which attribute fields follow them; with this one alone, only the
    // permissions are sent.
    a.Flags = kAttrPermissions;
    a.Permissions = 0644;
    const std::string open =
        std::move(
            Packet(kOpen, 7).String("/w/.a.tessary-part").U32(kOpenWrite | kOpenCreate).Attrs(a))
            .Bytes();
    // The open flags are written out as 0x0a, which is write (2) plus create (8), so the values of
    // the constants are checked as well.
    const std::string body = std::string(1, char(kOpen)) + U32(7) + Str("/w/.a.tessary-part") +
                             U32(0x0a) + U32(kAttrPermissions) + U32(0644);
    // The length in front counts the type, id and fields but not its own four bytes.
    EXPECT_EQ(open, U32(std::uint32_t(body.size())) + body);
    // The first packet has its version where others have an id: one type byte and four version
    // bytes make 5.
    EXPECT_EQ(Packet::Init(3).Bytes(), U32(5) + std::string(1, char(kInit)) + U32(3));
    // Nine bytes are skipped: four of length, one of type and four of id.
    EXPECT_EQ(std::move(Packet(kWrite, 1).U64(0x0102030405060708ull)).Bytes().substr(9),
              "\x01\x02\x03\x04\x05\x06\x07\x08");
}

TEST(SftpWire, RepliesAreRead) {
    const std::string version = std::string(1, char(kVersion)) + U32(3) +
                                Str("posix-rename@openssh.com") + Str("1") +
                                Str("limits@openssh.com") + Str("1");
    auto v = ParseReply(version);
    ASSERT_TRUE(v);
    // A version reply has no id, so the version number turns up in Id.
    EXPECT_EQ(v->Id, 3u);
    ASSERT_EQ(v->Extensions.size(), 2u);
    EXPECT_EQ(v->Extensions[0].first, "posix-rename@openssh.com");

    auto status = ParseReply(std::string(1, char(kStatus)) + U32(9) + U32(kPermissionDenied) +
                             Str("Permission denied") + Str("en"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->Id, 9u);
    EXPECT_EQ(status->Code, kPermissionDenied);
    EXPECT_EQ(status->Message, "Permission denied");
    // A version 3 server may end a status after its code.
    EXPECT_TRUE(ParseReply(std::string(1, char(kStatus)) + U32(9) + U32(kOk)));

    // Fields follow in the order of their flags. The size is 64 bits wide, sent here as 0 and
    // 1234. Octal 040755 is the folder type with mode 755. The times are last access, 1, and then
    // last change. The extended part is a count of 1 and one pair.
    auto attrs = ParseReply(std::string(1, char(kAttrs)) + U32(4) +
                            U32(kAttrSize | kAttrPermissions | kAttrTimes | kAttrExtended) +
                            U32(0) + U32(1234) + U32(040755) + U32(1) + U32(1700000000) + U32(1) +
                            Str("x@y") + Str("z"));
    ASSERT_TRUE(attrs);
    EXPECT_EQ(attrs->Attrs.Size, 1234u);
    EXPECT_TRUE(attrs->Attrs.IsFolder());
    EXPECT_EQ(attrs->Attrs.ModifiedTime, 1700000000u);

    auto handle =
        ParseReply(std::string(1, char(kHandle)) + U32(5) + Str(std::string("\0\0\0\1", 4)));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->Handle.size(), 4u);

    std::string vfs;
    // Five 64-bit numbers, each as a high and a low half: two block sizes of 4096, then 100 blocks
    // in all, 50 free and 25 available to the user. The available bytes come from the 25, giving
    // 102400, and not from the 50.
    for (std::uint32_t v : {0u, 4096u, 0u, 4096u, 0u, 100u, 0u, 50u, 0u, 25u}) vfs += U32(v);
    auto space = ParseStatVfs(vfs);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->AvailableBytes(), 25u * 4096u);
}

TEST(SftpWire, BrokenRepliesAreRefused) {
    // Each reply ends before what it announces. The length 0xffffffff and the count 0x7fffffff
    // must be held against the bytes that are left, without a sum that wraps round or a loop or
    // allocation of that size.
    for (const std::string& bad : {
             std::string(), std::string(1, char(kStatus)) + U32(1),  // no code
             std::string(1, char(kStatus)) + U32(1) + U32(0) + U32(100) + "short",
             std::string(1, char(kHandle)) + U32(1) + U32(0xffffffff),
             std::string(1, char(kAttrs)) + U32(1) + U32(kAttrSize) + U32(1),
             std::string(1, char(kAttrs)) + U32(1) + U32(kAttrExtended) + U32(0x7fffffff),
             std::string(1, char(kVersion)) + U32(3) + Str("name-without-version"),
             std::string(1, char(77)) + U32(1),  // no such reply
         }) {
        EXPECT_FALSE(ParseReply(bad)) << bad.size();
    }
    // Zero means wait for more, here 4 bytes of 5; no value means the stream cannot be used.
    EXPECT_EQ(WholePacketLength(U32(5) + "abcd"), 0u);  // not all there yet
    EXPECT_EQ(WholePacketLength(U32(4) + "abcd"), 4u);
    // A length of zero leaves no room for a type byte. One above kMaxPacket is refused from the
    // length alone, before its bytes arrive.
    EXPECT_FALSE(WholePacketLength(U32(0)));
    EXPECT_FALSE(WholePacketLength(U32(kMaxPacket + 1)));
}

}  // namespace
}  // namespace tessary::publish::sftp
