#pragma once
// What the page may fetch and where its links lead. The pane shows the document and nothing
// else: it fetches from the network only for a document the user allowed it for, and a link never
// takes the pane away from the document.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessary::preview {

// The address the document itself is served under; no file or site has it.
inline constexpr char kScheme[] = "tessary-preview";

enum class RequestVerdict { Allow, BlockNetwork, BlockOther };
// Local files, the document itself and data the page holds are always allowed; the network
// (http, https, ws, wss, ftp) only when allowed for the document; anything else never.
RequestVerdict DecideRequest(std::string_view url, bool networkAllowed);

// What the page tried to fetch and did not get, for the bar above it: each address once, however
// often the page asks for it again as parts of it are rendered anew.
class BlockedRequests {
public:
    void Clear() { count_ = 0, shown_.clear(), seen_.clear(); }
    void Add(std::string_view url);
    std::int64_t Count() const { return count_; }
    // Empty when nothing was blocked.
    std::string Message() const;
    static constexpr std::size_t kNamed = 3;
    // A page asking for more addresses than this has each further request counted.
    static constexpr std::size_t kMostRemembered = 10000;

private:
    std::int64_t count_ = 0;
    std::vector<std::string> shown_;  // the first few distinct addresses
    std::unordered_set<std::string> seen_;
};

enum class LinkTarget {
    Ignore,    // a script address, or nothing to follow
    SamePage,  // a place in the document itself: the page scrolls there
    Editor,    // a document of the project: it opens in the editor
    Browser,   // anything else: the configured browser
};
struct LinkDecision {
    LinkTarget Target = LinkTarget::Ignore;
    std::string Path;      // Editor: the file's path
    std::string Fragment;  // SamePage: the name after "#", decoded
    std::string Url;       // Browser: the address as the page resolved it
};
// documentPath: the document's file, empty when it has none; isProjectDocument tells whether a
// path is one of the project's documents.
LinkDecision DecideLink(std::string_view url, std::string_view documentPath,
                        const std::function<bool(const std::string&)>& isProjectDocument);

// Percent-decoding of a URL's path; a "%" not followed by two hex digits stays as it is.
std::string PercentDecoded(std::string_view s);

}  // namespace tessary::preview
