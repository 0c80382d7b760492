// What the HTML5 page, media and responsive image dialogs compose, and the page's charset
// becoming the document's encoding.
#include <gtest/gtest.h>

#include "core/wizards/composition_case.h"
#include "core/wizards/media_wizard.h"
#include "core/wizards/page_skeleton_wizard.h"
#include "core/wizards/responsive_image_wizard.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::Case;

// The expected column of these cases stays empty and is not read. The wanted texts are in a second
// array matched by index, so a new case needs its text at the same position there.
TEST(PageSkeletonWizard, Composition) {
    // This start is shared by the cases that keep the default language and charset; the others
    // spell out their whole text.
    const char* head =
        "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n";
    const Case<PageSkeletonFields> cases[] = {
        {"defaults", [](PageSkeletonFields&) {}, "", ""},
        {"every field, the files relative to the document",
         [](PageSkeletonFields& f) {
             f.Lang = "de-CH";
             // The ampersand stays as typed in the title, whereas the quotes in the description
             // become &quot; because that value stands inside quotes.
             f.Title = "Tom & Jerry";
             f.Description = "A \"cat\" page";
             // With the flag true the second string is written, so the link gets "css/main.css"
             // and not the full path.
             f.StyleSheet = {"/w/site/css/main.css", "css/main.css", true};
             f.Script = {"/w/js/app.js", "../js/app.js", true};
         },
         "", ""},
        {"files as typed, no language, no charset",
         [](PageSkeletonFields& f) {
             // An empty language drops the lang attribute, not the html tag. The viewport line
             // does not depend on the charset flag and stays when that is cleared.
             f.Lang.clear();
             f.DeclareUtf8 = false;
             f.StyleSheet = {"C:\\web\\a.css", "a.css", false};
             f.Script = {"https://cdn.example/x.js", "https://cdn.example/x.js", false};
         },
         "", ""},
        {"the selection becomes the body", [](PageSkeletonFields&) {}, "<p>Hello</p>", ""},
    };
    // An empty selection leaves one empty line between the body tags; a selection takes the place
    // of that line, so the line breaks around it are the same in both cases.
    const std::string expected[] = {
        std::string(head) + "<title></title>\r\n</head>\r\n<body>\r\n\r\n</body>\r\n</html>",
        "<!DOCTYPE html>\r\n<html lang=\"de-CH\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
        "<title>Tom & Jerry</title>\r\n"
        "<meta name=\"description\" content=\"A &quot;cat&quot; page\">\r\n"
        "<link rel=\"stylesheet\" href=\"css/main.css\">\r\n"
        "<script src=\"../js/app.js\" defer></script>\r\n"
        "</head>\r\n<body>\r\n\r\n</body>\r\n</html>",
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
        "<title></title>\r\n<link rel=\"stylesheet\" href=\"C:\\web\\a.css\">\r\n"
        "<script src=\"https://cdn.example/x.js\" defer></script>\r\n"
        "</head>\r\n<body>\r\n\r\n</body>\r\n</html>",
        std::string(head) +
            "<title></title>\r\n</head>\r\n<body>\r\n<p>Hello</p>\r\n</body>\r\n</html>",
    };
    // The index runs over the cases and reads both arrays, so they must have the same length.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        PageSkeletonFields f;
        cases[i].set(f);
        EXPECT_EQ(ComposePageSkeleton(f, cases[i].selection), expected[i]) << cases[i].what;
    }
}

