#include "core/wizards/image_wizard.h"

namespace tessary {
namespace {

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    out.append(s).append("\"");
    return out;
}

// The map skeleton after a client-mapped image, its example line left for the user to copy.
std::string MapSkeleton(const std::string& name) {
    std::string out = "\r\n<MAP name=" + Quoted(name) + ">";
    out += "\r\nInsert Client Side Image Map Here.";
    out += "\r\nMAP THIS! works well";
    out += "\r\n Use this format to enter coordinates";
    out += "\r\n&lt; AREA COORDS=" + Quoted("20,20,20,20") + " HREF=" + Quoted("http this") + ">";
    out += "<center> </MAP>\r\n";
    return out;
}

}  // namespace

std::string ComposeImage(const ImageWizFields& f) {
    const bool serverMap = f.ImageMap && f.ServerSide;
    const bool clientMap = f.ImageMap && f.ClientSide;
    std::string out;
    if (serverMap) out += "<A href=" + Quoted(f.ServerMap.Value()) + ">\r\n";
    // The source is written even when empty.
    out += "<IMG src=" + Quoted(f.Image.Value());
    if (clientMap) out += " USEMAP=" + Quoted("#" + f.ClientMapName);
    // Sizes and spacing go bare.
    if (!f.Width.empty()) out += " width=" + f.Width;
    if (!f.Height.empty()) out += " height=" + f.Height;
    if (!f.Vertical.empty()) out += " vspace=" + f.Vertical;
    if (!f.Horizontal.empty()) out += " hspace=" + f.Horizontal;
    if (!f.Alt.empty()) out += " alt=" + Quoted(f.Alt);
    // "Yes" without a width leaves the border to the browser.
    if (!f.BorderYes)
        out += " border=0";
    else if (!f.BorderWidth.empty())
        out += " border=" + f.BorderWidth;
    if (!f.Align.empty()) out += " align=" + Quoted(f.Align);
    if (serverMap) out += " ISMAP";
    out += ">";
    if (serverMap) out += "\r\n</A>";
    // The link is inside the centring; the map skeleton stays outside it.
    if (f.Center) out = "<CENTER>" + out + "</CENTER>";
    if (clientMap) out += MapSkeleton(f.ClientMapName);
    return out;
}

std::string ComposeImageAtSelection(const ImageWizFields& f, std::string_view selection) {
    std::string out(selection);
    out += ComposeImage(f);
    return out;
}

std::string ComposeClientArea(const ClientAreaMapFields& f, std::string_view selection) {
    std::string out =
        "<AREA coords=\"" + f.Left + ", " + f.Right + ", " + f.Top + ", " + f.Bottom + "\"";
    out += " href=" + Quoted(f.Url.Value());
    if (!f.Target.empty()) out += " target=" + Quoted(f.Target);
    out += ">\r\n";
    out += selection;
    out += "\r\n";
    return out;
}

}  // namespace tessary
