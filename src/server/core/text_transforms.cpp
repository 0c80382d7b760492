// The three transforms share one frame: show the progress window, set its range and label, walk
// the text once, close the window. Each walks with memchr from one character it treats specially
// to the next and appends the runs between them whole, so a transform costs little more than a
// copy of the text.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/dos_line_ends.h"
#include "server/core/quorlin32.h"

namespace quorlin {
namespace {

// The window is told the position at most once per this many bytes; it repaints at most at the
// display's frame rate on top of that.
constexpr std::size_t kProgressStep = 1 << 16;

class Frame {
public:
    Frame(ProgressWindow* progress, std::string_view title, std::size_t n)
        : progress_(progress), n_(n) {
        if (!progress_) return;
        progress_->Show();
        if (n_ == 0) return;
        progress_->SetMaximum(std::int64_t(n_));
        progress_->SetLabel(title);
    }
    ~Frame() {
        if (!progress_) return;
        if (n_ > 0) progress_->SetValue(std::int64_t(n_));
        progress_->EndThisForm();
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // After a special character; `done` counts the characters handled so far.
    void At(std::size_t done) {
        if (progress_ && done >= next_) {
            progress_->SetValue(std::int64_t(done));
            next_ = done + kProgressStep;
            if (progress_->Abandoned())
                throw QuorlinError(QuorlinError::Kind::Abandoned,
                                   "the transform stopped: nobody waits for its result any more");
        }
    }

private:
    ProgressWindow* progress_;
    std::size_t n_;
    std::size_t next_ = 0;
};

// Offset of the next c at or after from; n when there is none.
inline std::size_t Next(const char* s, std::size_t n, char c, std::size_t from) {
    const void* p = std::memchr(s + from, c, n - from);
    return p ? std::size_t(static_cast<const char*>(p) - s) : n;
}

// Reserves the output; a large one is asked for in huge pages, which saves most of the cost of
// touching fresh memory for the first time.
void ReserveOutput(std::string& out, std::size_t capacity) {
    out.reserve(capacity);
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    if (capacity < 4 * kHuge) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + capacity) & ~(kHuge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// The characters of s[i, end) outside tags, appended at d + k. Tags in HTML stand a few
// characters apart, too close for memchr to pay; this walks bytes without branching on them.
std::size_t RemoveTagsScalar(const char* s, std::size_t i, std::size_t end, char* d, std::size_t& k,
                             bool& inTag) {
    for (; i < end; ++i) {
        const char c = s[i];
        d[k] = c;
        const bool open = c == '<';
        k += std::size_t(!inTag & !open);
        inTag = inTag ? c != '>' : open;
    }
    return i;
}

#if defined(__x86_64__)
// For each byte mask, the positions of its set bits in order: the shuffle that packs the kept
// bytes of eight to the front.
struct PackTable {
    alignas(16) std::uint64_t shuffle[256];
    std::uint8_t count[256];
    PackTable() {
        for (int m = 0; m < 256; ++m) {
            std::uint64_t sh = 0;
            int c = 0;
            for (int b = 0; b < 8; ++b)
                if (m & (1 << b)) sh |= std::uint64_t(b) << (8 * c++);
            for (int j = c; j < 8; ++j) sh |= std::uint64_t(0x80) << (8 * j);
            shuffle[m] = sh;
            count[m] = std::uint8_t(c);
        }
    }
};
const PackTable& Pack() {
    static const PackTable t;
    return t;
}

// Sixteen bytes at a time: find the brackets, work out which bytes lie outside tags, and pack
// those bytes with one shuffle per half.
__attribute__((target("ssse3"))) std::size_t RemoveTagsSsse3(const char* s, std::size_t i,
                                                             std::size_t end, char* d,
                                                             std::size_t& k, bool& inTag) {
    const PackTable& pack = Pack();
    const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
    for (; i + 16 <= end; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const unsigned lts = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt)));
        unsigned brackets = lts | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, gt)));
        unsigned keep = 0, from = 0;
        while (brackets) {
            const unsigned b = unsigned(__builtin_ctz(brackets));
            brackets &= brackets - 1;
            if (!inTag) {
                keep |= ((1u << b) - 1) & ~((1u << from) - 1);
                if (lts >> b & 1)
                    inTag = true;
                else
                    keep |= 1u << b;  // a ">" outside a tag is text
            } else if (!(lts >> b & 1)) {
                inTag = false;
            }
            from = b + 1;
        }
        if (!inTag) keep |= 0xFFFFu & ~((1u << from) - 1);
        const unsigned lo = keep & 0xFF, hi = keep >> 8;
        const __m128i packLo = _mm_shuffle_epi8(
            v, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pack.shuffle[lo])));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k), packLo);
        k += pack.count[lo];
        const __m128i packHi =
            _mm_shuffle_epi8(_mm_srli_si128(v, 8),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pack.shuffle[hi])));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k), packHi);
        k += pack.count[hi];
    }
    return RemoveTagsScalar(s, i, end, d, k, inTag);
}

std::size_t RemoveTagsRun(const char* s, std::size_t i, std::size_t end, char* d, std::size_t& k,
                          bool& inTag) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3 ? RemoveTagsSsse3(s, i, end, d, k, inTag)
                 : RemoveTagsScalar(s, i, end, d, k, inTag);
}
#else
std::size_t RemoveTagsRun(const char* s, std::size_t i, std::size_t end, char* d, std::size_t& k,
                          bool& inTag) {
    return RemoveTagsScalar(s, i, end, d, k, inTag);
}
#endif

