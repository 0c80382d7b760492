/*
 * Translates the pane's choices to and from text in the settings store, which is read afresh on
 * each query, so no copy here can go stale. Numbers and sides are checked on reading, because the
 * stored text may hold anything. The network and script permissions share Listed and SetListed,
 * each with its own settings key and its own in-memory set. The set covers every document for the
 * length of the run; the stored list only those with a path that fits on one line.
 */
#include "core/preview/preview_choices.h"

#include <algorithm>
#include <vector>

#include "core/documents/document.h"

namespace tessary::preview {
namespace {

constexpr char kNetworkKey[] = "NetworkAllowed";
constexpr char kScriptsKey[] = "ScriptsAllowed";

// One path a line: a path holds no line feed that a user could type in a file dialog, and one
// that does is not remembered.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < s.size()) {
        std::size_t nl = s.find('\n', from);
        if (nl == std::string::npos) nl = s.size();
        // Blank lines are dropped. A last line without a line feed still counts, as nl was set to
        // the end of the string.
        if (nl > from) out.push_back(s.substr(from, nl - from));
        from = nl + 1;
    }
    return out;
}

int Number(const std::optional<std::string>& s, int fallback, int least, int most) {
    // Nine digits at most keep std::stoi from overflowing an int. A sign or a space fails the
    // digit test, so "-5" gives the fallback, while a valid number out of range is clamped: a live
    // limit of "2000" becomes 1024.
    if (!s || s->empty() || s->size() > 9 ||
        !std::all_of(s->begin(), s->end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fallback;
    return std::clamp(std::stoi(*s), least, most);
}

}  // namespace

PaneChoices PreviewChoices::Pane() const {
    PaneChoices c;
    c.Shown = settings_.Get(kSection, "Shown").value_or("0") == "1";
    const std::string side = settings_.Get(kSection, "Side").value_or("right");
    // An unknown word falls through to the right side, the same as a missing entry.
    c.Side = side == "left"     ? DockSide::Left
             : side == "bottom" ? DockSide::Bottom
                                : DockSide::Right;
    c.Size = Number(settings_.Get(kSection, "Size"), 0, 0, 100000);
    c.LiveLimitMb =
        Number(settings_.Get(kSection, "LiveLimitMB"), kDefaultLiveLimitMb, 1, kMostLiveLimitMb);
    return c;
}

void PreviewChoices::SetPane(const PaneChoices& c) {
    settings_.Set(kSection, "Shown", c.Shown ? "1" : "0");
    settings_.Set(kSection, "Side",
                  c.Side == DockSide::Left     ? "left"
                  : c.Side == DockSide::Bottom ? "bottom"
                                               : "right");
    settings_.Set(kSection, "Size", std::to_string(std::max(0, c.Size)));
    settings_.Set(kSection, "LiveLimitMB",
                  std::to_string(std::clamp(c.LiveLimitMb, 1, kMostLiveLimitMb)));
}

bool PreviewChoices::Listed(const char* key, const std::set<std::string>& run,
                            const std::string& d) const {
    // Untitled captions and paths with a line feed are never stored, so for them only the run's
    // set can answer.
    if (!IsUntitledCaption(d) && d.find('\n') == std::string::npos) {
        const std::vector<std::string> kept = Lines(settings_.Get(kSection, key).value_or(""));
        if (std::find(kept.begin(), kept.end(), d) != kept.end()) return true;
    }
    return run.count(d) != 0;
}

void PreviewChoices::SetListed(const char* key, std::set<std::string>& run, const std::string& d,
                               bool on) {
    // The set is updated before the early return below, so that a document that cannot be stored
    // still has its choice for this run.
    if (on)
        run.insert(d);
    else
        run.erase(d);
    if (IsUntitledCaption(d) || d.find('\n') != std::string::npos) return;
    std::vector<std::string> kept = Lines(settings_.Get(kSection, key).value_or(""));
    // Removing the path first prevents duplicates and, when it is added again, moves it to the end
    // as the newest. It also does the whole work of switching a permission off.
    kept.erase(std::remove(kept.begin(), kept.end(), d), kept.end());
    if (on) kept.push_back(d);
    // The oldest entries stand at the front: with 201 paths and a limit of 200, the first one
    // goes.
    if (kept.size() > kMostDocuments)
        kept.erase(kept.begin(), kept.begin() + std::ptrdiff_t(kept.size() - kMostDocuments));
    std::string joined;
    for (const std::string& k : kept) joined += k + "\n";
    settings_.Set(kSection, key, joined);
}

bool PreviewChoices::NetworkAllowed(const std::string& d) const {
    return Listed(kNetworkKey, runNetwork_, d);
}
void PreviewChoices::SetNetworkAllowed(const std::string& d, bool on) {
    SetListed(kNetworkKey, runNetwork_, d, on);
}
bool PreviewChoices::ScriptsAllowed(const std::string& d) const {
    return Listed(kScriptsKey, runScripts_, d);
}
void PreviewChoices::SetScriptsAllowed(const std::string& d, bool on) {
    SetListed(kScriptsKey, runScripts_, d, on);
}

}  // namespace tessary::preview
