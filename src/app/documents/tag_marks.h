#pragma once
// Matching tags in a document window: the tag the caret stands in and its partner are marked with
// an indicator; Edit › Go To Matching Tag and Select Element; and the completion lists, after
// "</" the element to close first, after "<" the element names and in a tag attribute names.
#include <QObject>
#include <cstdint>
#include <string>
#include <utility>

#include "core/documents/tag_matching.h"

class QsciScintilla;

namespace tessary::app {

class TagMarks : public QObject {
public:
    static constexpr int kIndicator = 20;  // clear of Check HTML's

    explicit TagMarks(QsciScintilla& sci);
    void SetMarking(bool on);
    void SetLists(bool closeTag, bool elements, bool attributes);

    // The tags around `at` as read now, within `reach` on either side.
    tags::TagPairs Read(Pos at, Pos reach = tags::kReach) const;
    // Read, near first and further only where the caret's tag may have its partner further.
    tags::TagPairs ReadForCaretTag(Pos at) const;
    // Edit › Go To Matching Tag: false when the caret is in no tag with a partner within reach.
    bool GoToPartner();
    // Edit › Select Element: false when no element lies around the selection within reach.
    bool SelectElement();
    // The marked ranges (tests).
    std::vector<tags::Range> Marked() const { return marked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Marks the caret's tag and its partner; drawn at once unless a paint is drawing them.
    void Mark(bool drawNow = true);
    void Clear();
    void Show(const std::vector<tags::Range>& wanted, bool drawNow);
    void MoveMarks(Pos at, Pos length, bool insert);
    void CharAdded(int ch);
    void ShowList(int id, const std::vector<std::string>& names, const std::string& first);
    void Chosen(const char* text, int id);
    void ApplyPalette();
    // The window of text read for `at` within `reach`, and a copy of a part of the text.
    std::pair<Pos, Pos> Bounds(Pos at, Pos reach) const;
    std::string Copy(Pos from, Pos to) const;
    // The colours know the state of HTML at each line's start.
    bool StatesFromColours() const;

    QsciScintilla& sci_;
    bool marking_ = true;
    bool closeTag_ = true, elements_ = false, attributes_ = false;
    std::vector<tags::Range> marked_;
    Pos listStart_ = -1;  // where the shown list's word begins
    bool markDue_ = false;
    long viewTop_ = -1, viewX_ = -1;  // the view's place at the last paint
    std::uint64_t edits_ = 0;
    // The tag the caret stood in when the marks were last read.
    struct {
        Pos start = -1, end = -1;
        std::uint64_t edits = 0;
        bool coloured = false;
    } caretTag_;
};

}  // namespace tessary::app
