/*
 * Writes a video or audio element around the selection and guesses a source's media type from its
 * file name. The composer walks the sources, then the tracks, skips entries without a file, and
 * asks the type guess only where no type was typed. That guess reduces the name to a lower-case
 * extension and looks it up in a fixed table. Nothing is kept between calls.
 */
#include "core/wizards/media_wizard.h"

#include "common/ascii.h"

namespace tessary {

std::string FileExtension(std::string_view file) {
    // The query or fragment goes first, since it may hold slashes and dots of its own:
    // "a/Clip.MP4?t=3" becomes "a/Clip.MP4", then "Clip.MP4", then "mp4".
    file = file.substr(0, file.find_first_of("?#"));
    const std::size_t slash = file.find_last_of("/\\");
    // Dropping the folders before looking for the dot keeps a name such as "v1.2/clip" from
    // yielding "2/clip" as its extension.
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return {};
    return AsciiLowerCopy(file.substr(dot + 1));
}

namespace {

struct TypeRow {
    std::string_view Ext, Video, Audio;
};
// Containers that hold either kind are named by the element they are played in.
constexpr TypeRow kTypes[] = {
    {"mp4", "video/mp4", "audio/mp4"},    {"m4v", "video/mp4", "video/mp4"},
    {"webm", "video/webm", "audio/webm"}, {"ogv", "video/ogg", "video/ogg"},
    {"ogg", "video/ogg", "audio/ogg"},    {"mov", "video/quicktime", "video/quicktime"},
    {"m4a", "audio/mp4", "audio/mp4"},    {"mp3", "audio/mpeg", "audio/mpeg"},
    {"aac", "audio/aac", "audio/aac"},    {"oga", "audio/ogg", "audio/ogg"},
    {"opus", "audio/ogg", "audio/ogg"},   {"weba", "audio/webm", "audio/webm"},
    {"wav", "audio/wav", "audio/wav"},    {"flac", "audio/flac", "audio/flac"},
};

}  // namespace

std::string GuessMediaType(std::string_view file, bool audio) {
    const std::string ext = FileExtension(file);
    // Extensions are compared exactly, so table entries must be in lower case and without the dot
    // to be found.
    for (const TypeRow& t : kTypes)
        if (t.Ext == ext) return std::string(audio ? t.Audio : t.Video);
    return {};
}

std::string ComposeMedia(const MediaFields& f, std::string_view selection) {
    const std::string_view element = f.Audio ? "audio" : "video";
    std::string s = "<" + std::string(element);
    if (!f.Audio) {
        AppendAttribute(s, "width", f.Width);
        AppendAttribute(s, "height", f.Height);
        AppendAttribute(s, "poster", f.Poster.Value());
    }
    AppendFlag(s, "controls", f.Controls);
    AppendFlag(s, "autoplay", f.Autoplay);
    AppendFlag(s, "muted", f.Muted);
    AppendFlag(s, "loop", f.Loop);
    // The field may still be set when the element is audio, so it is masked here instead of
    // relying on the caller.
    AppendFlag(s, "playsinline", f.PlaysInline && !f.Audio);
    s += ">\r\n";
    for (const MediaSource& src : f.Sources) {
        const std::string& file = src.File.Value();
        if (file.empty()) continue;
        s += "<source";
        AppendRequiredAttribute(s, "src", file);
        // The type guessed from the file's own name, whichever form of it is written.
        AppendAttribute(s, "type",
                        src.Type.empty() ? GuessMediaType(src.File.Path, f.Audio) : src.Type);
        s += ">\r\n";
    }
    for (const MediaTrack& t : f.Tracks) {
        if (t.File.Value().empty()) continue;
        s += "<track";
        AppendAttribute(s, "kind", t.Kind);
        AppendAttribute(s, "src", t.File.Value());
        AppendAttribute(s, "srclang", t.SrcLang);
        AppendAttribute(s, "label", t.Label);
        AppendFlag(s, "default", t.Default);
        s += ">\r\n";
    }
    if (!selection.empty()) {
        s += selection;
        s += "\r\n";
    }
    s += "</" + std::string(element) + ">";
    return s;
}

}  // namespace tessary
