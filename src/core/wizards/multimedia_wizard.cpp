#include "core/wizards/multimedia_wizard.h"

namespace tessary {
namespace {

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    out += s;
    return out + "\"";
}

}  // namespace

std::string ComposeMarquee(const MarqueeFields& f, std::string_view selection) {
    // The attributes go in alphabetical order, not in the dialog's.
    const struct {
        const char* piece;
        const std::string& value;
    } attributes[] = {
        {"ALIGN=", f.Alignment},
        {"BEHAVIOR=", f.Behavior},
        {"BGCOLOR=", f.BgColor},
        {"DIRECTION=", f.Direction},
        {"HEIGHT=", f.Height},
        {"HSPACE=", f.LeftRight},
        {"LOOP=", f.Loop},
        {"SCROLLAMOUNT=", f.ScrollAmount},
        {"SCROLLDELAY=", f.ScrollDelay},
        {"VSPACE=", f.TopBottom},
        {"WIDTH=", f.Width},
    };
    // Every attribute is followed by a blank, so one always stands before the ">".
    std::string out = "<MARQUEE ";
    for (const auto& a : attributes)
        if (!a.value.empty()) out += a.piece + Quoted(a.value) + " ";
    out += ">" + f.Text;
    out += selection;
    out += "</MARQUEE>";
    return out;
}

std::string ComposeBackSound(const BackSoundFields& f, std::string_view selection) {
    // The source is written even when empty; only BGSOUND knows a loop.
    const std::string src = " src=" + Quoted(f.Source.Value());
    std::string out;
    if (f.BgSound) {
        out += "\r\n<BGSOUND" + src;
        if (!f.Loop.empty()) out += " loop=" + Quoted(f.Loop);
        out += ">\r\n";
    }
    if (f.Embed) out += "\r\n<EMBED" + src + ">\r\n";
    out += selection;
    return out;
}

std::string ComposeApplet(const AppletFields& f, std::string_view selection) {
    std::string out(selection);
    out += "<APPLET code=" + Quoted(f.Class.Value());
    if (!f.Width.empty()) out += " width=" + Quoted(f.Width);
    if (!f.Height.empty()) out += " height=" + Quoted(f.Height);
    out += ">\r\n";
    // A checked row is written even with empty texts; an unchecked one never.
    for (const AppletParam& p : f.Params)
        if (p.On)
            out += "     <PARAM name=" + Quoted(p.Name) + " value=" + Quoted(p.Value) + ">\r\n";
    out += "</APPLET>";
    return out;
}

std::string ComposeScript(const ScriptFields& f, std::string_view selection) {
    std::string out = "<SCRIPT LANGUAGE=" + Quoted(f.Language) + ">";
    out += "\r\n<!--Hide from older Browsers";
    out += "\r\n\r\n\r\n\r\n-->";
    out += selection;
    out += "</SCRIPT>";
    return out;
}

}  // namespace tessary
