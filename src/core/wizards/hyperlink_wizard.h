#pragma once
// The " Create HyperLink" and "Hyper Anchor" dialogs' fields with their defaults, and the links
// they compose.
#include <string>
#include <string_view>
#include <vector>

#include "core/insertion/wizard.h"

namespace tessary {

// The address the URL box offers on a fresh showing.
inline constexpr std::string_view kHyperLinkHomeAddress = "http://www.example.com/";

struct HyperLinkFields {
    // The relative form stays empty until the URL text first changes.
    PathChoice Url{std::string(kHyperLinkHomeAddress), "", true};
    std::vector<std::string> UrlList;
    std::string Title;
    std::string Name;
    std::string Rel;
    std::vector<std::string> RelList;
    std::string Rev;
    std::vector<std::string> RevList;
    std::string Target;
    std::vector<std::string> TargetList{"", "_blank", "_self", "_parent", "_top"};
};

// The start tag: a leading blank, HREF, then each optional attribute that is not empty with one
// blank in front and two behind.
std::string HyperLinkStartTag(const HyperLinkFields& f);
// The text that replaces the selection on OK: the selection wrapped in the link.
std::string ComposeHyperLink(const HyperLinkFields& f, std::string_view selection);

struct HyperAnchorFields {
    std::string Name;
};

// The selection wrapped in a named anchor; an empty name still writes name="".
std::string ComposeHyperAnchor(const HyperAnchorFields& f, std::string_view selection);

}  // namespace tessary
