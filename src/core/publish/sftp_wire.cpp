/*
 * Turns typed requests into SFTP bytes and the server's bytes back into typed replies, keeping no
 * state between calls. Packet appends big-endian fields to a body, and Bytes puts the length in
 * front. In the other direction, WholePacketLength tells whether a whole body has arrived,
 * ParseReply splits it by type, and ParseStatVfs or ParseLimits reads the raw payload that
 * ParseReply leaves in Data for an extended reply. All parsing goes through Reader, which checks
 * the remaining length before it takes anything.
 */
#include "core/publish/sftp_wire.h"

namespace tessary::publish::sftp {
namespace {

// A cursor over bytes it does not own, so the buffer must outlive it. Each read drops what it took
// from the front. A read that fails may already have consumed part of a field, so callers give up
// at the first false.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}
    bool U8(std::uint8_t& v) {
        if (s_.empty()) return false;
        v = std::uint8_t(s_[0]);
        s_.remove_prefix(1);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (s_.size() < 4) return false;
        v = 0;
        // Most significant byte first: 00 00 01 02 gives 258. The cast matters where char is
        // signed, since a byte of 0x80 or more would otherwise be sign-extended and overwrite the
        // higher bits.
        for (int i = 0; i < 4; ++i) v = (v << 8) | std::uint8_t(s_[std::size_t(i)]);
        s_.remove_prefix(4);
        return true;
    }
    bool U64(std::uint64_t& v) {
        std::uint32_t hi = 0, lo = 0;
        if (!U32(hi) || !U32(lo)) return false;
        v = (std::uint64_t(hi) << 32) | lo;
        return true;
    }
    bool String(std::string& v) {
        std::uint32_t n = 0;
        // The length is compared with what is left before anything is copied, so a false length
        // cannot cause a large allocation.
        if (!U32(n) || n > s_.size()) return false;
        v.assign(s_.data(), n);
        s_.remove_prefix(n);
        return true;
    }
    // The flags decide which fields follow, and the order of the tests is the order on the wire.
    // Extended pairs are read only to step over them, so that a following entry in a NAME reply
    // starts at the right byte.
    bool Attrs(Attributes& a) {
        if (!U32(a.Flags)) return false;
        if ((a.Flags & kAttrSize) && !U64(a.Size)) return false;
        if ((a.Flags & kAttrOwner) && (!U32(a.Uid) || !U32(a.Gid))) return false;
        if ((a.Flags & kAttrPermissions) && !U32(a.Permissions)) return false;
        if ((a.Flags & kAttrTimes) && (!U32(a.AccessTime) || !U32(a.ModifiedTime))) return false;
        if (a.Flags & kAttrExtended) {
            std::uint32_t count = 0;
            if (!U32(count)) return false;
            std::string name, value;
            // Each pair takes at least 8 bytes, so a count beyond what is left fails fast.
            for (std::uint32_t i = 0; i < count; ++i)
                if (!String(name) || !String(value)) return false;
        }
        return true;
    }
    bool AtEnd() const { return s_.empty(); }
    std::string_view Rest() const { return s_; }

private:
    std::string_view s_;
};

void PutU32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
}

}  // namespace

Packet::Packet(std::uint8_t type, std::uint32_t id) {
    body_ += char(type);
    PutU32(body_, id);
}

Packet Packet::Init(std::uint32_t version) {
    Packet p;
    p.body_ += char(kInit);
    PutU32(p.body_, version);
    return p;
}

Packet& Packet::U32(std::uint32_t v) {
    PutU32(body_, v);
    return *this;
}

Packet& Packet::U64(std::uint64_t v) {
    PutU32(body_, std::uint32_t(v >> 32));
    PutU32(body_, std::uint32_t(v));
    return *this;
}

Packet& Packet::String(std::string_view s) {
    PutU32(body_, std::uint32_t(s.size()));
    body_.append(s);
    return *this;
}

Packet& Packet::Attrs(const Attributes& a) {
    // The extended bit is cleared because no pairs are written; left set, it would make the server
    // look for a count that is not there.
    const std::uint32_t flags = a.Flags & ~kAttrExtended;
    U32(flags);
    if (flags & kAttrSize) U64(a.Size);
    if (flags & kAttrOwner) U32(a.Uid).U32(a.Gid);
    if (flags & kAttrPermissions) U32(a.Permissions);
    if (flags & kAttrTimes) U32(a.AccessTime).U32(a.ModifiedTime);
    return *this;
}

