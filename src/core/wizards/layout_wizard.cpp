/*
 * Builds RANGE, TAB TO and TAB INDENT tags by appending to one string and puts the selection
 * behind them unchanged, each function working from its fields alone.
 */
#include "core/wizards/layout_wizard.h"

namespace tessary {
namespace {

void Quoted(std::string& out, std::string_view attribute, const std::string& value) {
    if (value.empty()) return;
    out += attribute;
    out += '"';
    out += value;
    out += '"';
}

}  // namespace

std::string ComposeRange(const RangeFields& f, std::string_view selection) {
    std::string out = "<RANGE";
    Quoted(out, " ID=", f.Id);
    Quoted(out, " CLASS=", f.Class);
    Quoted(out, " FROM=", f.From);
    Quoted(out, " TO=", f.To);
    out += ">";
    out += selection;
    return out;
}

std::string ComposeTabTo(const TabToFields& f, std::string_view selection) {
    // The name is written even when empty.
    std::string out = "<TAB TO=\"" + f.Name + "\"";
    Quoted(out, " align=", f.Align);
    out += ">";
    out += selection;
    return out;
}

std::string ComposeTabSet(const TabSetFields& f, std::string_view selection) {
    std::string out = "\r\n";
    // Rows keep their array order and an unchecked one leaves no gap: the defaults give <TAB
    // INDENT=10 ID="tab-1"> and the same for 20 and "tab-2".
    for (const TabSetFields::Row& r : f.Rows)
        if (r.On) out += "<TAB INDENT=" + r.Indent + " ID=\"" + r.Name + "\">\r\n";
    out += selection;
    return out;
}

}  // namespace tessary
