#include "core/wizards/frame_wizard.h"

namespace tessary {
namespace {

// Every size is a percentage. The ", " separator goes in front of each later size, so an empty
// first size still leaves one in front of the second.
std::string SizeList(const FrameSetFields::Sizes& sizes) {
    std::string out = "\"";
    if (!sizes[0].empty()) out += sizes[0] + "%";
    for (std::size_t i = 1; i < sizes.size(); ++i)
        if (!sizes[i].empty()) out += ", " + sizes[i] + "%";
    return out + "\"";
}

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    out += s;
    return out + "\"";
}

}  // namespace

std::string ComposeFrameSet(const FrameSetFields& f, std::string_view selection) {
    std::string out = "\r\n<FRAMESET";
    if (f.RowsOn) out += " rows=" + SizeList(f.Rows);
    if (f.ColsOn) out += " cols=" + SizeList(f.Cols);
    out += ">\r\n<NOFRAMES>" + f.NoFrames + "</NOFRAMES>\r\n";
    out += selection;
    out += "</FRAMESET>\r\n";
    return out;
}

std::string ComposeFrameSource(const FrameSourceFields& f, std::string_view selection) {
    // The src attribute is always written, empty when the chosen source field is.
    std::string out = "\r\n<FRAME src=" + Quoted(f.Source.Value());
    if (!f.Scrolling.empty()) out += " scrolling=" + Quoted(f.Scrolling);
    if (f.NoResize) out += " NORESIZE";
    if (!f.MarginWidth.empty()) out += " marginwidth=" + Quoted(f.MarginWidth);
    if (!f.MarginHeight.empty()) out += " marginheight=" + Quoted(f.MarginHeight);
    if (!f.Name.empty()) out += " name=" + Quoted(f.Name);
    out += ">\r\n";
    out += selection;
    out += "</FRAME>\r\n";
    return out;
}

}  // namespace tessary
