/*
 * Carries an offset through the edits one by one: newest first back to the page's text, oldest
 * first forward to the editor's.
 */
#include "core/preview/preview_edits.h"

namespace tessary::preview {

Pos EditTrail::ToShown(Pos p) const {
    for (auto it = edits_.rbegin(); it != edits_.rend(); ++it) {
        if (p <= it->at) continue;
        if (p < it->at + it->inserted) {
            p = it->at;
        } else {
            p += it->removed - it->inserted;
        }
    }
    return p;
}

Pos EditTrail::ToCurrent(Pos p) const {
    for (const Edit& e : edits_) {
        if (p < e.at) continue;
        // After deleting 4 at 10, offset 12 becomes 10 and offset 20 becomes 16.
        if (p < e.at + e.removed) {
            p = e.at;
        } else {
            p += e.inserted - e.removed;
        }
    }
    return p;
}

}  // namespace tessary::preview
