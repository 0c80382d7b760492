/*
 * Composes an img with a srcset, wrapped in a picture when a source has a file, or returns a
 * refusal text instead. The candidates are checked and joined first, so a refusal leaves before
 * any markup is written. The image type guess takes its extension from the media wizard's helper.
 * Text and refusal are never both filled.
 */
#include "core/wizards/responsive_image_wizard.h"

#include "core/wizards/media_wizard.h"

namespace tessary {
namespace {

struct TypeRow {
    std::string_view Ext, Type;
};
constexpr TypeRow kImageTypes[] = {
    {"avif", "image/avif"}, {"webp", "image/webp"},  {"jxl", "image/jxl"}, {"png", "image/png"},
    {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"},  {"gif", "image/gif"}, {"svg", "image/svg+xml"},
    {"bmp", "image/bmp"},   {"ico", "image/x-icon"},
};

enum class Kind { Width, Density, Invalid };

// A width is digits and "w"; a density a positive number and "x".
Kind KindOf(std::string_view d) {
    // No descriptor means 1x to a browser, so it counts as a density and clashes with a width in
    // another candidate.
    if (d.empty()) return Kind::Density;
    const char unit = d.back();
    std::string_view n = d.substr(0, d.size() - 1);
    if (n.empty()) return Kind::Invalid;
    bool dot = false;
    for (char c : n) {
        // One dot is allowed, and only before an "x": "1.5x" is a density, while "1.5w" and
        // "1.5.2x" are invalid.
        if (c == '.' && unit == 'x' && !dot) {
            dot = true;
        } else if (c < '0' || c > '9') {
            return Kind::Invalid;
        }
    }
    if (unit == 'w') return Kind::Width;
    if (unit == 'x') return Kind::Density;
    return Kind::Invalid;
}

}  // namespace

std::string GuessImageType(std::string_view file) {
    const std::string ext = FileExtension(file);
    for (const TypeRow& t : kImageTypes)
        if (t.Ext == ext) return std::string(t.Type);
    return {};
}

ComposedImage ComposeResponsiveImage(const ResponsiveImageFields& f, std::string_view selection) {
    if (!f.Decorative && f.Alt.empty()) return {{}, std::string(kAltMissing)};

    std::string srcset, firstFile;
    bool widths = false, densities = false;
    for (const SrcsetCandidate& c : f.Candidates) {
        const std::string& file = c.File.Value();
        // A row without a file is passed over before its descriptor is read, so a leftover or
        // malformed descriptor there causes no refusal.
        if (file.empty()) continue;
        switch (KindOf(c.Descriptor)) {
            case Kind::Width:
                widths = true;
                break;
            case Kind::Density:
                densities = true;
                break;
            case Kind::Invalid:
                return {{},
                        "\"" + c.Descriptor +
                            "\" is no srcset descriptor: write a width such as 480w or a density "
                            "such as 2x."};
        }
        if (firstFile.empty()) firstFile = file;
        // The separator goes in front of every candidate but the first written, so skipped rows
        // leave no stray comma: "a.jpg 480w, b.jpg 800w".
        if (!srcset.empty()) srcset += ", ";
        srcset += file;
        if (!c.Descriptor.empty()) srcset += ' ' + c.Descriptor;
    }
    // Checked only after the loop, because the clash shows once all candidates are known: "480w"
    // beside an empty descriptor is refused.
    if (widths && densities) return {{}, std::string(kMixedDescriptors)};

    bool picture = false;
    // Settled before any output, as the opening picture tag precedes the sources and its end tag
    // follows the img.
    for (const PictureSource& p : f.Sources) picture = picture || !p.File.Value().empty();
    std::string s(selection);
    if (picture) {
        s += "<picture>\r\n";
        for (const PictureSource& p : f.Sources) {
            const std::string& file = p.File.Value();
            if (file.empty()) continue;
            s += "<source";
            AppendAttribute(s, "media", p.Media);
            AppendAttribute(s, "type", p.Type.empty() ? GuessImageType(p.File.Path) : p.Type);
            AppendAttribute(s, "srcset", file);
            s += ">\r\n";
        }
    }
    // A browser that takes no srcset shows src: the first candidate unless one is given.
    const std::string& image = f.Image.Value();
    s += "<img";
    AppendRequiredAttribute(s, "src", image.empty() ? firstFile : image);
    AppendAttribute(s, "srcset", srcset);
    AppendAttribute(s, "sizes", f.Sizes);
    AppendAttribute(s, "width", f.Width);
    AppendAttribute(s, "height", f.Height);
    // Decorative wins over a text still in the field, which is then dropped in favour of an empty
    // alt.
    AppendRequiredAttribute(s, "alt", f.Decorative ? std::string() : f.Alt);
    if (f.Lazy) s += " loading=\"lazy\"";
    AppendAttribute(s, "decoding", f.Decoding);
    s += '>';
    if (picture) s += "\r\n</picture>";
    return {s, {}};
}

}  // namespace tessary
