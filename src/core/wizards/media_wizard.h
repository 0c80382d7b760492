#pragma once
// The video and audio dialog's fields with their defaults and what its OK button writes, and the
// media type of a file guessed from its extension.
#include <array>
#include <string>
#include <string_view>

#include "core/insertion/wizard.h"

namespace tessary {

struct MediaSource {
    PathChoice File;
    std::string Type;  // as typed; empty: guessed from the file's extension
};

inline constexpr std::string_view kTrackKinds[] = {"captions", "subtitles", "descriptions",
                                                   "chapters"};

struct MediaTrack {
    std::string Kind;
    PathChoice File;
    std::string SrcLang;
    std::string Label;
    bool Default = false;
};

struct MediaFields {
    static constexpr int kSources = 3;
    static constexpr int kTracks = 2;
    bool Audio = false;  // <audio>; <video> otherwise
    std::array<MediaSource, kSources> Sources{};
    std::array<MediaTrack, kTracks> Tracks{
        {{"captions", {}, {}, {}, false}, {"subtitles", {}, {}, {}, false}}};
    PathChoice Poster;  // video only, as width, height and playsinline
    std::string Width;
    std::string Height;
    bool Controls = true;
    bool Autoplay = false;
    bool Muted = false;
    bool Loop = false;
    bool PlaysInline = false;
};

// The extension of a file name or address in lower case ("mp4" for "a/Clip.MP4?t=3"); empty
// without one.
std::string FileExtension(std::string_view file);

// "video/mp4" for "clip.MP4", "audio/ogg" for "song.ogg" as audio; empty for an extension it does
// not know. A query or fragment after the name does not count.
std::string GuessMediaType(std::string_view file, bool audio);

// The element with its attributes, a <source> per source given (the typed type or the guessed
// one), a <track> per track given, the selection as the content shown where the media cannot
// play, and the end tag.
std::string ComposeMedia(const MediaFields& f, std::string_view selection);

}  // namespace tessary