// Callable only on an rvalue, as the packet is finished here. The length does not count itself:
// Init(3) has a body of 5 bytes and becomes 00 00 00 05 01 00 00 00 03.
std::string Packet::Bytes() && {
    std::string out;
    out.reserve(body_.size() + 4);
    PutU32(out, std::uint32_t(body_.size()));
    out += body_;
    return out;
}

std::optional<std::uint32_t> WholePacketLength(std::string_view buffer) {
    if (buffer.size() < 4) return 0u;
    std::uint32_t n = 0;
    Reader(buffer).U32(n);
    // Judged as soon as the four length bytes are there, so an impossible length is refused
    // without waiting for its body. Zero is refused too, which leaves 0 free to mean "not all here
    // yet".
    if (n == 0 || n > kMaxPacket) return std::nullopt;
    // With a length of 5, a buffer of 8 bytes gives 0 and one of 9 gives 5; the packet then takes
    // up 9 bytes in the buffer.
    return buffer.size() - 4 >= n ? n : 0u;
}

std::optional<Reply> ParseReply(std::string_view body) {
    Reader r(body);
    Reply reply;
    if (!r.U8(reply.Type) || !r.U32(reply.Id)) return std::nullopt;
    bool ok = true;
    switch (reply.Type) {
        case kVersion:
            // The pairs have no count in front; they run to the end of the body, so a name without
            // its version makes the whole reply malformed.
            while (ok && !r.AtEnd()) {
                std::string name, version;
                ok = r.String(name) && r.String(version);
                if (ok) reply.Extensions.emplace_back(std::move(name), std::move(version));
            }
            return ok ? std::optional<Reply>(std::move(reply)) : std::nullopt;
        case kStatus: {
            if (!r.U32(reply.Code)) return std::nullopt;
            // Version 3 servers may leave out the message and its language.
            std::string language;
            if (!r.AtEnd() && !(r.String(reply.Message) && r.String(language))) return std::nullopt;
            return reply;
        }
        case kHandle:
            // 256 bytes is the longest handle the protocol allows.
            ok = r.String(reply.Handle) && reply.Handle.size() <= 256;
            break;
        case kData:
            ok = r.String(reply.Data);
            break;
        case kAttrs:
            ok = r.Attrs(reply.Attrs);
            break;
        case kName: {
            std::uint32_t count = 0;
            ok = r.U32(count);
            std::string name, longName;
            Attributes a;
            // A huge count ends quickly, because each entry needs at least 12 bytes. Only the last
            // name is kept, and a count of 0 leaves Data empty but is still a valid reply.
            for (std::uint32_t i = 0; ok && i < count; ++i)
                ok = r.String(name) && r.String(longName) && r.Attrs(a);
            if (ok && count > 0) reply.Data = name;
            break;
        }
        case kExtendedReply:
            // The layout depends on the request that was sent, which is not known here, so the
            // payload is passed on unparsed.
            reply.Data = std::string(r.Rest());
            return reply;
        default:
            return std::nullopt;
    }
    return ok ? std::optional<Reply>(std::move(reply)) : std::nullopt;
}

std::uint64_t FileSystemSpace::AvailableBytes() const {
    // Blocks are counted in fragments; the block size stands in when the server gives 0. With 4096
    // and 10 available blocks the result is 40960. A product beyond 64 bits becomes UINT64_MAX
    // instead of wrapping to a small number.
    const std::uint64_t unit = FragmentSize ? FragmentSize : BlockSize;
    if (unit && Available > UINT64_MAX / unit) return UINT64_MAX;
    return Available * unit;
}

std::optional<FileSystemSpace> ParseStatVfs(std::string_view data) {
    Reader r(data);
    FileSystemSpace s;
    // Only the leading five fields are needed; whatever follows them in the payload is ignored.
    if (!r.U64(s.BlockSize) || !r.U64(s.FragmentSize) || !r.U64(s.Blocks) || !r.U64(s.Free) ||
        !r.U64(s.Available))
        return std::nullopt;
    return s;
}

std::optional<Limits> ParseLimits(std::string_view data) {
    Reader r(data);
    Limits l;
    if (!r.U64(l.MaxPacket) || !r.U64(l.MaxRead) || !r.U64(l.MaxWrite) || !r.U64(l.MaxHandles))
        return std::nullopt;
    return l;
}

}  // namespace tessary::publish::sftp
