/*
 * Finds the references and anchors in HTML text, resolves each reference against the document's
 * folder and reports those that are missing, external, absolute or outside that folder.
 * ScanReferences walks the tags and hands what it finds to a visitor; ResolveReference turns a raw
 * attribute value into a target, a normalised path and a fragment. LinkResolver gives the same
 * answer with reused buffers for the common simple values. CheckLinks ties these together: it
 * scans the text once, resolves every value, probes each distinct path once through the
 * LinkFileSystem it is given, and reads a target file only when a fragment has to be found in it.
 * Values stay raw until they are resolved, so a row's offset and length match the text.
 */
#include "core/analysis/link_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "common/ascii.h"
#include "core/documents/text_search.h"

namespace tessary::analysis {
namespace {

// Attributes whose whole value is one URL, in lower case. "srcset" and "imagesrcset" are absent
// because they hold lists, which ScanReferences splits itself. A name of more than 15 characters
// would never match here, since ShortName turns it into "".
constexpr std::string_view kReferenceAttributes[] = {
    "href",   "src",    "background", "action", "code", "codebase", "dynsrc",
    "usemap", "lowsrc", "longdesc",   "cite",   "data", "poster",   "formaction",
};

// A name compared with a literal of known length, which the compiler compares in place: the scan
// compares every attribute of every tag.
template <std::size_t N>
bool Is(std::string_view name, const char (&literal)[N]) {
    // N counts the literal's closing zero, hence N - 1. The comparison is exact, so the name must
    // already be in lower case.
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

bool IsReferenceAttribute(std::string_view lowerName) {
    if (Is(lowerName, "href") || Is(lowerName, "src")) return true;  // nearly all of them
    // The shortest name in the table has three characters; a shorter entry would need this test
    // changed.
    if (lowerName.size() < 3) return false;
    return std::find(std::begin(kReferenceAttributes), std::end(kReferenceAttributes), lowerName) !=
           std::end(kReferenceAttributes);
}

void AppendUtf8(std::string& out, unsigned long cp) {
    // Zero, surrogates and numbers past the end of Unicode become U+FFFD, so the bytes written are
    // always valid UTF-8.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC: the top 4 bits, then 6 and 6.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes the five named references listed and numeric ones in a single pass; other names stay as
// they are written. What has been decoded is not looked at again, so "&amp;lt;" gives "&lt;" and
// not "<". Names need their semicolon and exact case.
std::string DecodeReferences(std::string_view v) {
    static const std::pair<std::string_view, char> named[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '&') {
            out += v[i];
            continue;
        }
        bool done = false;
        for (const auto& [name, c] : named) {
            if (v.substr(i + 1, name.size()) == name) {
                out += c;
                // Steps to the semicolon, which is part of `name`; the loop's own ++i then passes
                // it.
                i += name.size();
                done = true;
                break;
            }
        }
        if (done) continue;
        if (i + 2 < v.size() && v[i + 1] == '#') {
            const bool hex = v[i + 2] == 'x' || v[i + 2] == 'X';
            std::size_t j = i + (hex ? 3 : 2);
            unsigned long cp = 0;
            std::size_t digits = 0;
            // Eight digits at most keep the number within 32 bits even in hex, so it cannot
            // overflow before AppendUtf8 checks its range.
            for (; j < v.size() && digits < 8; ++j, ++digits) {
                const int d =
                    hex ? HexDigitValue(v[j]) : (v[j] >= '0' && v[j] <= '9' ? v[j] - '0' : -1);
                if (d < 0) break;
                cp = cp * (hex ? 16 : 10) + unsigned(d);
            }
            if (digits > 0) {
                AppendUtf8(out, cp);
                // The semicolon is optional after a number. In "&#65;x" j stops at 4, on the
                // semicolon, and the loop goes on at 5; in "&#65 x" j stops at 4, on the blank, so
                // i becomes 3 and the blank is kept.
                i = (j < v.size() && v[j] == ';') ? j : j - 1;
                continue;
            }
        }
        out += '&';
    }
    return out;
}

std::string PercentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A "%" without two hex digits after it is kept as text, also at the end of the value.
        // "%2F" gives 2 * 16 + 15 = 47, a slash, and "+" stays a plus.
        if (s[i] == '%' && i + 2 < s.size() && HexDigitValue(s[i + 1]) >= 0 &&
            HexDigitValue(s[i + 2]) >= 0) {
            out += char(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Collects the parts between slashes and joins them again: "/a/./b/../c/" gives "/a/c". The result
// starts with "/" and has no slash at its end except for the root itself, which IsWithin and the
// folder computation in CheckLinks depend on. A ".." at the root is dropped, and a relative path
// is treated as if it began at the root.
std::string NormaliseSlashPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    // The bound includes path.size() so that i can step past the end after the last part; substr
    // at exactly that offset is still valid and gives an empty part.
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string_view part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (std::string_view p : parts) {
        out += '/';
        out += p;
    }
    return out.empty() ? "/" : out;
}

bool IsWithin(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    // The slash after the prefix matters: "/sitemap/a" begins with "/site" but is not inside it.
    // Both arguments must be normalised.
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

// "C:", "C|" at the start of a path: a Windows drive.
bool StartsWithDrive(std::string_view p) {
    return p.size() >= 2 && IsAsciiLetter(p[0]) && (p[1] == ':' || p[1] == '|') &&
           (p.size() == 2 || p[2] == '/');
}

// The places of the URLs in a srcset value, as a browser splits it: candidates are separated by
// commas, a URL is a run of non-blanks (commas at its end separate), and a comma inside the
// parentheses of a descriptor separates nothing.
std::vector<std::pair<std::size_t, std::size_t>> SrcsetCandidates(std::string_view v) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t i = 0;
    const std::size_t n = v.size();
    while (i < n) {
        while (i < n && (IsAsciiSpace(v[i]) || v[i] == ',')) ++i;
        if (i >= n) break;
        const std::size_t url = i;
        while (i < n && !IsAsciiSpace(v[i])) ++i;
        std::size_t end = i;
        // A comma at the end of the URL closes the candidate at once, so no descriptor is looked
        // for. Otherwise the descriptor is skipped up to the next comma outside parentheses.
        // "a.png 1x, b.png 2x" gives (0, 5) and (10, 5).
        if (v[end - 1] == ',') {
            while (end > url && v[end - 1] == ',') --end;
        } else {
            int parens = 0;
            for (; i < n; ++i) {
                if (v[i] == '(')
                    ++parens;
                else if (v[i] == ')' && parens > 0)
                    --parens;
                else if (v[i] == ',' && parens == 0)
                    break;
            }
        }
        if (end > url) out.emplace_back(url, end - url);
    }
    return out;
}

}  // namespace

// Backslashes are ordinary characters here, so callers that accept them replace them first, as
// ResolveReference and CheckLinks do.
std::string NormalisePath(std::string_view path) {
    return NormaliseSlashPath(path);
}

std::string DecodeCharacterReferences(std::string_view value) {
    return DecodeReferences(value);
}

namespace {

// A tag or attribute name in lower case, to compare with the few that matter, none of them longer
// than 15 characters: a longer name reads as "", which matches none. Millions of tags cost no
// allocation.
class ShortName {
public:
    // The view returned points into buf_ and holds until the next Set, which is why ScanReferences
    // keeps one object for the tag and another for the attribute.
    std::string_view Set(std::string_view s) {
        if (s.size() >= sizeof buf_) return {};
        for (std::size_t i = 0; i < s.size(); ++i) buf_[i] = AsciiLower(s[i]);
        return {buf_, s.size()};
    }

private:
    char buf_[16];
};

// Copies what the scan reports, because the attribute name lies in a buffer that the next
// attribute overwrites. References keep their raw value, while anchors are decoded here to be
// comparable with the decoded fragments from ResolveReference.
class CollectingVisitor final : public ReferenceVisitor {
public:
    explicit CollectingVisitor(ReferenceScan& out) : out_(out) {}
    void Reference(Pos valueOffset, std::string_view attribute, std::string_view value) override {
        out_.References.push_back(
            {valueOffset, Pos(value.size()), std::string(attribute), std::string(value)});
    }
    void Anchor(std::string_view value) override {
        out_.Anchors.push_back(DecodeReferences(value));
    }

private:
    ReferenceScan& out_;
};

}  // namespace

ReferenceScan ScanReferences(std::string_view t) {
    ReferenceScan out;
    CollectingVisitor collect(out);
    ScanReferences(t, collect);
    return out;
}

// Jumps from "<" to "<" and reads the attributes of each start tag in one forward pass, without
// building a tree. Offsets passed to the visitor are places in `t`. An unclosed comment,
// declaration or end tag ends the scan, as nothing after it can be told apart from its content.
void ScanReferences(std::string_view t, ReferenceVisitor& visit) {
    const std::size_t n = t.size();
    std::size_t i = 0;
    ShortName tagName, attrName;
    while (i < n) {
        const void* lt = std::memchr(t.data() + i, '<', n - i);
        if (!lt) break;
        i = std::size_t(static_cast<const char*>(lt) - t.data());
        // Comments are tested before other "<!" forms, since a ">" inside a comment does not end
        // it.
        if (i + 3 < n && t[i + 1] == '!' && t[i + 2] == '-' && t[i + 3] == '-') {
            const std::size_t e = t.find("-->", i + 4);
            if (e == std::string_view::npos) break;
            i = e + 3;
            continue;
        }
        if (i + 1 < n && (t[i + 1] == '!' || t[i + 1] == '?' || t[i + 1] == '/')) {
            const std::size_t e = t.find('>', i + 2);
            if (e == std::string_view::npos) break;
            i = e + 1;
            continue;
        }
        if (i + 1 >= n || !IsAsciiLetter(t[i + 1])) {
            ++i;  // a "<" that starts no tag is text
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && !IsAsciiSpace(t[j]) && t[j] != '>' && t[j] != '/') ++j;
        const std::string_view tag = tagName.Set(t.substr(i + 1, j - i - 1));
        bool closed = false;
        while (j < n) {
            while (j < n && (IsAsciiSpace(t[j]) || t[j] == '/')) ++j;
            if (j >= n) break;
            if (t[j] == '>') {
                closed = true;
                ++j;
                break;
            }
            const std::size_t a = j;
            if (t[j] == '=') ++j;  // a name may begin with "="
            while (j < n && !IsAsciiSpace(t[j]) && t[j] != '/' && t[j] != '>' && t[j] != '=') ++j;
            std::size_t k = j;
            while (k < n && IsAsciiSpace(t[k])) ++k;
            // Here j is still at the end of the name, so the outer loop skips the blanks again and
            // reads the next attribute.
            if (k >= n || t[k] != '=') continue;  // an attribute without a value
            const std::string_view attr = attrName.Set(t.substr(a, j - a));
            ++k;
            while (k < n && IsAsciiSpace(t[k])) ++k;
            std::size_t vs = k, ve = k;
            // Offsets vs and ve enclose the value without its quotes. In an unquoted value "/" is
            // an ordinary character, so <a href=a/b/> yields "a/b/".
            if (k < n && (t[k] == '"' || t[k] == '\'')) {
                vs = k + 1;
                const std::size_t e = t.find(t[k], vs);
                ve = e == std::string_view::npos ? n : e;
                j = e == std::string_view::npos ? n : e + 1;  // an unclosed quote takes the rest
            } else {
                while (k < n && !IsAsciiSpace(t[k]) && t[k] != '>') ++k;
                ve = j = k;
            }
            const std::string_view value = t.substr(vs, ve - vs);
            // These attributes count as URL lists only on the elements named here. Every candidate
            // is reported separately, with its own offset inside the value.
            if ((Is(attr, "srcset") && (Is(tag, "img") || Is(tag, "source"))) ||
                (Is(attr, "imagesrcset") && Is(tag, "link"))) {
                for (const auto& [at, length] : SrcsetCandidates(value))
                    visit.Reference(Pos(vs + at), attr, value.substr(at, length));
            } else if (IsReferenceAttribute(attr)) {
                visit.Reference(Pos(vs), attr, value);
            } else if (Is(attr, "id") || Is(attr, "name")) {
                // Both id and name make an anchor, whatever element carries them.
                visit.Anchor(value);
            }
        }
        i = j;
        // Script and style hold text, not tags.
        if (closed && (Is(tag, "script") || Is(tag, "style"))) {
            static const TextSearch endScript("</script"), endStyle("</style");
            const Pos e = (Is(tag, "script") ? endScript : endStyle).Next(t, Pos(i));
            // Without an end tag the rest of the text is script or style. Otherwise i stops at the
            // "</", which the next round passes as an end tag.
            if (e < 0) break;
            i = std::size_t(e);
        }
    }
}

// Resolves by text alone; no file is touched. The order of steps matters: character references
// belong to HTML and are decoded first, then the fragment and the query are split off, and percent
// escapes come last so that an escaped "#" or "?" stays in the name. "a%23b.html#c" thus has the
// path "a#b.html" and the fragment "c".
ResolvedLink ResolveReference(std::string_view value, std::string_view documentFolder) {
    ResolvedLink r;
    std::string v;
    {
        // Browsers strip surrounding blanks and drop tabs and line breaks inside.
        const std::string decoded = DecodeReferences(value);
        std::size_t b = 0, e = decoded.size();
        while (b < e && static_cast<unsigned char>(decoded[b]) <= ' ') ++b;
        while (e > b && static_cast<unsigned char>(decoded[e - 1]) <= ' ') --e;
        for (std::size_t i = b; i < e; ++i)
            if (decoded[i] != '\t' && decoded[i] != '\n' && decoded[i] != '\r') v += decoded[i];
    }
    // The fragment is cut before the query is looked for, because a "?" after the "#" belongs to
    // the fragment.
    if (const std::size_t hash = v.find('#'); hash != std::string::npos) {
        r.HasFragment = true;
        r.Fragment = PercentDecode(std::string_view(v).substr(hash + 1));
        v.resize(hash);
    }
    bool hadQuery = false;
    if (const std::size_t q = v.find('?'); q != std::string::npos) {
        hadQuery = true;
        v.resize(q);
    }
    // Length of the scheme, which is also the index of its colon; 0 when there is none. "mailto:x"
    // gives 6 and "a/b:c" gives 0, as the slash ends the run before the colon.
    std::size_t s = 0;
    if (!v.empty() && IsAsciiLetter(v[0])) {
        s = 1;
        while (s < v.size() && (IsAsciiLetter(v[s]) || (v[s] >= '0' && v[s] <= '9') ||
                                v[s] == '+' || v[s] == '-' || v[s] == '.'))
            ++s;
        if (s >= v.size() || v[s] != ':') s = 0;
    }
    // Must be read before the backslashes are replaced: afterwards "\\server\x", a path on another
    // machine, would look like "//server/x", which is taken as a network URL.
    const bool uncPath = v.size() >= 2 && v[0] == '\\' && v[1] == '\\';
    std::replace(v.begin(), v.end(), '\\', '/');
    std::string path;
    bool absolute = false;
    if (s == 1) {
        r.Target = LinkTarget::Absolute;  // "C:\..." names a drive; nothing here to look up
        return r;
    }
    if (s > 1) {
        const std::string scheme = AsciiLowerCopy(std::string_view(v).substr(0, s));
        // Nothing to look up for these: the result goes back with its target unset, and no path.
        if (scheme == "javascript" || scheme == "data" || scheme == "about" || scheme == "blob")
            return r;
        if (scheme != "file") {
            r.Target = LinkTarget::External;
            return r;
        }
        std::string_view rest = std::string_view(v).substr(s + 1);
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            const std::size_t slash = rest.find('/');
            const std::string_view host = rest.substr(0, slash);
            if (!host.empty() && !EqualsIgnoringCase(host, "localhost")) {
                r.Target = LinkTarget::Absolute;  // a file on another machine
                return r;
            }
            rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
        }
        if (!rest.empty() && rest[0] == '/' && StartsWithDrive(rest.substr(1))) {
            r.Target = LinkTarget::Absolute;
            return r;
        }
        path = PercentDecode(rest);
        absolute = !path.empty() && path[0] == '/';
        if (path.empty() && !r.HasFragment && !hadQuery) return r;
    } else {
        if (uncPath) {
            r.Target = LinkTarget::Absolute;
            return r;
        }
        if (v.size() >= 2 && v[0] == '/' && v[1] == '/') {
            r.Target = LinkTarget::External;  // "//host/path" takes the page's own scheme
            return r;
        }
        path = PercentDecode(v);
        absolute = !path.empty() && path[0] == '/';
    }
    if (path.empty()) {
        if (!r.HasFragment && !hadQuery) return r;  // "" is the document itself
        // A fragment or a query alone, such as "#top" or "?page=2", stays on the document. Path is
        // left empty, so callers must look at SameDocument first.
        r.Target = LinkTarget::Local;
        r.SameDocument = true;
        return r;
    }
    r.Target = absolute ? LinkTarget::Absolute : LinkTarget::Local;
    // Percent escapes are already decoded, so "%2e%2e" climbs a folder just as ".." does. With the
    // folder "/site/docs", "../img/a.png" gives "/site/img/a.png".
    r.Path = NormalisePath(absolute ? path : std::string(documentFolder) + "/" + path);
    return r;
}

// Handles values that need no decoding and have no scheme in place, and passes the rest to
// ResolveReference; both ways must give the same result. The View returned is a member that the
// next call overwrites.
const LinkResolver::View& LinkResolver::Resolve(std::string_view value,
                                                std::string_view documentFolder) {
    view_ = View();
    bool plain = true;
    // Where the first "#" and the first "?" before it are, found in the same pass.
    std::size_t hash = std::string_view::npos, query = std::string_view::npos;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Any of these may need decoding, trimming or a look at the scheme, so one of them
        // anywhere, even in the fragment, sends the value to ResolveReference.
        if (static_cast<unsigned char>(c) <= ' ' || c == '&' || c == '%' || c == '\\' || c == ':') {
            plain = false;
            break;
        }
        if (c == '#' && hash == std::string_view::npos) hash = i;
        if (c == '?' && query == std::string_view::npos && hash == std::string_view::npos)
            query = i;
    }
    std::string_view v = value;
    if (plain) {
        if (hash != std::string_view::npos) {
            view_.HasFragment = true;
            view_.Fragment = v.substr(hash + 1);
            v = v.substr(0, hash);
        }
        // The scan notes a "?" only before the first "#", so `query` still lies inside the
        // shortened v.
        const bool hadQuery = query != std::string_view::npos;
        if (hadQuery) v = v.substr(0, query);
        plain = v.substr(0, 2) != "//";  // a network path
        if (plain && v.empty()) {
            if (view_.HasFragment || hadQuery) {
                view_.Target = LinkTarget::Local;
                view_.SameDocument = true;
            }
            return view_;
        }
    }
    // A value starting with "//" gets here with its fragment already stored, so all five fields
    // are set again.
    if (!plain) {
        slow_ = ResolveReference(value, documentFolder);
        view_.Target = slow_.Target;
        view_.Path = slow_.Path;
        view_.Fragment = slow_.Fragment;
        view_.HasFragment = slow_.HasFragment;
        view_.SameDocument = slow_.SameDocument;
        return view_;
    }
    // As NormalisePath of the folder, "/" and the value, in a buffer that keeps its room.
    const bool absolute = v[0] == '/';
    path_.clear();
    auto append = [this](std::string_view p) {
        std::size_t i = 0;
        while (i <= p.size()) {
            std::size_t j = i;
            while (j < p.size() && p[j] != '/') ++j;  // parts are short: no call to find them
            const std::string_view part = p.substr(i, j - i);
            if (Is(part, "..")) {
                // A path_ that is not empty starts with "/", so rfind always finds the slash that
                // begins the last part. At the root ".." changes nothing.
                if (!path_.empty()) path_.resize(path_.rfind('/'));
            } else if (!part.empty() && !Is(part, ".")) {
                path_ += '/';
                path_ += part;
            }
            i = j + 1;
        }
    };
    if (!absolute) {
        // References of one document share their folder, so its normalised form is kept and
        // copied. It must be saved before the value is appended, or the next reference would start
        // from this one's path.
        if (documentFolder != folder_) {
            append(documentFolder);
            folder_.assign(documentFolder);
            folderPath_ = path_;
        } else {
            path_ = folderPath_;
        }
    }
    append(v);
    // Dropping every part leaves an empty buffer, whereas NormalisePath writes the root as "/".
    if (path_.empty()) path_ = "/";
    view_.Target = absolute ? LinkTarget::Absolute : LinkTarget::Local;
    view_.Path = path_;
    return view_;
}

LinkFileSystem RealFileSystem() {
    LinkFileSystem fs;
    fs.Probe = [](const std::string& path) {
        struct stat st {};
        TargetInfo info;
        // stat follows symbolic links, so a link whose target is gone counts as not existing, like
        // any other failure.
        if (::stat(path.c_str(), &st) == 0) {
            info.Exists = true;
            info.IsDirectory = S_ISDIR(st.st_mode);
        }
        return info;
    };
    fs.Read = [](const std::string& path) {
        std::string bytes;
        // Never blocks on a fifo or a device, and reads no more than the file held when opened.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return bytes;
        struct stat st {};
        // Tested on the open descriptor, so it describes the very file that will be read. Anything
        // but a regular file gives an empty string, as a failed open does.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            bytes.resize(std::size_t(st.st_size));
            std::size_t got = 0;
            while (got < bytes.size()) {
                // read may deliver less than asked for, hence the loop. If the file has become
                // shorter, the string is cut to what arrived.
                const ssize_t k = ::read(fd, bytes.data() + got, bytes.size() - got);
                if (k <= 0) break;
                got += std::size_t(k);
            }
            bytes.resize(got);
        }
        ::close(fd);
        return bytes;
    };
    return fs;
}

