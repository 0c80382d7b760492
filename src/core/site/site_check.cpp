#include "core/site/site_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "common/ascii.h"
#include "core/analysis/html_check.h"
#include "core/analysis/link_check.h"

namespace tessary::site {
namespace {

using analysis::CheckRow;
using analysis::CheckSeverity;
using analysis::LinkTarget;

std::uint64_t Hash(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

bool NeedsAnchor(const analysis::LinkResolver::View& r) {
    // A browser scrolls to the top for "top" without such an anchor.
    return r.HasFragment && !r.Fragment.empty() && !EqualsIgnoringCase(r.Fragment, "top");
}

bool IsWithin(std::string_view path, const std::string& folder) {
    if (folder == "/") return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::size_t(Hash(s)); }
};

// The name of a fragment in 32 bits, to tell quickly which references may ask for one that is
// missing.
std::uint32_t NameHash(std::uint64_t hash) {
    return std::uint32_t(hash ^ (hash >> 32));
}
std::uint32_t NameHash(std::string_view name) {
    return NameHash(Hash(name));
}

// Two bits of 64 for a name, for a filter of the names a page asks for or is asked for: no bit
// missing where a name is, few set where it is not.
std::uint64_t NameBits(std::uint32_t name) {
    return (std::uint64_t(1) << (name & 63)) | (std::uint64_t(1) << ((name >> 6) & 63));
}

// The fragments that references ask of each target, as one 64-bit hash of target and name, so the
// check holds what is referenced (a site of 2 million references asks some 100,000 distinct
// ones), never every anchor of every page. Filled while the pages are read, then frozen: marking
// which ones their targets define takes no lock.
class FragmentSet {
public:
    struct Ask {
        std::uint64_t Key;
        std::uint32_t Name;
    };
    // nameHash: Hash of the fragment.
    static std::uint64_t Key(std::uint32_t target, std::uint64_t nameHash) {
        std::uint64_t h = nameHash ^ (std::uint64_t(target) * 0x9E3779B97F4A7C15ull);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h &= ~kDefined;
        return h ? h : 1;
    }
    // The fragments a thread has asked for, grouped so that each part of the set is locked once
    // for many of them.
    void Add(std::vector<Ask>& asks) {
        std::sort(asks.begin(), asks.end(),
                  [](const Ask& a, const Ask& b) { return a.Key < b.Key; });
        for (std::size_t i = 0; i < asks.size();) {
            const std::size_t shard = ShardOf(asks[i].Key);
            Shard& s = shards_[shard];
            const std::lock_guard hold(s.lock);
            for (; i < asks.size() && ShardOf(asks[i].Key) == shard; ++i)
                if (i == 0 || asks[i].Key != asks[i - 1].Key) Insert(s, asks[i]);
        }
        asks.clear();
    }
    // Only once every Add is done.
    void Define(std::uint64_t key) {
        if (std::atomic<std::uint64_t>* slot = Find(key).first)
            slot->fetch_or(kDefined, std::memory_order_relaxed);
    }
    bool Defined(std::uint64_t key) const {
        const std::atomic<std::uint64_t>* slot = Find(key).first;
        return !slot || (slot->load(std::memory_order_relaxed) & kDefined);
    }
    // The names of the fragments no target defines, sorted.
    std::vector<std::uint32_t> UndefinedNames() const {
        std::vector<std::uint32_t> out;
        for (const Shard& s : shards_)
            for (std::size_t i = 0; i < s.size; ++i) {
                const std::uint64_t k = s.slots[i].load(std::memory_order_relaxed);
                if (k != 0 && !(k & kDefined)) out.push_back(s.names[i]);
            }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    static constexpr std::uint64_t kDefined = 1ull << 63;
    // Keys sort by shard, so a sorted batch takes each lock once.
    static constexpr int kShardBits = 4;
    struct Shard {
        std::mutex lock;
        std::unique_ptr<std::atomic<std::uint64_t>[]> slots;
        std::unique_ptr<std::uint32_t[]> names;
        std::size_t size = 0, used = 0;
    };
    static std::size_t ShardOf(std::uint64_t key) { return std::size_t(key >> (63 - kShardBits)); }
    static void Place(std::atomic<std::uint64_t>* slots, std::uint32_t* names, std::size_t size,
                      std::uint64_t key, std::uint32_t name) {
        std::size_t at = key & (size - 1);
        while (slots[at].load(std::memory_order_relaxed) != 0) at = (at + 1) & (size - 1);
        slots[at].store(key, std::memory_order_relaxed);
        names[at] = name;
    }
    static void Insert(Shard& s, const Ask& ask) {
        // Up to four fifths full: a probe stays short, and few slots stand empty.
        if ((s.used + 1) * 5 > s.size * 4) {
            const std::size_t size = s.size ? s.size * 2 : 64;
            auto slots = std::make_unique<std::atomic<std::uint64_t>[]>(size);
            auto names = std::make_unique<std::uint32_t[]>(size);
            for (std::size_t i = 0; i < size; ++i) slots[i].store(0, std::memory_order_relaxed);
            for (std::size_t i = 0; i < s.size; ++i)
                if (const std::uint64_t k = s.slots[i].load(std::memory_order_relaxed))
                    Place(slots.get(), names.get(), size, k, s.names[i]);
            s.slots = std::move(slots);
            s.names = std::move(names);
            s.size = size;
        }
        const std::size_t mask = s.size - 1;
        for (std::size_t at = ask.Key & mask;; at = (at + 1) & mask) {
            const std::uint64_t k = s.slots[at].load(std::memory_order_relaxed);
            if (k == ask.Key) return;
            if (k == 0) {
                s.slots[at].store(ask.Key, std::memory_order_relaxed);
                s.names[at] = ask.Name;
                ++s.used;
                return;
            }
        }
    }
    std::pair<std::atomic<std::uint64_t>*, std::size_t> Find(std::uint64_t key) const {
        const Shard& s = shards_[ShardOf(key)];
        if (s.size == 0) return {nullptr, 0};
        const std::size_t mask = s.size - 1;
        for (std::size_t at = key & mask;; at = (at + 1) & mask) {
            const std::uint64_t k = s.slots[at].load(std::memory_order_relaxed);
            if (k == 0) return {nullptr, 0};
            if ((k & ~kDefined) == key) return {&s.slots[at], at};
        }
    }
    Shard shards_[std::size_t(1) << kShardBits];
};

// The files that references reach outside the site's own files (images, pages not in the
// project), each looked up once.
class OtherFiles {
public:
    struct Found {
        std::uint32_t Index = 0;
        bool Exists = false;
        bool Asked = false;  // a reference asks for one of its anchors
    };
    explicit OtherFiles(const SiteTexts& texts) : texts_(texts) {}
    Found Look(std::string_view path, bool asking) {
        Shard& s = shards_[Hash(path) % kShards];
        const std::lock_guard hold(s.lock);
        auto it = s.files.find(path);
        if (it == s.files.end()) {
            std::string key(path);
            struct stat st {};
            Found f;
            f.Exists = texts_.IsOpen(key) || ::stat(key.c_str(), &st) == 0;
            {
                const std::lock_guard all(listLock_);
                f.Index = std::uint32_t(paths_.size());
                paths_.push_back(key);
            }
            it = s.files.emplace(std::move(key), f).first;
        }
        if (asking && it->second.Exists) it->second.Asked = true;
        return it->second;
    }
    // Once every Look is done: the files whose anchors are asked for.
    std::vector<std::uint32_t> Asked() const {
        std::vector<std::uint32_t> out;
        for (const Shard& s : shards_)
            for (const auto& [path, f] : s.files)
                if (f.Asked) out.push_back(f.Index);
        return out;
    }
    const std::string& Path(std::size_t index) const { return paths_[index]; }

private:
    static constexpr std::size_t kShards = 64;
    struct Shard {
        std::mutex lock;
        std::unordered_map<std::string, Found, StringHash, std::equal_to<>> files;
    };
    const SiteTexts& texts_;
    Shard shards_[kShards];
    std::mutex listLock_;
    std::deque<std::string> paths_;
};

CheckRow MakeRow(Pos offset, std::string_view value, CheckSeverity severity, const char* kind,
                 std::string message) {
    CheckRow r;
    r.Offset = offset;
    r.Length = Pos(value.size());
    r.Severity = severity;
    r.Kind = kind;
    r.Message = std::move(message);
    return r;
}

CheckRow FileRow(CheckSeverity severity, const char* kind, std::string message, Pos line = 1) {
    CheckRow r;
    r.Line = line;
    r.Column = 1;
    r.Severity = severity;
    r.Kind = kind;
    r.Message = std::move(message);
    return r;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What is known of each file of the site, a few bits each.
enum FileFlag : std::uint8_t {
    kRead = 1,    // read as a page
    kLinked = 2,  // another page links to it
    kAsked = 4,   // a reference asks for one of its anchors
    kAsking = 8,  // it asks for an anchor: read again when some anchor is missing
};

struct Counts {
    std::size_t References = 0, External = 0, Missing = 0, Outside = 0, Structure = 0, Anchors = 0,
                Pages = 0;
    void Add(const Counts& c) {
        References += c.References;
        External += c.External;
        Missing += c.Missing;
        Outside += c.Outside;
        Structure += c.Structure;
        Anchors += c.Anchors;
        Pages += c.Pages;
    }
};

// The check goes over the pages up to three times, keeping only what references ask for: the
// first reads every page, makes the rows that page alone decides and notes the fragments asked
// of each target; the second marks those the targets define; a third, only when one is missing,
// reads the pages that ask again for the places of the missing ones.
class Checker {
public:
    Checker(const SiteModel& site, const SiteTexts& texts, const SiteCheckOptions& options)
        : site_(site),
          texts_(texts),
          options_(options),
          others_(texts),
          flags_(std::make_unique<std::atomic<std::uint8_t>[]>(site.Files.size())),
          askedOf_(std::make_unique<std::atomic<std::uint64_t>[]>(site.Files.size())),
          askedBy_(std::make_unique<std::uint64_t[]>(site.Files.size())),
          asks_(ParallelThreads(site.Files.size())),
          buffers_(ParallelThreads(SIZE_MAX)) {
        for (std::size_t i = 0; i < site.Files.size(); ++i) {
            flags_[i].store(0, std::memory_order_relaxed);
            askedOf_[i].store(0, std::memory_order_relaxed);
            askedBy_[i] = 0;
        }
    }

    void ReadPage(std::size_t i, std::size_t thread) {
        const SiteFile& file = site_.Files[i];
        if (!file.Exists || !file.IsHtml) return;
        const SiteTexts::View text = texts_.Read(file.Path, buffers_[thread]);
        if (!text.Ok) {
            Keep(i, {FileRow(CheckSeverity::Error, kUnreadable,
                             "The file cannot be read: " + text.Error)});
            return;
        }
        Set(i, kRead);
        PageVisitor visit(*this, i, PageVisitor::Pass::Read, &asks_[thread]);
        analysis::ScanReferences(text.Bytes, visit);
        if (asks_[thread].size() >= 1024) fragments_.Add(asks_[thread]);
        visit.counts.Pages = 1;
        analysis::PlaceRows(text.Bytes, visit.rows);
        if (options_.Structure) {
            analysis::HtmlCheckOptions html;
            html.Encoding = text.Encoding;
            analysis::CheckReport structure = analysis::CheckHtml(text.Bytes, html);
            visit.counts.Structure = structure.Rows.size();
            for (CheckRow& r : structure.Rows) visit.rows.push_back(std::move(r));
        }
        Add(visit.counts);
        if (!visit.rows.empty()) Keep(i, std::move(visit.rows));
    }

    // Where the anchors asked for are marked, once every page is read: the site's files, then
    // the others asked of.
    std::size_t Targets() {
        for (std::vector<FragmentSet::Ask>& asks : asks_) {
            fragments_.Add(asks);
            asks.shrink_to_fit();
        }
        asked_ = others_.Asked();
        return site_.Files.size() + asked_.size();
    }
    // The anchors of the i-th target that references ask for.
    void MarkAnchors(std::size_t i, std::size_t thread) {
        std::uint32_t target = 0;
        std::string path;
        if (i < site_.Files.size()) {
            // A page that was not read (cancelled, unreadable, not HTML) is not judged.
            const std::uint8_t f = flags_[i].load(std::memory_order_relaxed);
            if (!(f & kAsked) || !(f & kRead)) return;
            target = std::uint32_t(i);
            path = site_.Files[i].Path;
        } else {
            const std::uint32_t other = asked_[i - site_.Files.size()];
            target = std::uint32_t(site_.Files.size() + other);
            path = others_.Path(other);
        }
        AnchorVisitor visit(fragments_, target,
                            i < site_.Files.size() ? askedOf_[i].load(std::memory_order_relaxed)
                                                   : ~std::uint64_t(0));
        // A page that cannot be read defines nothing.
        const SiteTexts::View text = texts_.Read(path, buffers_[thread]);
        if (text.Ok) analysis::ScanReferences(text.Bytes, visit);
    }

    // The rows of the references of page i whose anchors are missing.
    void FindMissingAnchors(std::size_t i, std::size_t thread) {
        const std::uint8_t f = flags_[i].load(std::memory_order_relaxed);
        if (!(f & kAsking) || !(f & kRead)) return;
        if (!undefinedBits_.empty() &&
            std::none_of(undefinedBits_.begin(), undefinedBits_.end(),
                         [&](std::uint64_t bits) { return (askedBy_[i] & bits) == bits; }))
            return;
        const SiteTexts::View text = texts_.Read(site_.Files[i].Path, buffers_[thread]);
        PageVisitor visit(*this, i, PageVisitor::Pass::Anchors, nullptr);
        analysis::ScanReferences(text.Bytes, visit);
        if (visit.rows.empty()) return;
        analysis::PlaceRows(text.Bytes, visit.rows);
        Add(visit.counts);
        Keep(i, std::move(visit.rows));
    }

    // Whether some fragment asked for is missing: the pages that ask are read again only then.
    bool SomeUndefined() {
        undefined_ = fragments_.UndefinedNames();
        // For a few missing names, only the pages that may ask for one are read again.
        if (undefined_.size() <= 64)
            for (const std::uint32_t name : undefined_) undefinedBits_.push_back(NameBits(name));
        return !undefined_.empty();
    }

    SiteReport Finish(bool cancelled) {
        SiteReport report;
        report.Cancelled = cancelled;
        SiteFileRows project;
        project.Path = site_.ProjectFile;
        project.Display = RelativeTo(site_.ProjectFile, site_.Folder);
        project.Listed = true;
        std::size_t entries = 0, orphans = 0;
        for (std::size_t i = 0; i < site_.Files.size(); ++i) {
            const SiteFile& f = site_.Files[i];
            if (!f.Exists && f.ProjectLine > 0) {
                ++entries;
                project.Rows.push_back(FileRow(
                    CheckSeverity::Error, kMissingEntry,
                    "Missing file: " + f.Display + " (listed in the project)", f.ProjectLine));
            }
        }
        if (!project.Rows.empty()) report.Files.push_back(std::move(project));
        const std::string start = options_.StartPage.empty()
                                      ? std::string()
                                      : AbsolutePath(options_.StartPage, site_.Folder);
        for (std::size_t i = 0; i < site_.Files.size(); ++i) {
            const SiteFile& f = site_.Files[i];
            SiteFileRows rows;
            rows.File = i;
            rows.Path = f.Path;
            rows.Display = f.Display;
            rows.Listed = f.ProjectLine > 0;
            if (const auto kept = rows_.find(i); kept != rows_.end()) {
                rows.Rows = std::move(kept->second);
                rows_.erase(kept);
            }
            const bool exempt = f.ProjectLine == 1 || f.Path == start;
            if (!cancelled && f.Exists && !exempt &&
                !(flags_[i].load(std::memory_order_relaxed) & kLinked)) {
                ++orphans;
                rows.Rows.push_back(
                    FileRow(CheckSeverity::Warning, kOrphan, "No other page links to this file"));
            }
            std::stable_sort(rows.Rows.begin(), rows.Rows.end(),
                             [](const CheckRow& a, const CheckRow& b) {
                                 return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
                             });
            if (!rows.Rows.empty()) report.Files.push_back(std::move(rows));
        }
        for (const SiteFileRows& f : report.Files)
            for (const CheckRow& r : f.Rows)
                (r.Severity == CheckSeverity::Error     ? report.Errors
                 : r.Severity == CheckSeverity::Warning ? report.Warnings
                                                        : report.Notes)++;
        report.Pages = counts_.Pages;
        report.References = counts_.References;
        report.Summary =
            std::string(cancelled ? "Check Site was cancelled: " : "Check Site: ") +
            Plural(report.Pages, "page", "pages") + ", " +
            Plural(report.References, "reference", "references") + ": " +
            Plural(counts_.Missing + entries, "missing file", "missing files") + ", " +
            Plural(counts_.Anchors, "missing anchor", "missing anchors") + ", " +
            std::to_string(counts_.Outside) + " outside the site's folder or absolute, " +
            Plural(orphans, "orphan", "orphans") + ", " +
            (options_.Structure
                 ? Plural(counts_.Structure, "structure problem", "structure problems") + ", "
                 : std::string()) +
            std::to_string(counts_.External) + " external (not checked); " +
            Plural(report.Errors, "error", "errors") + ", " +
            Plural(report.Warnings, "warning", "warnings") + ".";
        return report;
    }

private:
    // One page's references, the same way in the first pass and in the third, so the two agree on
    // which references ask for an anchor.
    class PageVisitor final : public analysis::ReferenceVisitor {
    public:
        enum class Pass { Read, Anchors };
        PageVisitor(Checker& c, std::size_t page, Pass pass, std::vector<FragmentSet::Ask>* asks)
            : c_(c),
              page_(page),
              pass_(pass),
              asks_(asks),
              file_(c.site_.Files[page]),
              folder_(FolderOf(file_.Path)) {}
        std::vector<CheckRow> rows;
        Counts counts;

        void Anchor(std::string_view) override {}
        void Reference(Pos offset, std::string_view attribute, std::string_view value) override {
            const bool reading = pass_ == Pass::Read;
            counts.References += reading;
            if (!reading && !MayAskMissing(value)) return;
            const analysis::LinkResolver::View& link = resolver_.Resolve(value, folder_);
            switch (link.Target) {
                case LinkTarget::None:
                    return;
                case LinkTarget::External:
                    counts.External += reading;
                    return;
                default:
                    break;
            }
            if (link.Path.empty() && !link.SameDocument) {
                if (reading) Absolute(offset, value);
                return;
            }
            // The page's own path is found at its own index: one lookup tells both.
            const std::size_t target = link.SameDocument ? page_ : c_.site_.Find(link.Path);
            if (target == page_) {
                if (NeedsAnchor(link)) Ask(offset, value, link, std::uint32_t(page_));
                return;
            }
            std::uint32_t id = 0;
            bool exists = false;
            if (target != std::string::npos) {
                id = std::uint32_t(target);
                exists = c_.site_.Files[target].Exists;
            } else {
                const OtherFiles::Found other =
                    c_.others_.Look(link.Path, NeedsAnchor(link) && IsHtmlName(link.Path));
                id = std::uint32_t(c_.site_.Files.size() + other.Index);
                exists = other.Exists;
            }
            if (!exists) {
                if (!reading) return;
                ++counts.Missing;
                rows.push_back(MakeRow(offset, value, CheckSeverity::Error, kMissingFile,
                                       "Missing file: " + RelativeTo(link.Path, c_.site_.Folder) +
                                           " (" + std::string(attribute) + "=\"" +
                                           std::string(value) + "\")"));
                return;
            }
            if (reading) {
                if (target != std::string::npos) {
                    c_.Set(target, kLinked);
                } else {
                    // A link to a folder is a link to the page a server shows for it.
                    for (const char* index : {"/index.html", "/index.htm"}) {
                        folderIndex_.assign(link.Path);
                        folderIndex_ += index;
                        if (const std::size_t p = c_.site_.Find(folderIndex_);
                            p != std::string::npos)
                            c_.Set(p, kLinked);
                    }
                }
            }
            // A file that is not a page has no anchors to judge.
            const bool judged =
                target != std::string::npos ? c_.site_.Files[target].IsHtml : IsHtmlName(link.Path);
            const bool absolute = link.Target == LinkTarget::Absolute;
            const bool outside = !absolute && !IsWithin(link.Path, c_.site_.Folder);
            if (judged && NeedsAnchor(link)) Ask(offset, value, link, id);
            if (!reading) return;
            if (absolute) {
                Absolute(offset, value);
            } else if (outside) {
                ++counts.Outside;
                rows.push_back(
                    MakeRow(offset, value, CheckSeverity::Warning, kOutsideSite,
                            "Outside the site's folder, which breaks when the site is published: " +
                                std::string(value)));
            }
        }

    private:
        void Absolute(Pos offset, std::string_view value) {
            ++counts.Outside;
            rows.push_back(
                MakeRow(offset, value, CheckSeverity::Warning, kAbsolutePath,
                        "Absolute local path, which breaks when the site is published: " +
                            std::string(value)));
        }
        void Ask(Pos offset, std::string_view value, const analysis::LinkResolver::View& link,
                 std::uint32_t target) {
            const std::uint64_t hash = Hash(link.Fragment);
            const std::uint64_t key = FragmentSet::Key(target, hash);
            if (pass_ == Pass::Read) {
                const std::uint32_t name = NameHash(hash);
                const std::uint64_t bits = NameBits(name);
                asks_->push_back({key, name});
                c_.Set(page_, kAsking);
                c_.askedBy_[page_] |= bits;  // only this page's thread writes it
                if (target < c_.site_.Files.size()) {
                    c_.Set(target, kAsked);
                    std::atomic<std::uint64_t>& of = c_.askedOf_[target];
                    if ((of.load(std::memory_order_relaxed) & bits) != bits)
                        of.fetch_or(bits, std::memory_order_relaxed);
                }
                return;
            }
            if (c_.fragments_.Defined(key)) return;
            // Not judged: the page was not read.
            if (target < c_.site_.Files.size() &&
                !(c_.flags_[target].load(std::memory_order_relaxed) & kRead))
                return;
            ++counts.Anchors;
            const bool own = link.SameDocument || link.Path == file_.Path;
            rows.push_back(MakeRow(
                offset, value, CheckSeverity::Error, kMissingAnchor,
                "No anchor named \"" + std::string(link.Fragment) + "\" in " +
                    (own ? std::string("this page") : RelativeTo(link.Path, c_.site_.Folder))));
        }

        // Whether a value may ask for a fragment that is missing somewhere: most values are plain
        // and ask for none of the few missing names, and are passed over without resolving.
        bool MayAskMissing(std::string_view value) const {
            // Character references (one may spell "#"), escapes and blanks change the fragment
            // once resolved: such a value is resolved.
            for (const char c : value)
                if (c == '&' || c == '%' || static_cast<unsigned char>(c) <= ' ') return true;
            const std::size_t hash = value.find('#');
            return hash != std::string_view::npos &&
                   std::binary_search(c_.undefined_.begin(), c_.undefined_.end(),
                                      NameHash(value.substr(hash + 1)));
        }

        Checker& c_;
        const std::size_t page_;
        const Pass pass_;
        std::vector<FragmentSet::Ask>* const asks_;
        const SiteFile& file_;
        const std::string folder_;
        analysis::LinkResolver resolver_;
        std::string folderIndex_;
    };

    class AnchorVisitor final : public analysis::ReferenceVisitor {
    public:
        // names: the NameBits of every name asked of the target.
        AnchorVisitor(FragmentSet& set, std::uint32_t target, std::uint64_t names)
            : set_(set), target_(target), names_(names) {}
        void Reference(Pos, std::string_view, std::string_view) override {}
        void Anchor(std::string_view value) override {
            if (value.find('&') == std::string_view::npos) {
                Define(value);
            } else {
                Define(analysis::DecodeCharacterReferences(value));
            }
        }

    private:
        void Define(std::string_view name) {
            // Most anchors of a page are asked for by no one.
            const std::uint64_t hash = Hash(name);
            const std::uint64_t bits = NameBits(NameHash(hash));
            if ((names_ & bits) != bits) return;
            set_.Define(FragmentSet::Key(target_, hash));
        }
        FragmentSet& set_;
        const std::uint32_t target_;
        const std::uint64_t names_;
    };

    void Set(std::size_t i, std::uint8_t flag) {
        // Most pages are linked many times: a read is cheaper than a write to a shared line.
        if (!(flags_[i].load(std::memory_order_relaxed) & flag))
            flags_[i].fetch_or(flag, std::memory_order_relaxed);
    }
    void Add(const Counts& c) {
        const std::lock_guard hold(lock_);
        counts_.Add(c);
    }
    void Keep(std::size_t i, std::vector<CheckRow> rows) {
        const std::lock_guard hold(lock_);
        std::vector<CheckRow>& kept = rows_[i];
        for (CheckRow& r : rows) kept.push_back(std::move(r));
    }

    const SiteModel& site_;
    const SiteTexts& texts_;
    const SiteCheckOptions& options_;
    OtherFiles others_;
    std::vector<std::uint32_t> asked_;
    FragmentSet fragments_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> flags_;
    // Per file of the site, the NameBits of the names asked of it and of those it asks for.
    std::unique_ptr<std::atomic<std::uint64_t>[]> askedOf_;
    std::unique_ptr<std::uint64_t[]> askedBy_;
    std::vector<std::vector<FragmentSet::Ask>> asks_;  // per thread, not yet in fragments_
    std::vector<std::string> buffers_;                 // per thread, the text being read
    std::vector<std::uint32_t> undefined_;             // NameHash of the missing ones, sorted
    std::vector<std::uint64_t> undefinedBits_;         // their NameBits, when they are few
    std::mutex lock_;
    Counts counts_;
    std::map<std::size_t, std::vector<CheckRow>> rows_;  // only the files with rows
};

}  // namespace

SiteReport CheckSite(const SiteModel& site, const SiteTexts& texts, const SiteCheckOptions& options,
                     analysis::CheckProgress* progress) {
    Checker checker(site, texts, options);
    static const std::atomic<bool> never{false};
    const std::atomic<bool>* cancel = progress ? &progress->Cancel : &never;
    const std::size_t n = site.Files.size();
    // Progress counts files, once a pass; a pass that is not needed counts as done. Check HTML
    // takes a hundred times the rest of a page's first pass, and the bar moves with the time.
    const Pos first = options.Structure ? 100 : 1;
    if (progress) progress->Total.store(Pos(n) * (first + 2));
    auto step = [&](Pos k) {
        if (progress) progress->Done.fetch_add(k, std::memory_order_relaxed);
    };
    ParallelForThreads(
        n,
        [&](std::size_t i, std::size_t thread) {
            checker.ReadPage(i, thread);
            step(first);
        },
        cancel);
    // A cancelled check judges no anchor: it stops as soon as it can.
    const bool cancelled = progress && progress->Cancelled();
    if (!cancelled) {
        ParallelForThreads(
            checker.Targets(),
            [&](std::size_t t, std::size_t thread) {
                checker.MarkAnchors(t, thread);
                if (t < n) step(1);
            },
            cancel);
    }
    if (!cancelled && !(progress && progress->Cancelled()) && checker.SomeUndefined()) {
        ParallelForThreads(
            n,
            [&](std::size_t i, std::size_t thread) {
                checker.FindMissingAnchors(i, thread);
                step(1);
            },
            cancel);
    } else {
        step(Pos(n));
    }
    return checker.Finish(progress && progress->Cancelled());
}

std::string CompilerRow(const std::string& display, const analysis::CheckRow& row) {
    const char* severity = row.Severity == CheckSeverity::Error     ? "error"
                           : row.Severity == CheckSeverity::Warning ? "warning"
                                                                    : "note";
    std::string message = row.Message;
    // One row a line, whatever a message holds.
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    return display + ":" + std::to_string(row.Line) + ":" + std::to_string(row.Column) + ": " +
           severity + ": " + message;
}

}  // namespace tessary::site
