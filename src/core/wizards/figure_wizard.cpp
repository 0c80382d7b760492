/*
 * Builds a figure element and an inline image with a video source, each appended piece by piece to
 * one string in a fixed order. Both composers pass their quoted attributes through AddQuoted, and
 * the figure's inner lines go through AddLine; both helpers drop empty values. The figure comes
 * before the selection, the image after it.
 */
#include "core/wizards/figure_wizard.h"

namespace tessary {
namespace {

// The lines inside a figure sit indented under its start tag.
constexpr std::string_view kIndent = "     ";

void AddQuoted(std::string& out, std::string_view name, std::string_view value) {
    if (value.empty()) return;
    out.append(" ").append(name).append("=\"").append(value).append("\"");
}

// Only the first line of the text gets the indent; line breaks inside a description are kept as
// they are.
void AddLine(std::string& out, std::string_view tag, const std::string& text) {
    if (text.empty()) return;
    out.append(kIndent).append("<").append(tag).append(">").append(text);
    out.append("</").append(tag).append(">\r\n");
}

}  // namespace

std::string ComposeFigure(const FigWizFields& f, std::string_view selection) {
    // Unlike the image wizard, an empty source writes no src at all.
    std::string out = "<FIG";
    AddQuoted(out, "src", f.Source.Value());
    // Height before width, both bare.
    if (!f.Height.empty()) out += " height=" + f.Height;
    if (!f.Width.empty()) out += " width=" + f.Width;
    AddQuoted(out, "align", f.Align);
    AddQuoted(out, "units", f.Units);
    AddQuoted(out, "class", f.Class);
    AddQuoted(out, "id", f.Id);
    if (f.NoWrap) out += " NOFLOW";
    AddQuoted(out, "IMAGEMAP", f.ImageMap.Value());
    out += ">\r\n";
    AddLine(out, "CAPTION", f.Caption);
    AddLine(out, "p", f.Description);
    AddLine(out, "CREDIT", f.Credit);
    out += "</FIG>";
    out += selection;
    return out;
}

std::string ComposeDynaImage(const DynaImageFields& f, std::string_view selection) {
    std::string out(selection);
    // The line break is written for an empty selection too, so the image starts on a new line
    // either way.
    out += "\r\n<IMG";
    AddQuoted(out, "src", f.ImageSource.Value());
    AddQuoted(out, "alt", f.Alt);
    AddQuoted(out, "dynsrc", f.DynamicSource.Value());
    AddQuoted(out, "start", f.StartOn);
    // The default of -1 is not empty, so an untouched dialog writes loop="-1"; clearing the box
    // leaves the attribute out.
    AddQuoted(out, "loop", f.Loop);
    AddQuoted(out, "loopdelay", f.LoopDelay);
    if (f.Controls) out += " controls";
    out += ">\r\n";
    return out;
}

}  // namespace tessary
