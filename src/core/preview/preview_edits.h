#pragma once
// The edits made since the page was last given the text, so that a place in the page (known by
// its offset in the text it was given) and a place in the editor's text can be told from each
// other until the next render.
#include <cstddef>
#include <vector>

#include "core/seams/text_target.h"

namespace tessary::preview {

class EditTrail {
public:
    // The page now shows the editor's text as it is.
    void Rendered() {
        edits_.clear();
        lost_ = false;
    }
    void Inserted(Pos at, Pos length) { Add({at, 0, length}); }
    void Deleted(Pos at, Pos length) { Add({at, length, 0}); }
    // Too many edits to follow (a long stretch of typing with the pane unable to render):
    // nothing maps until the next render.
    bool Lost() const { return lost_; }

    // A place in the editor's text, in the text the page was given; a place inside text typed
    // since then is the place the typing began.
    Pos ToShown(Pos current) const;
    // A place in the text the page was given, in the editor's text; a place inside text deleted
    // since then is where the deletion was.
    Pos ToCurrent(Pos shown) const;

    static constexpr std::size_t kMostEdits = 100000;

private:
    struct Edit {
        Pos at, removed, inserted;
    };
    void Add(Edit e) {
        if (lost_) return;
        if (edits_.size() >= kMostEdits) {
            lost_ = true;
            edits_.clear();
            return;
        }
        // Typing goes on where it stopped: one edit grows instead of a new one each key.
        if (!edits_.empty() && e.removed == 0 && edits_.back().removed == 0 &&
            edits_.back().at + edits_.back().inserted == e.at) {
            edits_.back().inserted += e.inserted;
            return;
        }
        edits_.push_back(e);
    }
    std::vector<Edit> edits_;
    bool lost_ = false;
};

}  // namespace tessary::preview
