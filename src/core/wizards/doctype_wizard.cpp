/*
 * Turns the type box's text into a declaration and puts a fixed HTML skeleton and then the
 * selection after it. A table lookup finds the public identifier; text that matches no entry
 * passes through unchanged.
 */
#include "core/wizards/doctype_wizard.h"

namespace tessary {
namespace {

struct NamedType {
    std::string_view name;
    std::string_view publicId;
};

// A listed name of kDocTypeItems without an entry here would be written out as its bare name, so
// both lists must agree.
constexpr NamedType kNamedTypes[] = {
    {"NetScape", "-//Netscape Comm. Corp.//DTD HTML//EN"},
    {"Microsoft", "-//Microsoft Corp.//DTD HTML//EN"},
    {"HTML 3.0", "-//IETF//DTD HTML 3.0//EN"},
    {"HTML 2.0", "-//IETF//DTD HTML 2.0//EN"},
    {"HTML 2.0 Strict", "-//IETF//DTD HTML 2.0 Strict Level//EN"},
};

constexpr std::string_view kSkeleton =
    "\r\n"
    "<HTML>\r\n"
    "<HEAD>\r\n"
    "<TITLE> Enter your Title </TITLE>\r\n"
    "</HEAD>\r\n"
    "<BODY>\r\n"
    "\r\n"
    "</BODY>\r\n"
    "</HTML>";

}  // namespace

std::string DocTypeDeclaration(std::string_view type) {
    for (const NamedType& t : kNamedTypes)
        if (t.name == type) return "<!DOCTYPE HTML PUBLIC \"" + std::string(t.publicId) + "\">";
    // The list's empty first item also ends up here, so the output then begins with the skeleton's
    // own line break.
    return std::string(type);
}

std::string ComposeDocType(const DocTypeFields& f, std::string_view selection) {
    // The selection goes after the skeleton only, so a selected text is never doubled.
    std::string out = DocTypeDeclaration(f.Type);
    out += kSkeleton;
    out += selection;
    return out;
}

}  // namespace tessary
