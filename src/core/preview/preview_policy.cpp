/*
 * Decides whether a page's fetch may go ahead and where a followed link leads. Both decisions
 * start from the lower-cased scheme of the address, and a scheme that no case names ends in the
 * last one: BlockOther for a fetch, the browser for a link. Links are also split at "#", and file
 * addresses are reduced to a decoded path that can be compared with the document and the project.
 * Refused addresses are tallied separately, with a bounded memory of which ones were seen.
 */
#include "core/preview/preview_policy.h"

#include <algorithm>

#include "common/ascii.h"

namespace tessary::preview {
namespace {

std::string Scheme(std::string_view url) {
    std::string s;
    for (char c : url) {
        if (c == ':') return s;
        if (!(IsAsciiLetter(c) ||
              (!s.empty() && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return {};
        s += AsciiLower(c);
    }
    return {};
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

std::string PercentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes "A", while "%4" at the end is copied
        // as it stands.
        const int hi = s[i] == '%' && i + 2 < s.size() ? Hex(s[i + 1]) : -1;
        const int lo = hi >= 0 ? Hex(s[i + 2]) : -1;
        if (lo >= 0) {
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

RequestVerdict DecideRequest(std::string_view url, bool networkAllowed) {
    const std::string scheme = Scheme(url);
    if (scheme == kScheme || scheme == "file" || scheme == "data" || scheme == "blob" ||
        scheme == "about")
        return RequestVerdict::Allow;
    if (scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
        scheme == "ftp")
        return networkAllowed ? RequestVerdict::Allow : RequestVerdict::BlockNetwork;
    return RequestVerdict::BlockOther;
}

void BlockedRequests::Add(std::string_view url) {
    if (seen_.size() < kMostRemembered) {
        // The set refuses an address it already holds, and a repeat changes neither the count nor
        // the names shown.
        if (!seen_.emplace(url).second) return;
    } else if (seen_.count(std::string(url))) {
        return;
    }
    ++count_;
    if (shown_.size() < kNamed && std::find(shown_.begin(), shown_.end(), url) == shown_.end())
        shown_.emplace_back(url);
}

std::string BlockedRequests::Message() const {
    if (count_ == 0) return {};
    std::string m = count_ == 1
                        ? "Blocked 1 request to the network: "
                        : "Blocked " + std::to_string(count_) + " requests to the network: ";
    for (std::size_t i = 0; i < shown_.size(); ++i) m += (i ? ", " : "") + shown_[i];
    // With five addresses blocked, three are named and ", ..." stands for the other two.
    if (std::int64_t(shown_.size()) < count_) m += ", ...";
    return m;
}

LinkDecision DecideLink(std::string_view url, std::string_view documentPath,
                        const std::function<bool(const std::string&)>& isProjectDocument) {
    LinkDecision d;
    const std::string scheme = Scheme(url);
    if (url.empty() || scheme == "javascript") return d;
    std::string_view rest = url;
    std::string fragment;
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        // The fragment is cut off before anything is decoded, so a "%23" in a file name stays part
        // of the name.
        fragment = PercentDecoded(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (scheme == kScheme) {
        // Only the document itself is served under this name.
        d.Target = LinkTarget::SamePage;
        d.Fragment = fragment;
        return d;
    }
    if (scheme == "file") {
        // Skips "file:", five characters in whatever case it was written.
        std::string_view p = rest.substr(5);
        if (p.substr(0, 2) == "//") {
            p = p.substr(2);
            const std::size_t slash = p.find('/');
            // Only this machine's files: "file:///x" or "file://localhost/x".
            const std::string_view host = p.substr(0, slash);
            if (slash == std::string_view::npos || !(host.empty() || host == "localhost")) {
                d.Target = LinkTarget::Browser;
                d.Url = std::string(url);
                return d;
            }
            p = p.substr(slash);
        }
        if (const std::size_t q = p.find('?'); q != std::string_view::npos) p = p.substr(0, q);
        // Decoding waits until the query is gone, so a "%3F" in the path turns into "?" without
        // cutting the path short.
        const std::string path = PercentDecoded(p);
        // A document without a file has an empty path, which must not match a link.
        if (!documentPath.empty() && path == documentPath) {
            d.Target = LinkTarget::SamePage;
            d.Fragment = fragment;
            return d;
        }
        if (isProjectDocument && isProjectDocument(path)) {
            d.Target = LinkTarget::Editor;
            d.Path = path;
            return d;
        }
    }
    d.Target = LinkTarget::Browser;
    d.Url = std::string(url);
    return d;
}

}  // namespace tessary::preview
