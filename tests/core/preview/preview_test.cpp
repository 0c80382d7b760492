/*
 * Checks the path from a document's text to its rendered preview and the rules around it.
 * AnnotateSource numbers the start tags and records each element's place in the source and in the
 * numbered markup; the caret lookup and PlanUpdate both work from those records, the latter
 * choosing between replacing one element and rendering the whole page. EditTrail translates places
 * between the rendered text and the edited one, and RenderPacer decides when the next render may
 * start. The policy functions sort requests and links by address. Times, sizes and settings are
 * passed in, so no test needs a running engine or a real clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/preview/preview_choices.h"
#include "core/preview/preview_edits.h"
#include "core/preview/preview_engine.h"
#include "core/preview/preview_pacing.h"
#include "core/preview/preview_policy.h"
#include "core/preview/preview_source.h"
#include "core/preview/preview_update.h"
#include "fakes/fake_settings.h"

namespace tessary::preview {
namespace {

// The element holding a place, named by its tag's text up to the name's end.
std::string TagAt(const std::string& src, const AnnotatedSource& a, Pos at) {
    const int k = ElementAt(a, at);
    // A negative index means that no element holds the place, as after "</html>".
    if (k < 0) return "-";
    const Pos s = a.Elements[std::size_t(k)].Start;
    // Starts behind the "<" and stops at a space or ">", so "<b class=x>" gives "<b".
    std::size_t e = std::size_t(s) + 1;
    while (e < src.size() && src[e] != ' ' && src[e] != '>') ++e;
    return src.substr(std::size_t(s), e - std::size_t(s));
}

TEST(PreviewSource, NumbersEachStartTagAfterItsName) {
    // The text is full of things that look like tags but are not: a "<p>" in a comment, a ">"
    // inside a quoted attribute, "a<b" and a quoted tag in a script, and a "<b>" in a textarea.
    // None of them may get a number.
    const std::string src =
        "<!DOCTYPE html><!-- <p> --><P class='a>b'>x<br/>y<img src=i.png></P>"
        "<script>if (a<b) document.write('<p>')</script><textarea><b></textarea><x-y>z</x-y>";
    const AnnotatedSource a = AnnotateSource(src, "file:///site/");
    // Numbers count up from 0 in source order, and the rest of each tag keeps its spelling. The
    // added base goes behind the doctype and the comment, before the first element, and has no
    // number, so it cannot shift the others.
    EXPECT_EQ(a.Html,
              "<!DOCTYPE html><!-- <p> --><base href=\"file:///site/\"><P data-tsy=\"0\" "
              "class='a>b'>x<br data-tsy=\"1\"/>y<img data-tsy=\"2\" src=i.png></P>"
              "<script data-tsy=\"3\">if (a<b) document.write('<p>')</script><textarea "
              "data-tsy=\"4\"><b></textarea><x-y data-tsy=\"5\">z</x-y>");
    // The six are P, br, img, script, textarea and x-y. The size must be right before the records
    // are indexed below.
    ASSERT_EQ(a.Elements.size(), 6u);
    for (const SourceElement& e : a.Elements) {
        // Each record's markup in the given text is its markup in the source, numbered.
        EXPECT_EQ(a.Html[std::size_t(e.HtmlStart)], '<');
        // Start and the content bounds are places in the source, while HtmlStart and HtmlEnd are
        // places in the numbered markup. The two drift apart with each inserted attribute, so they
        // must not be mixed.
        EXPECT_EQ(src[std::size_t(e.Start)], '<');
        EXPECT_LE(e.ContentStart, e.ContentEnd);
        // HtmlEnd is one past the element's last character.
        EXPECT_EQ(a.Html[std::size_t(e.HtmlEnd - 1)], '>');
    }
    // Parent is an index into the same list: the br lies in the P, element 0. The script stands at
    // the top level, which is written as -1.
    EXPECT_EQ(a.Elements[1].Parent, 0);
    EXPECT_EQ(a.Elements[3].Parent, -1);
    EXPECT_TRUE(a.Elements[0].SelfContained);
}

TEST(PreviewSource, BaseOnlyWhereTheDocumentHasNoAddressOfItsOwn) {
    // An empty address means that there is no folder to give, so no base is added.
    EXPECT_EQ(AnnotateSource("<p>", "").Html, "<p data-tsy=\"0\">");
    // The byte order mark must stay at the very front, so the base goes in behind it and the
    // space.
    EXPECT_EQ(AnnotateSource("\xEF\xBB\xBF <p>", "file:///a/").Html,
              "\xEF\xBB\xBF <base href=\"file:///a/\"><p data-tsy=\"0\">");
    // A full address in the document's own base wins, and nothing is added.
    EXPECT_EQ(AnnotateSource("<base href=\"http://x.org/\"><p>", "file:///a/").Html,
              "<base data-tsy=\"0\" href=\"http://x.org/\"><p data-tsy=\"1\">");
    // A relative base does not stand by itself, so the folder's base is put in front of it; the
    // document's own tag is still number 0.
    EXPECT_EQ(AnnotateSource("<base href=\"sub/\">", "file:///a/").Html,
              "<base href=\"file:///a/\"><base data-tsy=\"0\" href=\"sub/\">");
}

TEST(PreviewSource, CaretFindsTheInnermostElement) {
    const std::string src =
        "<html><body><div><p>one <b>bold</b> two</p><ul><li>a<li>b<i>c</i></ul></div><p>open "
        "<em>x</body></html>";
    const AnnotatedSource a = AnnotateSource(src, "");
    // The caret just after the text.
    const struct {
        const char* after;
        const char* tag;
    } cases[] = {
        {"<b>bo", "<b"},
        {"</b> t", "<p"},
        {"<li>", "<li"},
        {"<li>b<i>", "<i"},
        // Where an element ends without its end tag, what holds it goes on.
        {"c</i>", "<ul"},
        {"</ul>", "<div"},
        {"open", "<p"},
        {"<em>", "<em"},
        {"</html>", "-"},
    };
    for (const auto& c : cases) {
        // The first occurrence counts, so "<li>" means the first list item. The search text's
        // length is added because the caret stands behind it.
        const std::size_t at = src.find(c.after) + std::string(c.after).size();
        EXPECT_EQ(TagAt(src, a, Pos(at)), c.tag) << c.after;
    }
    // The second <li> closed the first: they are siblings.
    const int second = ElementAt(a, Pos(src.find("b<i>")));
    // Had the second li been nested in the first, the chain would have six members instead of
    // five.
    EXPECT_EQ(ElementChain(a, second).size(), 5u);  // li, ul, div, body, html
}

TEST(PreviewUpdate, AnEditInsideOneStandAloneElementReplacesItAlone) {
    const std::string before =
        "<html><body><div><p>one <b>two</b></p><p>three</p></div></body></html>";
    // All cases are planned against this one rendered state. Its elements are html 0, body 1, div
    // 2, the first p 3, b 4 and the second p 5, which are the numbers seen in the markup below.
    const AnnotatedSource shown = AnnotateSource(before, "");
    struct Case {
        std::string after;
        PreviewUpdate::Kind kind;
        std::string markup;
    } cases[] = {
        {"<html><body><div><p>one <b>twoo</b></p><p>three</p></div></body></html>",
         PreviewUpdate::Kind::Element, "<b data-tsy=\"4\">twoo</b>"},
        {"<html><body><div><p>one <b class=x>two</b></p><p>three</p></div></body></html>",
         PreviewUpdate::Kind::Element,
         "<p data-tsy=\"3\">one <b data-tsy=\"4\" class=x>two</b></p>"},
        {"<html><body><div><p>one <b>two</b></p><p>thr</p></div></body></html>",
         PreviewUpdate::Kind::Element, "<p data-tsy=\"5\">thr</p>"},
        // A new start tag renumbers what follows.
        {"<html><body><div><p>one <b>two</b></p><p>th<i>ree</p></div></body></html>",
         PreviewUpdate::Kind::Whole, ""},
        // Text straight in the body.
        {"<html><body>!<div><p>one <b>two</b></p><p>three</p></div></body></html>",
         PreviewUpdate::Kind::Whole, ""},
        {before, PreviewUpdate::Kind::Nothing, ""},
    };
    for (const Case& c : cases) {
        const AnnotatedSource next = AnnotateSource(c.after, "");
        // The smallest element whose own tag is unchanged is chosen. New text inside the b
        // replaces only the b, but a new class on the b changes its start tag, so the p around it
        // is replaced.
        const PreviewUpdate u = PlanUpdate(shown, next);
        EXPECT_EQ(u.What, c.kind) << c.after;
        if (u.What == PreviewUpdate::Kind::Element) {
            // Begin and End are places in the new numbered markup, with End one past the last
            // character. They are read only for an element update.
            EXPECT_EQ(next.Html.substr(std::size_t(u.Begin), std::size_t(u.End - u.Begin)),
                      c.markup);
        }
    }
    // An element closed only implicitly is not replaced alone.
    const AnnotatedSource loose = AnnotateSource("<div><p>a<p>b</div>", "");
    // The changed p has no end tag of its own. Although the div around it has one, the plan is
    // still to render the whole page.
    EXPECT_EQ(PlanUpdate(loose, AnnotateSource("<div><p>a<p>bc</div>", "")).What,
              PreviewUpdate::Kind::Whole);
}

TEST(PreviewEdits, PlacesMapBothWaysAcrossEdits) {
    // Shown: "<p>ab</p><i>c</i>"; then "xy" typed at 3 and the "<p>" deleted.
    EditTrail t;
    // The arguments are the place and the length, and each edit is given in the text as it stands
    // at that moment.
    t.Inserted(3, 1);
    t.Inserted(4, 1);  // typing on: one edit
    t.Deleted(0, 3);   // now "xyab</p><i>c</i>"
    const Pos italicNow = 8, italicShown = 9;
    // The i element stood at 9; two characters typed in front of it and three deleted give 9 + 2 -
    // 3 = 8. The way back reverses the same steps.
    EXPECT_EQ(t.ToCurrent(italicShown), italicNow);
    EXPECT_EQ(t.ToShown(italicNow), italicShown);
    // Before the deletion this place was 1 + 3 = 4, between "x" and "y". The typed text has no
    // place in the rendered one, so it maps to 3.
    EXPECT_EQ(t.ToShown(1), 3);    // inside the typed "xy": where typing began
    EXPECT_EQ(t.ToCurrent(1), 0);  // inside the deleted "<p>": where it was
    // A render makes the shown text the current one and clears the trail, so places map to
    // themselves again.
    t.Rendered();
    EXPECT_EQ(t.ToShown(7), 7);
    // Runs kMostEdits + 1 times, one more than the trail keeps. After that it reports that places
    // can no longer be mapped instead of giving wrong ones.
    for (std::size_t i = 0; i <= EditTrail::kMostEdits; ++i) t.Deleted(0, 1);
    EXPECT_TRUE(t.Lost());
}

TEST(PreviewPacing, RendersAfterAPauseOneAtATime) {
    // The limit is 1 MB, so that going over it can be tried below.
    RenderPacer p(1);
    // The first render starts without a pause, as nobody is typing yet.
    EXPECT_EQ(p.Shown(10), PaneAction::Render);
    EXPECT_EQ(p.Changed(11, 1000), PaneAction::WaitForPause);
    EXPECT_EQ(p.PauseOver(11), PaneAction::None);   // the first is still in flight
    // The pause ended during the render, and the pacer remembered it. Without that, the edit would
    // stay unrendered until the next key.
    EXPECT_EQ(p.Finished(11), PaneAction::Render);  // so the edit follows it
    EXPECT_EQ(p.Finished(11), PaneAction::None);
    EXPECT_EQ(p.Changed(12, 3000), PaneAction::WaitForPause);
    EXPECT_EQ(p.PauseOver(12), PaneAction::Render);
    // A key while that render is in flight: its picture does not start the next render while
    // the pause after the key runs; the pause's end does.
    EXPECT_EQ(p.Changed(13, 3100), PaneAction::WaitForPause);
    EXPECT_EQ(p.Finished(13), PaneAction::None);
    EXPECT_EQ(p.PauseOver(13), PaneAction::Render);
    EXPECT_EQ(p.Finished(13), PaneAction::None);
    // Above the limit the pane says so and renders only when asked.
    EXPECT_EQ(p.Changed(kMegabyte + 1, 5000), PaneAction::SayTooLarge);
    // A document just over the limit is still shown as 1.0 MB, so the message names the limit too.
    EXPECT_EQ(p.Message(),
              "This document (1.0 MB) is larger than 1 MB, too large to render while you type.");
    EXPECT_EQ(p.PauseOver(kMegabyte + 1), PaneAction::None);
    // An explicit request passes the limit that held back the automatic render.
    EXPECT_EQ(p.RenderAnyway(), PaneAction::Render);
    // A renderer that stopped stays stopped until asked.
    EXPECT_EQ(p.Stopped(StopReason::NoAnswer, 0, 100), PaneAction::SayStopped);
    EXPECT_NE(p.Message().find("did not answer for 5 s"), std::string::npos);
    // Edits after a stop do not even start a pause; otherwise a document that breaks the renderer
    // would break it again at each key.
    EXPECT_EQ(p.Changed(20, 7000), PaneAction::None);
    EXPECT_EQ(p.PauseOver(20), PaneAction::None);
    EXPECT_EQ(p.RenderAnyway(), PaneAction::Render);
    EXPECT_EQ(p.Stopped(StopReason::Crashed, 11, 100), PaneAction::SayStopped);
    EXPECT_EQ(p.Message(),
              "The preview's renderer crashed (exit code 11). The editor is not affected.");
}

// The pause lasts a quarter longer than the gaps between the latest keys, so that steady typing
// renders once it stops, not between two keys.
TEST(PreviewPacing, ThePauseFollowsTheTyping) {
    // The pause is the median gap of the latest keys times 1.25, kept between kPauseMs and
    // kMostPauseMs. Gaps of 120 ms give 150. In the last row the median of the latest gaps is 90,
    // and 112.5 is cut to 112. Very long gaps, such as 2000, and very short ones, such as 0 and 3,
    // are left out of the median.
    const struct {
        const char* typing;
        std::vector<int> gaps;  // ms between changes
        int pause;
    } cases[] = {
        {"one key after a rest", {}, kPauseMs},
        {"a key every 120 ms", {120, 120, 120, 120, 120}, 150},
        {"quick typing", {40, 50, 45, 60}, kPauseMs},
        {"slow typing: never longer than the most", {300, 320, 280}, kMostPauseMs},
        {"a rest between keys is not typing", {120, 120, 2000}, 150},
        {"the parts of one edit count once", {120, 0, 120, 3, 120}, 150},
        {"the median, not one slow key", {100, 100, 450, 100, 100}, 125},
        {"only the latest keys", {300, 300, 300, 300, 300, 90, 90, 90}, 112},
    };
    for (const auto& c : cases) {
        // A new pacer for each row, as the gaps it has seen decide the pause.
        RenderPacer p;
        std::int64_t t = 10000;
        EXPECT_EQ(p.Changed(10, t), PaneAction::WaitForPause);
        // The time moves on by the gap before the change is reported. The first change above has
        // none before it, so a row without gaps keeps the default pause.
        for (int g : c.gaps) EXPECT_EQ(p.Changed(10, t += g), PaneAction::WaitForPause);
        EXPECT_EQ(p.PauseMs(), c.pause) << c.typing;
    }
}

TEST(PreviewPolicy, NetworkOnlyWhenAllowed) {
    const struct {
        const char* url;
        // The verdicts with the network switched off and on. The switch matters only for network
        // addresses: local ones pass either way, and chrome: or an address without a scheme is
        // refused either way. "HTTP:" shows that the case of the scheme does not count.
        RequestVerdict off, on;
    } cases[] = {
        {"tessary-preview:/doc", RequestVerdict::Allow, RequestVerdict::Allow},
        {"file:///site/a.png", RequestVerdict::Allow, RequestVerdict::Allow},
        {"data:image/png;base64,AA", RequestVerdict::Allow, RequestVerdict::Allow},
        {"HTTP://x.org/a.png", RequestVerdict::BlockNetwork, RequestVerdict::Allow},
        {"wss://x.org/", RequestVerdict::BlockNetwork, RequestVerdict::Allow},
        {"chrome://settings", RequestVerdict::BlockOther, RequestVerdict::BlockOther},
        {"no scheme", RequestVerdict::BlockOther, RequestVerdict::BlockOther},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideRequest(c.url, false), c.off) << c.url;
        EXPECT_EQ(DecideRequest(c.url, true), c.on) << c.url;
    }
    BlockedRequests b;
    // With nothing blocked there is nothing to say, and the message is empty.
    EXPECT_EQ(b.Message(), "");
    b.Add("http://a/1");
    EXPECT_EQ(b.Message(), "Blocked 1 request to the network: http://a/1");
    // An address asked for again, as a part of the page rendered anew asks, is one.
    for (const char* u : {"http://a/1", "http://a/2", "http://a/3", "http://a/4", "http://a/2"})
        b.Add(u);
    // Six requests came in, but a/1 and a/2 came twice, which leaves four. The first three are
    // listed in the order they were first seen, and "..." stands for the rest.
    EXPECT_EQ(b.Message(),
              "Blocked 4 requests to the network: http://a/1, http://a/2, http://a/3, ...");
}

TEST(PreviewPolicy, LinksStayOutOfThePane) {
    // Answers whether a path belongs to the project. It compares with a real space, so it matches
    // only if DecideLink decodes "%20" before asking.
    auto project = [](const std::string& p) { return p == "/site/other page.html"; };
    // The page shown is /site/index.html, so a link to that file is a move within the page. A file
    // outside the project goes to the browser, and so does one on another host, even where its
    // path matches the project's. Addresses for the browser are passed on undecoded.
    const struct {
        const char* url;
        LinkTarget target;
        const char* detail;
    } cases[] = {
        {"file:///site/other%20page.html#top", LinkTarget::Editor, "/site/other page.html"},
        {"file:///site/index.html#sec%202", LinkTarget::SamePage, "sec 2"},
        {"tessary-preview:/doc#x", LinkTarget::SamePage, "x"},
        {"file:///site/notes.html", LinkTarget::Browser, "file:///site/notes.html"},
        {"file://host/site/other%20page.html", LinkTarget::Browser,
         "file://host/site/other%20page.html"},
        {"https://example.org/a b?q=1", LinkTarget::Browser, "https://example.org/a b?q=1"},
        {"javascript:alert(1)", LinkTarget::Ignore, ""},
    };
    for (const auto& c : cases) {
        const LinkDecision d = DecideLink(c.url, "/site/index.html", project);
        EXPECT_EQ(d.Target, c.target) << c.url;
        // Which field carries the answer depends on the target. An ignored link falls through to
        // Url, which must then be empty.
        const std::string detail = d.Target == LinkTarget::Editor     ? d.Path
                                   : d.Target == LinkTarget::SamePage ? d.Fragment
                                                                      : d.Url;
        EXPECT_EQ(detail, c.detail) << c.url;
    }
    // A "%" is decoded only with two hex digits behind it, in either case. "%zz" and the cut-off
    // "%4" stay as they are.
    EXPECT_EQ(PercentDecoded("a%2fb%zz%4"), "a/b%zz%4");
}

TEST(PreviewChoices, RememberedPerDocumentAndUntitledForTheRunOnly) {
    // Declared outside the block because it must outlive the first PreviewChoices and carry its
    // values to the next.
    test::FakeSettings s;
    {
        // Destroyed at the end of the block, so what the second object knows can only come from
        // the settings.
        PreviewChoices c(s);
        EXPECT_FALSE(c.Pane().Shown);
        EXPECT_EQ(c.Pane().LiveLimitMb, 5);
        c.SetPane({true, DockSide::Bottom, 240, 12});
        c.SetNetworkAllowed("/site/a.html", true);
        // An untitled name may mean a different document in the next run, so this permission is
        // held in the object and never found by a later one.
        c.SetScriptsAllowed("Untitled:2", true);
        EXPECT_TRUE(c.ScriptsAllowed("Untitled:2"));
    }
    PreviewChoices again(s);
    EXPECT_TRUE(again.Pane().Shown);
    EXPECT_EQ(again.Pane().Side, DockSide::Bottom);
    EXPECT_EQ(again.Pane().Size, 240);
    EXPECT_EQ(again.Pane().LiveLimitMb, 12);
    EXPECT_TRUE(again.NetworkAllowed("/site/a.html"));
    // The permissions are separate: allowing the network for a page does not allow its scripts.
    EXPECT_FALSE(again.ScriptsAllowed("/site/a.html"));
    EXPECT_FALSE(again.ScriptsAllowed("Untitled:2"));
    again.SetNetworkAllowed("/site/a.html", false);
    // A third object already sees the change while the second is still alive, so a setter writes
    // to the settings at once.
    EXPECT_FALSE(PreviewChoices(s).NetworkAllowed("/site/a.html"));
    // A negative limit cannot be used, so the default of 5 is taken, not the 12 stored before.
    s.Set(kSection, "LiveLimitMB", "-3");
    EXPECT_EQ(PreviewChoices(s).Pane().LiveLimitMb, 5);
}

TEST(PreviewSource, AddressesAndLiterals) {
    // The file name is dropped and the final slash kept, as a base address needs it to name a
    // folder. The space and the two UTF-8 bytes of "ä" are percent-encoded.
    EXPECT_EQ(FolderAddress("/my site/ä/index.html"), "file:///my%20site/%C3%A4/");
    // Empty for an unsaved document, which AnnotateSource takes as a sign to add no base.
    EXPECT_EQ(FolderAddress("Untitled:2"), "");
    // Quotes, backslashes and control characters are escaped so that the text cannot end the
    // literal early. U+2028 is escaped as well, since JavaScript treats it as a line end.
    EXPECT_EQ(JsStringLiteral("a\"b\\c\r\n\x01\xE2\x80\xA8"),
              "\"a\\\"b\\\\c\\r\\n\\u0001\\u2028\"");
    // An empty message means that nothing stands in the engine's way. Otherwise the text names the
    // cause: the platform here, or the path of the helper process below.
    EXPECT_EQ(EngineUnavailableMessage("xcb", true, ""), "");
    EXPECT_NE(EngineUnavailableMessage("offscreen", true, "").find("\"offscreen\""),
              std::string::npos);
    EXPECT_NE(EngineUnavailableMessage("wayland", false, "/x/QtWebEngineProcess")
                  .find("/x/QtWebEngineProcess"),
              std::string::npos);
}

}  // namespace
}  // namespace tessary::preview
