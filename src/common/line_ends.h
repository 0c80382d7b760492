#pragma once
// Line ends as the editor keeps them: CR LF, a lone LF and a lone CR each end a line, and none is
// ever converted. New line ends follow the document's own kind.
#include <cstdint>
#include <string_view>

namespace tessary {

enum class LineEnd { CrLf, Lf, Cr };

constexpr std::string_view LineEndText(LineEnd e) {
    return e == LineEnd::Lf ? "\n" : e == LineEnd::Cr ? "\r" : "\r\n";
}

// Whether the text's last line is ended (by CR LF, LF or CR).
constexpr bool EndsWithLineEnd(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// How many line ends of each kind a text holds, kept edit by edit so that a big document is
// walked once, when it is loaded, and not at every key.
class LineEndCounts {
public:
    // The text `text` goes in between the characters `before` and `after` (0 at either end of
    // the whole text): a CR before an LF, split apart or joined, changes kinds.
    void Insert(char before, std::string_view text, char after);
    // The text `text`, between `before` and `after`, goes.
    void Erase(char before, std::string_view text, char after);
    // The counts of an empty text.
    void Clear() { cr_ = lf_ = pairs_ = 0; }

    std::uint64_t CrLf() const { return pairs_; }
    std::uint64_t Lf() const { return lf_ - pairs_; }
    std::uint64_t Cr() const { return cr_ - pairs_; }
    // The kind more than half the line ends are; CR LF when none is (no line ends, or mixed).
    LineEnd Dominant() const;

private:
    // CRs, LFs, and CR LF pairs among them.
    std::uint64_t cr_ = 0, lf_ = 0, pairs_ = 0;
};

}  // namespace tessary