// Composing the page is not enough: inserting one that declares UTF-8 must also change the
// encoding of the document, or the declaration and the saved bytes would disagree. The test goes
// through a plain switch, a page without the declaration, a document that already has a byte order
// mark, and an editor with no window.
TEST(PageSkeletonWizard, TheDocumentBecomesUtf8KeepingItsCharacters) {
    test::EditorHarness h;
    test::FakeDocumentWindow* w = h.NewWindow();
    w->Show();
    w->document.SetPath("/w/site/index.htm");
    // Read from Windows-1252 bytes: "café €" held as characters.
    w->text = test::FakeTextTarget("caf\xC3\xA9 \xE2\x82\xAC");
    // With the caret at the start the page goes in before the old text, so the check below can
    // look for the old characters right after the closing html tag.
    w->text.SetSelection(0, 0);
    // The mark is cleared first so that the later check on Changed proves that the insertion set
    // it.
    w->document.SetChanged(false);
    // This must hold first; if the document already were UTF-8, the check after the insertion
    // would pass without any switch.
    ASSERT_EQ(w->document.Encoding(), kWindows1252);
    PageSkeletonFields f;
    ASSERT_TRUE(InsertPageSkeleton(*h.editor, f));
    EXPECT_EQ(w->document.Encoding(), kUtf8);
    EXPECT_TRUE(w->document.Changed());
    // The text is held as UTF-8 characters whatever the document's encoding: é is C3 A9 and € is
    // E2 82 AC. Switching the encoding must leave these bytes as they are, neither converting them
    // again nor dropping them.
    EXPECT_TRUE(w->text.text.ends_with("</html>caf\xC3\xA9 \xE2\x82\xAC"));

    // Without the declaration the encoding stays; a UTF-8 document with its mark keeps the mark.
    f.DeclareUtf8 = false;
    // The first insertion left the document in UTF-8, so the old encoding is set again before
    // testing that it stays.
    w->document.SetEncoding(kWindows1252);
    ASSERT_TRUE(InsertPageSkeleton(*h.editor, f));
    EXPECT_EQ(w->document.Encoding(), kWindows1252);
    f.DeclareUtf8 = true;
    // UTF-8 with a byte order mark already fits the declaration. Setting plain UTF-8 here would
    // silently remove the mark from the file.
    w->document.SetEncoding(kUtf8WithBom);
    ASSERT_TRUE(InsertPageSkeleton(*h.editor, f));
    EXPECT_EQ(w->document.Encoding(), kUtf8WithBom);

    // This harness has opened no window, so there is no document to insert into and the call
    // reports false.
    test::EditorHarness none;
    EXPECT_FALSE(InsertPageSkeleton(*none.editor, f));
}