// One piece of UnixToDos, written at d; returns the end of what it wrote, at most twice the
// piece. afterCr tells whether the byte before the piece was a CR, whose LF is then written
// already, and is updated for the next piece. at(i) hears of the position after each line end.
template <class At>
char* UnixToDosPiece(const char* s, std::size_t n, char* d, bool& afterCr, At at) {
    if (n == 0) return d;
    std::size_t i = afterCr && s[0] == '\n' ? 1 : 0;
    std::size_t cr = Next(s, n, '\r', i);
    std::size_t lf = Next(s, n, '\n', i);
    for (;;) {
        const std::size_t j = std::min(cr, lf);
        std::memcpy(d, s + i, j - i);
        d += j - i;
        if (j == n) break;
        // CR LF, a lone CR and a lone LF all come out as CR LF.
        d[0] = '\r';
        d[1] = '\n';
        d += 2;
        i = j + 1;
        if (s[j] == '\r') {
            if (i < n && s[i] == '\n') {
                ++i;
                lf = Next(s, n, '\n', i);
            }
            cr = Next(s, n, '\r', i);
        } else {
            lf = Next(s, n, '\n', i);
        }
        at(i);
    }
    afterCr = s[n - 1] == '\r';
    return d;
}

}  // namespace

std::string RemoveTags(std::string_view text, ProgressWindow* progress) {
    const std::size_t n = text.size();
    Frame frame(progress, kRmvHtmlTitle, n);
    std::string out;
    if (n == 0) return out;
    ReserveOutput(out, n + 16);
    out.resize(n + 16);  // the block loop stores eight bytes at a time past what it keeps
    const char* s = text.data();
    char* d = out.data();
    std::size_t k = 0;
    bool inTag = false;
    constexpr std::size_t kBlock = 1 << 16;
    for (std::size_t i = 0; i < n;) {
        const std::size_t end = std::min(n, i + kBlock);
        i = RemoveTagsRun(s, i, end, d, k, inTag);
        frame.At(i);
    }
    out.resize(k);
    return out;
}

std::size_t RemoveTagsLength(std::string_view text) {
    std::size_t k = 0;
    bool inTag = false;
    for (const char c : text) {
        const bool open = c == '<';
        k += std::size_t(!inTag & !open);
        inTag = inTag ? c != '>' : open;
    }
    return k;
}

std::string UnixToDos(std::string_view text, ProgressWindow* progress) {
    std::string out;
    const std::size_t m = tessary::DosLength(text);
    ReserveOutput(out, m);
    out.resize(m);
    UnixToDosInto(text, out.data(), progress);
    return out;
}

void UnixToDosInto(std::string_view text, char* out, ProgressWindow* progress) {
    Frame frame(progress, kUnxToDosTitle, text.size());
    bool afterCr = false;
    UnixToDosPiece(text.data(), text.size(), out, afterCr, [&](std::size_t i) { frame.At(i); });
}

void UnixToDosStream(std::size_t n, const PieceReader& read, const PieceWriter& write,
                     ProgressWindow* progress) {
    Frame frame(progress, kUnxToDosTitle, n);
    // Small enough to stay in the cache, large enough that the calls cost nothing.
    const std::size_t piece = std::min(std::size_t(1) << 20, std::max<std::size_t>(n, 1));
    const std::unique_ptr<char[]> in(new char[piece]), out(new char[2 * piece]);
    bool afterCr = false;
    for (std::size_t done = 0; done < n;) {
        const std::size_t got = read(in.get(), std::min(piece, n - done));
        if (got == 0 || got > piece)
            throw QuorlinError(QuorlinError::Kind::File, "the text ended before its length");
        char* end = UnixToDosPiece(in.get(), got, out.get(), afterCr,
                                   [&](std::size_t i) { frame.At(done + i); });
        write(std::string_view(out.get(), std::size_t(end - out.get())));
        done += got;
        frame.At(done);
    }
}

std::string AddAfterEveryLineEnd(std::string_view text, std::string_view addText,
                                 ProgressWindow* progress) {
    const std::size_t n = text.size();
    Frame frame(progress, kAddToBeginningTitle, n);
    std::string out;
    if (n == 0) return out;
    // Counted first, so the output is sized once and filled by plain copies.
    const std::size_t total = AddAfterEveryLineEndSize(text, addText);
    const char* s = text.data();
    ReserveOutput(out, total);
    out.resize(total);
    char* d = out.data();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t lf = Next(s, n, '\n', i);
        if (lf == n) {
            std::memcpy(d, s + i, n - i);
            d += n - i;
            break;
        }
        std::memcpy(d, s + i, lf + 1 - i);
        d += lf + 1 - i;
        // Only an LF behind a CR starts a line; a lone LF is an ordinary character here.
        if (lf > 0 && s[lf - 1] == '\r') {
            std::memcpy(d, addText.data(), addText.size());
            d += addText.size();
        }
        i = lf + 1;
        frame.At(i);
    }
    return out;
}

std::size_t AddAfterEveryLineEndSize(std::string_view text, std::string_view addText) {
    const std::size_t n = text.size();
    const char* s = text.data();
    std::size_t lineEnds = 0;
    for (std::size_t lf = Next(s, n, '\n', 0); lf < n; lf = Next(s, n, '\n', lf + 1))
        lineEnds += std::size_t(lf > 0 && s[lf - 1] == '\r');
    // Saturates rather than wraps: such a text is refused for its size, not mis-sized.
    std::size_t added = 0;
    if (__builtin_mul_overflow(lineEnds, addText.size(), &added) || added > SIZE_MAX - n)
        return SIZE_MAX;
    return n + added;
}

}  // namespace quorlin