namespace {

// What CheckLinks remembers about one path. AnchorsLoaded is separate from Anchors so that a file
// without anchors is not read again for each fragment.
struct Target {
    TargetInfo Info;
    bool AnchorsLoaded = false;
    std::unordered_set<std::string> Anchors;
};

// A browser scrolls to the top for an empty fragment and for "top" without such an anchor.
bool FragmentNeedsAnchor(const ResolvedLink& r) {
    return r.HasFragment && !r.Fragment.empty() && !EqualsIgnoringCase(r.Fragment, "top");
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Gives each reference at most one row: the first test that applies reports it and moves on. The
// tests run from external through missing file and missing anchor to absolute and outside. An
// empty documentPath means the document is unsaved: then external references still get rows, while
// local ones are just counted.
CheckReport CheckLinks(std::string_view text, const std::string& documentPath,
                       CheckProgress* progress, const LinkFileSystem& fs) {
    CheckReport report;
    ReferenceScan scan = ScanReferences(text);
    if (progress) progress->Total.store(Pos(scan.References.size()));
    const bool saved = !documentPath.empty();
    std::string docPath, folder;
    if (saved) {
        std::string p = documentPath;
        std::replace(p.begin(), p.end(), '\\', '/');
        docPath = NormalisePath(p);
        // "/site/a.html" gives "/site"; "/a.html" gives "", which becomes "/".
        folder = docPath.substr(0, docPath.rfind('/'));
        if (folder.empty()) folder = "/";
    }
    std::unordered_set<std::string> ownAnchors(scan.Anchors.begin(), scan.Anchors.end());
    std::unordered_map<std::string, Target> targets;
    // A reference adds to at most one of these. Those without a target, such as "javascript:", add
    // to none, so the counts may sum to less than the total.
    std::size_t missing = 0, anchors = 0, outside = 0, external = 0, found = 0, unresolved = 0;

    auto row = [&](const LinkReference& ref, CheckSeverity sev, const char* kind,
                   std::string message) {
        CheckRow r;
        r.Offset = ref.ValueOffset;
        r.Length = std::max<Pos>(ref.ValueLength, 0);
        r.Severity = sev;
        r.Kind = kind;
        r.Message = std::move(message);
        report.Rows.push_back(std::move(r));
    };

    for (std::size_t i = 0; i < scan.References.size(); ++i) {
        // True for references 0, 256, 512 and so on, which keeps the shared progress object out of
        // most rounds.
        if (progress && (i & 255) == 0) {
            if (progress->Cancelled()) {
                report.Cancelled = true;
                break;
            }
            progress->Done.store(Pos(i), std::memory_order_relaxed);
        }
        const LinkReference& ref = scan.References[i];
        // An unsaved document has no folder; "/" merely lets the value be classified, and the path
        // is not used.
        const ResolvedLink link = ResolveReference(ref.Value, saved ? folder : "/");
        if (link.Target == LinkTarget::None) continue;
        if (link.Target == LinkTarget::External) {
            ++external;
            row(ref, CheckSeverity::Info, "external",
                "External reference, not checked: " + ref.Value);
            continue;
        }
        if (!saved) {
            ++unresolved;
            continue;
        }
        const std::unordered_set<std::string>* anchorSet = nullptr;
        // A link that names the document's own file counts as the document itself. Its anchors
        // then come from the text being checked, not from the copy on disk, so edits not yet saved
        // are seen.
        bool isOwn = link.SameDocument || link.Path == docPath;
        if (isOwn) {
            anchorSet = &ownAnchors;
        } else if (link.Path.empty()) {
            ++outside;
            row(ref, CheckSeverity::Warning, "absolute",
                "Absolute local path, which breaks when the site is published: " + ref.Value);
            continue;
        } else {
            auto [it, fresh] = targets.try_emplace(link.Path);
            Target& t = it->second;
            // Only the first reference to a path asks the file system. Later ones reuse the
            // answer, but each still gets its own row if the file is missing.
            if (fresh) t.Info = fs.Probe(link.Path);
            if (!t.Info.Exists) {
                ++missing;
                row(ref, CheckSeverity::Error, "missing",
                    "Missing file: " + link.Path + " (" + ref.Attribute + "=\"" + ref.Value +
                        "\")");
                continue;
            }
            // For a folder anchorSet stays null, so its fragment is not checked.
            if (FragmentNeedsAnchor(link) && !t.Info.IsDirectory) {
                if (!t.AnchorsLoaded) {
                    t.AnchorsLoaded = true;
                    // The loop keeps the temporary scan alive through its Anchors member. The text
                    // that was read is gone by then, which is fine because the scan holds copies.
                    for (std::string& a : ScanReferences(fs.Read(link.Path)).Anchors)
                        t.Anchors.insert(std::move(a));
                }
                anchorSet = &t.Anchors;
            }
        }
        // FragmentNeedsAnchor is asked again because the document's own anchor set is chosen
        // whether or not there is a fragment.
        if (anchorSet && FragmentNeedsAnchor(link) && !anchorSet->count(link.Fragment)) {
            ++anchors;
            row(ref, CheckSeverity::Error, "anchor",
                "No anchor named \"" + link.Fragment + "\" in " +
                    (isOwn ? std::string("this document") : link.Path));
            continue;
        }
        // An absolute path is reported even when it leads into the document's own folder, because
        // it depends on where the site lies on this machine.
        if (!isOwn && link.Target == LinkTarget::Absolute) {
            ++outside;
            row(ref, CheckSeverity::Warning, "absolute",
                "Absolute local path, which breaks when the site is published: " + ref.Value);
            continue;
        }
        // For a document in "/site/docs", "../img/a.png" exists at "/site/img/a.png" but gets this
        // warning.
        if (!isOwn && !IsWithin(link.Path, folder)) {
            ++outside;
            row(ref, CheckSeverity::Warning, "outside",
                "Outside the document's folder, which breaks when the site is published: " +
                    link.Path);
            continue;
        }
        ++found;
    }
    // A cancelled run comes through here too, with the rows gathered so far.
    PlaceRows(text, report.Rows);
    // The loop stores Done only at every 256th reference, so the final count is set here.
    if (progress) progress->Done.store(Pos(scan.References.size()));

    const std::string total = Plural(scan.References.size(), "reference", "references");
    if (!saved) {
        report.Summary = "Check Links: the document has not been saved, so no link was resolved (" +
                         total + ", " + Plural(unresolved, "local one", "local ones") +
                         " not checked, " + std::to_string(external) + " external).";
    } else {
        report.Summary =
            std::string(report.Cancelled ? "Check Links was cancelled: " : "Check Links: ") +
            total + ": " + Plural(missing, "missing file", "missing files") + ", " +
            Plural(anchors, "missing anchor", "missing anchors") + ", " + std::to_string(outside) +
            " outside the folder or absolute, " + std::to_string(external) +
            " external (not checked), " + std::to_string(found) + " found.";
    }
    return report;
}

}  // namespace tessary::analysis