// The extension is compared without regard to case, and a query or fragment after it is ignored:
// "a.mov?t=3#end" counts as mov. A dot in a folder name is no extension, so "dir.d/file" gives
// nothing. The flag decides for containers that hold either kind, so mp4 is video/mp4 or
// audio/mp4. An unknown extension gives an empty text, which the composers take as no type
// attribute.
TEST(MediaWizard, TypeGuessedFromTheExtension) {
    const struct {
        const char* file;
        bool audio;
        const char* type;
    } cases[] = {
        {"clip.mp4", false, "video/mp4"},
        {"C:\\web\\CLIP.MP4", false, "video/mp4"},
        {"song.mp4", true, "audio/mp4"},
        {"a.webm", false, "video/webm"},
        {"a.webm", true, "audio/webm"},
        {"a.ogg", true, "audio/ogg"},
        {"a.ogv", false, "video/ogg"},
        {"a.mp3", true, "audio/mpeg"},
        {"https://x.example/v/a.mov?t=3#end", false, "video/quicktime"},
        {"a.wav", true, "audio/wav"},
        {"a.mkv", false, ""},
        {"noextension", false, ""},
        {"dir.d/file", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GuessMediaType(c.file, c.audio), c.type) << c.file;
}

TEST(MediaWizard, Composition) {
    const Case<MediaFields> cases[] = {
        {"defaults: no sources", [](MediaFields&) {}, "", "<video controls>\r\n</video>"},
        {"several sources, a typed type (its quotes kept inside the value), an unknown extension "
         "without one",
         [](MediaFields& f) {
             // No type is set for this source, so it is guessed from the extension, here
             // video/webm.
             f.Sources[0].File = {"/w/site/media/a.webm", "media/a.webm", true};
             f.Sources[1].File = {"/w/site/media/a.mp4", "media/a.mp4", true};
             // A typed type wins over the guess video/mp4. Its inner quotes must become &quot;, or
             // the attribute would end after "codecs=".
             f.Sources[1].Type = "video/mp4; codecs=\"avc1.42E01E\"";
             // The guess for mkv is empty, so the type attribute is left out rather than written
             // empty.
             f.Sources[2].File = {"C:\\media\\a.mkv", "a.mkv", false};
         },
         "",
         "<video controls>\r\n<source src=\"media/a.webm\" type=\"video/webm\">\r\n"
         "<source src=\"media/a.mp4\" type=\"video/mp4; codecs=&quot;avc1.42E01E&quot;\">\r\n"
         "<source src=\"C:\\media\\a.mkv\">\r\n</video>"},
        {"every video attribute, tracks, the selection as the fallback",
         [](MediaFields& f) {
             // Slot 0 stays empty on purpose: a source without a file is skipped, and the first
             // tag written comes from slot 1.
             f.Sources[1].File = {"/w/site/a.mp4", "a.mp4", true};
             f.Poster = {"/w/site/img/p.jpg", "img/p.jpg", true};
             f.Width = "640";
             f.Height = "360";
             // These flags come out in a fixed order after the size and poster: controls,
             // autoplay, muted, loop, playsinline.
             f.Autoplay = f.Muted = f.Loop = f.PlaysInline = true;
             f.Tracks[0].File = {"/w/site/en.vtt", "en.vtt", true};
             f.Tracks[0].SrcLang = "en";
             f.Tracks[0].Label = "English";
             f.Tracks[0].Default = true;
             // The second track has no label and is not the default, so both attributes are
             // missing. No kind is set for either track, yet the first comes out as captions and
             // this one as subtitles.
             f.Tracks[1].File = {"/w/de.vtt", "../de.vtt", true};
             f.Tracks[1].SrcLang = "de";
         },
         "Download <a href=\"a.mp4\">the film</a>.",
         "<video width=\"640\" height=\"360\" poster=\"img/p.jpg\" controls autoplay muted loop "
         "playsinline>\r\n<source src=\"a.mp4\" type=\"video/mp4\">\r\n"
         "<track kind=\"captions\" src=\"en.vtt\" srclang=\"en\" label=\"English\" default>\r\n"
         "<track kind=\"subtitles\" src=\"../de.vtt\" srclang=\"de\">\r\n"
         "Download <a href=\"a.mp4\">the film</a>.\r\n</video>"},
        {"audio: no poster, size or playsinline; audio types; no controls",
         [](MediaFields& f) {
             // Width, poster and playsinline are filled below to show that the audio flag
             // suppresses them, while loop is valid for both kinds and stays. The flag also
             // reaches the type guess, which makes the ogg file audio/ogg.
             f.Audio = true;
             f.Controls = false;
             f.Loop = true;
             f.PlaysInline = true;
             f.Width = "640";
             f.Poster = {"p.jpg", "p.jpg", true};
             f.Sources[0].File = {"/w/site/s.ogg", "s.ogg", true};
             f.Sources[1].File = {"/w/site/s.mp3", "s.mp3", true};
         },
         "",
         "<audio loop>\r\n<source src=\"s.ogg\" type=\"audio/ogg\">\r\n"
         "<source src=\"s.mp3\" type=\"audio/mpeg\">\r\n</audio>"},
        {"a track without a file is not written",
         [](MediaFields& f) { f.Tracks[0].SrcLang = "en"; }, "", "<video controls>\r\n</video>"},
    };
    for (const auto& c : cases) {
        MediaFields f;
        c.set(f);
        EXPECT_EQ(ComposeMedia(f, c.selection), c.expected) << c.what;
    }
}

TEST(ResponsiveImageWizard, Composition) {
    const Case<ResponsiveImageFields> cases[] = {
        {"an alt text and nothing else", [](ResponsiveImageFields& f) { f.Alt = "Logo"; }, "",
         "<img src=\"\" alt=\"Logo\">"},
        {"width descriptors with sizes; src from the first candidate",
         [](ResponsiveImageFields& f) {
             f.Alt = "The \"Bay\"";
             // A candidate is a file with its descriptor. No image is set in this case, so src
             // falls back to the first candidate, bay-480.jpg; unused slot 1 leaves no gap in the
             // srcset.
             f.Candidates[0] = {{"/w/site/img/bay-480.jpg", "img/bay-480.jpg", true}, "480w"};
             f.Candidates[2] = {{"/w/site/img/bay-800.jpg", "img/bay-800.jpg", true}, "800w"};
             f.Sizes = "(max-width: 600px) 480px, 800px";
             f.Width = "800";
             f.Height = "600";
             f.Lazy = true;
             f.Decoding = "async";
         },
         "sel",
         "sel<img src=\"img/bay-480.jpg\" srcset=\"img/bay-480.jpg 480w, img/bay-800.jpg 800w\" "
         "sizes=\"(max-width: 600px) 480px, 800px\" width=\"800\" height=\"600\" alt=\"The "
         "&quot;Bay&quot;\" "
         "loading=\"lazy\" decoding=\"async\">"},
        {"density descriptors, an implicit 1x, a src of its own as typed",
         [](ResponsiveImageFields& f) {
             f.Alt = "Icon";
             // An image of its own takes precedence over the first candidate for src, and its flag
             // is independent: src is written as typed while the candidates stay relative.
             f.Image = {"C:\\web\\icon.png", "icon.png", false};
             // A candidate without a descriptor means 1x in a srcset, so the file name is written
             // alone.
             f.Candidates[0] = {{"/w/site/icon.png", "icon.png", true}, ""};
             f.Candidates[1] = {{"/w/site/icon@2x.png", "icon@2x.png", true}, "2x"};
             // A density may have a fraction, unlike a width.
             f.Candidates[2] = {{"/w/site/icon@3x.png", "icon@3x.png", true}, "2.5x"};
         },
         "",
         "<img src=\"C:\\web\\icon.png\" srcset=\"icon.png, icon@2x.png 2x, icon@3x.png 2.5x\" "
         "alt=\"Icon\">"},
        {"a decorative image has an empty alt, whatever was typed",
         [](ResponsiveImageFields& f) {
             // The flag overrides the typed text, and it is also what makes an empty alt
             // acceptable; without it a missing alt is refused.
             f.Decorative = true;
             f.Alt = "ignored";
             f.Image = {"/w/site/rule.svg", "rule.svg", true};
         },
         "", "<img src=\"rule.svg\" alt=\"\">"},
        {"a picture with a source per media query and type; unknown type left out",
         [](ResponsiveImageFields& f) {
             f.Alt = "Team";
             f.Image = {"/w/site/team.jpg", "team.jpg", true};
             // The members are the media query, the type and the file. The empty type is guessed
             // from the extension: avif and webp are known, while tiff is not and gets no type
             // attribute. Sources must keep their order and stand before the img, because a
             // browser takes the first one that matches.
             f.Sources[0] = {"(min-width: 800px)", "", {"/w/site/team.avif", "team.avif", true}};
             f.Sources[1] = {"", "", {"/w/site/team.webp", "team.webp", true}};
             f.Sources[2] = {"print", "", {"/w/site/team.tiff", "team.tiff", true}};
         },
         "",
         "<picture>\r\n<source media=\"(min-width: 800px)\" type=\"image/avif\" "
         "srcset=\"team.avif\">\r\n<source type=\"image/webp\" srcset=\"team.webp\">\r\n"
         "<source media=\"print\" srcset=\"team.tiff\">\r\n"
         "<img src=\"team.jpg\" alt=\"Team\">\r\n</picture>"},
        {"a source without a file makes no picture",
         [](ResponsiveImageFields& f) {
             f.Alt = "x";
             // The file decides whether a source counts. A media query or a type alone must not
             // bring in the picture element.
             f.Sources[0].Media = "(min-width: 1px)";
             f.Sources[1].Type = "image/webp";
         },
         "", "<img src=\"\" alt=\"x\">"},
    };
    for (const auto& c : cases) {
        ResponsiveImageFields f;
        c.set(f);
        const ComposedImage got = ComposeResponsiveImage(f, c.selection);
        // An empty refusal is the sign of success. It is checked beside the text, so a refused
        // case fails with its reason in the output.
        EXPECT_EQ(got.Refusal, "") << c.what;
        EXPECT_EQ(got.Text, c.expected) << c.what;
    }
}

// Each case breaks one rule and keeps the rest valid; those after the first set an alt text, since
// its absence is itself a reason to refuse. A refusal carries the message and no text at all, so a
// caller has nothing half-built to insert.
TEST(ResponsiveImageWizard, RefusesWhatABrowserWouldMisread) {
    const struct {
        const char* what;
        std::function<void(ResponsiveImageFields&)> set;
        std::string refusal;
    } cases[] = {
        {"no alt text on an image not marked decorative", [](ResponsiveImageFields&) {},
         std::string(kAltMissing)},
        {"both kinds of descriptor",
         [](ResponsiveImageFields& f) {
             f.Alt = "a";
             // A srcset may use widths or densities but not both, since a browser has no common
             // measure for choosing between 480w and 2x.
             f.Candidates[0] = {{"a.jpg", "a.jpg", true}, "480w"};
             f.Candidates[1] = {{"b.jpg", "b.jpg", true}, "2x"};
         },
         std::string(kMixedDescriptors)},
        {"a width beside a file without a descriptor (1x)",
         [](ResponsiveImageFields& f) {
             f.Alt = "a";
             // The missing descriptor counts as 1x, a density, and so clashes with 800w. The empty
             // slots between the two files play no part.
             f.Candidates[0] = {{"a.jpg", "a.jpg", true}, ""};
             f.Candidates[3] = {{"b.jpg", "b.jpg", true}, "800w"};
         },
         std::string(kMixedDescriptors)},
        {"a bare number",
         [](ResponsiveImageFields& f) {
             f.Alt = "a";
             // The unit is required, and the message repeats the typed text so that the user can
             // find the row.
             f.Candidates[0] = {{"a.jpg", "a.jpg", true}, "480"};
         },
         "\"480\" is no srcset descriptor: write a width such as 480w or a density such as 2x."},
        {"a fractional width",
         [](ResponsiveImageFields& f) {
             f.Alt = "a";
             // A width must be a whole number of pixels; the same fraction with an x would pass.
             f.Candidates[0] = {{"a.jpg", "a.jpg", true}, "4.5w"};
         },
         "\"4.5w\" is no srcset descriptor: write a width such as 480w or a density such as 2x."},
    };
    for (const auto& c : cases) {
        ResponsiveImageFields f;
        c.set(f);
        const ComposedImage got = ComposeResponsiveImage(f, "");
        EXPECT_EQ(got.Refusal, c.refusal) << c.what;
        EXPECT_EQ(got.Text, "") << c.what;
    }
    // A descriptor on a row without a file is not part of the srcset.
    ResponsiveImageFields f;
    f.Alt = "a";
    f.Candidates[0] = {{"a.jpg", "a.jpg", true}, "480w"};
    // If this row counted, its 2x would clash with the 480w above and the image would be refused.
    // The empty refusal therefore proves that rows without a file are skipped before the
    // descriptors are compared.
    f.Candidates[1].Descriptor = "2x";
    EXPECT_EQ(ComposeResponsiveImage(f, "").Refusal, "");
}

}  // namespace
}  // namespace tessary
