#pragma once
// The responsive image dialog's fields with their defaults and what its OK button writes: an
// <img> with a srcset, or a <picture> with a source per media query and type around it.
#include <array>
#include <string>
#include <string_view>

#include "core/insertion/wizard.h"

namespace tessary {

struct SrcsetCandidate {
    PathChoice File;
    std::string Descriptor;  // "480w", "2x", or empty (the same as 1x)
};

struct PictureSource {
    std::string Media;  // a media query: (min-width: 800px)
    std::string Type;   // as typed; empty: guessed from the file's extension
    PathChoice File;
};

inline constexpr std::string_view kDecodingChoices[] = {"", "async", "sync", "auto"};

struct ResponsiveImageFields {
    static constexpr int kCandidates = 4;
    static constexpr int kSources = 3;
    PathChoice Image;  // src; empty: the first candidate's file
    std::array<SrcsetCandidate, kCandidates> Candidates{};
    std::string Sizes;
    std::string Width;
    std::string Height;
    std::string Alt;
    bool Decorative = false;                        // alt="" on purpose
    bool Lazy = false;                              // loading="lazy"
    std::string Decoding;                           // the chosen item, "" for none
    std::array<PictureSource, kSources> Sources{};  // any with a file: a <picture> around the img
};

// "image/webp" for "a.WEBP"; empty for an extension it does not know.
std::string GuessImageType(std::string_view file);

struct ComposedImage {
    std::string Text;     // what OK inserts, after the selection
    std::string Refusal;  // why nothing can be inserted as the fields stand; empty when it can
};

inline constexpr std::string_view kAltMissing =
    "Describe the image in \"Alternative text\", or mark it decorative when it only adorns the "
    "page.";
inline constexpr std::string_view kMixedDescriptors =
    "A srcset takes width descriptors (such as 480w) or density descriptors (such as 2x), not "
    "both; a file without a descriptor counts as 1x.";

// The selection, then the image (in a picture when a source has a file), or a refusal: no
// alternative text for an image not marked decorative, a descriptor that is neither a width nor a
// density, or both kinds in one srcset.
ComposedImage ComposeResponsiveImage(const ResponsiveImageFields& f, std::string_view selection);

}  // namespace tessary
