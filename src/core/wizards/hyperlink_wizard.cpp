/*
 * Wraps the selection in a link or in a named anchor. HyperLinkStartTag writes the address that
 * Url.Value() returns and leaves the other attributes to AddOptional, which skips empty ones;
 * ComposeHyperLink then adds the selection and the end tag.
 */
#include "core/wizards/hyperlink_wizard.h"

namespace tessary {
namespace {

void AddOptional(std::string& out, const char* name, const std::string& value) {
    if (!value.empty()) out += std::string(" ") + name + "=\"" + value + "\"  ";
}

}  // namespace

std::string HyperLinkStartTag(const HyperLinkFields& f) {
    // HREF is written without a test, so an empty address gives an empty attribute.
    std::string out = " <A HREF=\"" + f.Url.Value() + "\"";
    AddOptional(out, "title", f.Title);
    AddOptional(out, "name", f.Name);
    AddOptional(out, "target", f.Target);
    AddOptional(out, "rel", f.Rel);
    AddOptional(out, "rev", f.Rev);
    out += ">";
    return out;
}

std::string ComposeHyperLink(const HyperLinkFields& f, std::string_view selection) {
    std::string out = HyperLinkStartTag(f);
    out += selection;
    out += "</A>";
    return out;
}

std::string ComposeHyperAnchor(const HyperAnchorFields& f, std::string_view selection) {
    std::string out = "<A name=\"" + f.Name + "\">";
    out += selection;
    out += "</A>";
    return out;
}

}  // namespace tessary
