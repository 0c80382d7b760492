#pragma once
// A text with the editing control's lines (LF, CR and CR LF each end one) for the restart points,
// counting the bytes they read.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/documents/syntax_restarts.h"

namespace tessary::test {

class TextLines : public syntax::DocumentLines {
public:
    explicit TextLines(std::string text) { Set(std::move(text)); }
    void Set(std::string text) {
        text_ = std::move(text);
        starts_.assign(1, 0);
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') continue;
            if (text_[i] == '\r' || text_[i] == '\n') starts_.push_back(Pos(i + 1));
        }
    }
    long Count() const override { return long(starts_.size()); }
    Pos Start(long line) const override {
        return line < Count() ? starts_[std::size_t(line)] : Pos(text_.size());
    }
    std::string_view Text(Pos from, Pos to) const override {
        read += std::size_t(to - from);
        return std::string_view(text_).substr(std::size_t(from), std::size_t(to - from));
    }
    const std::string& text() const { return text_; }
    long LineOf(Pos at) const {
        return long(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
    }
    // A replace as the control makes it, and as the points are told of it: a delete, then an
    // insert, each at the line before its position.
    void Replace(syntax::RestartPoints& points, std::size_t at, std::size_t erase,
                 std::string_view insert) {
        const long line = LineOf(at > 0 ? Pos(at) - 1 : 0);
        for (int step = 0; step < 2; ++step) {
            if (step == 0 ? erase == 0 : insert.empty()) continue;
            std::string text = text_;
            if (step == 0)
                text.erase(at, erase);
            else
                text.insert(at, insert);
            const long count = Count();
            Set(std::move(text));
            points.Edited(line, Count() - count, LineOf(Pos(at + (step == 0 ? 0 : insert.size()))));
        }
    }
    // The state at the start of every line, styled a line at a time from the start of the text.
    std::vector<syntax::SyntaxState> StatesFromTheStart() const {
        std::vector<syntax::SyntaxState> states{syntax::kTextState};
        for (long line = 0; line + 1 < Count(); ++line)
            states.push_back(syntax::StyleLines(*this, line, line + 1, states.back(), nullptr));
        return states;
    }

    mutable std::size_t read = 0;

private:
    std::string text_;
    std::vector<Pos> starts_;
};

}  // namespace tessary::test
