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
