#pragma once
// Check Links: every reference attribute of a document, resolved against the document's folder the
// way a browser resolves it, and the local targets looked up (each distinct one once). Nothing is
// ever fetched from the network.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/check_report.h"

namespace tessary::analysis {

// A reference attribute (href, src, background, action, ...) as written in the text; a srcset
// gives one reference per candidate URL, at its own place.
struct LinkReference {
    Pos ValueOffset = 0;  // where the value starts (after an opening quote)
    Pos ValueLength = 0;
    std::string Attribute;  // lower case
    std::string Value;      // as written, character references not yet decoded
};

// The references of the text and the anchor names it defines (name= and id= of any element).
struct ReferenceScan {
    std::vector<LinkReference> References;
    std::vector<std::string> Anchors;
};
// One pass over the text, never looking back: linear on any input.
ReferenceScan ScanReferences(std::string_view text);

// The same scan for a caller that keeps little of what it finds (a site has millions of
// references): each reference and anchor is handed over as it is found, as views that last for
// the call only.
class ReferenceVisitor {
public:
    virtual ~ReferenceVisitor() = default;
    // attribute: lower case; value: as written.
    virtual void Reference(Pos valueOffset, std::string_view attribute, std::string_view value) = 0;
    // The value of a name= or id= as written; DecodeCharacterReferences gives the name.
    virtual void Anchor(std::string_view value) = 0;
};
void ScanReferences(std::string_view text, ReferenceVisitor& visitor);

// The character references an attribute value may hold, decoded as a browser reads them.
std::string DecodeCharacterReferences(std::string_view value);

enum class LinkTarget {
    None,      // nothing to look up: empty, javascript:, data:, about:
    External,  // another scheme or a network path ("//host/...")
    Local,     // a file below or beside the document
    Absolute,  // an absolute local path ("/x", "C:\x", "\\server\x", file:///x)
};

struct ResolvedLink {
    LinkTarget Target = LinkTarget::None;
    std::string Path;      // normalised absolute path with "/" (Local and Absolute)
    std::string Fragment;  // percent-decoded, without "#"; empty without one
    bool HasFragment = false;
    bool SameDocument = false;  // no path at all: "#name" or "?query"
};

// "/a/./b/../c" -> "/a/c"; ".." never climbs above the root, as in a browser.
std::string NormalisePath(std::string_view path);

// documentFolder: absolute, "/" separated. value: the attribute value as written.
ResolvedLink ResolveReference(std::string_view value, std::string_view documentFolder);

// ResolveReference for callers that resolve millions of values: the plain ones a site is made
// of (no character or percent reference, blank, backslash or scheme) resolve without allocating;
// the others as ResolveReference does. The views last until the next Resolve.
class LinkResolver {
public:
    struct View {
        LinkTarget Target = LinkTarget::None;
        std::string_view Path;
        std::string_view Fragment;
        bool HasFragment = false;
        bool SameDocument = false;
    };
    const View& Resolve(std::string_view value, std::string_view documentFolder);

private:
    View view_;
    std::string path_;
    // The folder last asked with, and its normalised form: a page's references share one.
    std::string folder_, folderPath_;
    ResolvedLink slow_;
};

// What a lookup finds at a path; tests can put a fake behind it.
struct TargetInfo {
    bool Exists = false;
    bool IsDirectory = false;
};
struct LinkFileSystem {
    std::function<TargetInfo(const std::string& path)> Probe;
    // The bytes of a regular file, at most its size when opened; empty when it cannot be read.
    std::function<std::string(const std::string& path)> Read;
};
LinkFileSystem RealFileSystem();

// documentPath: the document's file; empty for a document that has no file yet, which resolves
// nothing. text: the document's text as the control holds it (its unsaved edits count).
CheckReport CheckLinks(std::string_view text, const std::string& documentPath,
                       CheckProgress* progress = nullptr,
                       const LinkFileSystem& fs = RealFileSystem());

}  // namespace tessary::analysis
