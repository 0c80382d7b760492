// The preview pane with the real engine, in a real X session: what the page shows is read back
// from the page itself.
#include "app/preview/preview_pane.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include "app/app_harness.h"
#include "app/preview/preview_page.h"
#include "core/shell/program_paths.h"

namespace tessary {
namespace {

using app::PreviewPane;

// Gives each test a fresh application harness. A test opens a file, edits the source with
// PlaceCaret and Type, waits for a picture or a polled condition, and reads the outcome from the
// page with Eval. The renderer works asynchronously, so nothing about the page may be checked
// straight after an edit.
class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<test::AppHarness>();
        h->main().resize(1200, 800);
        h->editor().Programs().BrowserPath = "/usr/bin/the-browser";
    }
    void TearDown() override { h.reset(); }

    // Writes the bytes unchanged, so \r\n reaches the disk as given. The file is closed when f
    // goes out of scope, which flushes it before the caller opens the path. A missing folder has
    // to be made first.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = h->Path(name);
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    // Opens the file and the pane, and waits for its first picture.
    PreviewPane& Open(const std::string& path) {
        EXPECT_TRUE(h->editor().OpenDocumentFile(path));
        h->active()->action("previewpanemnu")->trigger();
        PreviewPane& pane = *PreviewPane::Existing();
        EXPECT_TRUE(pane.view()) << pane.notice().toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.view()->window()));
        WaitForPicture(pane);
        return pane;
    }
    // Waits for a picture signalled after this call; an earlier signal is not counted, so call it
    // right after the edit, before anything else runs the event loop. ASSERT leaves just this
    // helper, and the calling test goes on after a timeout.
    void WaitForPicture(PreviewPane& pane, int ms = 20000) {
        QSignalSpy spy(&pane, &PreviewPane::pictureShown);
        ASSERT_TRUE(spy.wait(ms)) << "no new picture; the bar says: "
                                  << pane.notice().toStdString();
    }
    // The value of an expression in the pane's own world of the page.
    QVariant Eval(PreviewPane& pane, const QString& js) {
        // runJavaScript answers through a callback, so the event loop has to run until done is
        // set. A timeout records a failure and returns an invalid QVariant, which converts to 0,
        // false or an empty string.
        QVariant out;
        bool done = false;
        pane.page()->runJavaScript(js, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
            out = v;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << js.toStdString();
        return out;
    }
    void Type(const QString& keys) {
        QsciScintilla* t = h->active()->text1();
        t->setFocus();
        QTest::keyClicks(t, keys);
    }
    void PlaceCaret(const std::string& before) {
        const std::string_view text = h->active()->target().Text();
        const std::size_t at = text.find(before);
        ASSERT_NE(at, std::string::npos);
        h->active()->target().SetSelection(Pos(at + before.size()), 0);
    }

    std::unique_ptr<test::AppHarness> h;
};

TEST_F(Preview, RendersRelativeImagesAndEditsAfterAPauseKeepingTheScrollPosition) {
    // The width serves as a fingerprint: naturalWidth gives 37 if this image was loaded and 0 if
    // none was.
    QImage pic(37, 11, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(h->Path("site"))));
    ASSERT_TRUE(pic.save(QString::fromStdString(h->Path("site/pic.png"))));
    std::string doc = "<!DOCTYPE html><html><body><p id=t>Hello</p><img id=i src=\"pic.png\">";
    for (int i = 0; i < 200; ++i) doc += "<p>line " + std::to_string(i) + "</p>\r\n";
    doc += "<p id=end>end</p></body></html>\r\n";
    PreviewPane& pane = Open(Write("site/index.html", doc));
    EXPECT_EQ(Eval(pane, "document.getElementById('i').naturalWidth").toInt(), 37);
    // The main window is drawn as without the pane; as one OpenGL surface, every key's repaint
    // of the editor would compose the whole window again.
    EXPECT_EQ(h->main().windowHandle()->surfaceType(), QSurface::RasterSurface);

    PlaceCaret("Hello");
    Type(" world");
    WaitForPicture(pane);
    EXPECT_EQ(Eval(pane, "document.getElementById('t').textContent").toString(), "Hello world");

    // Text typed into a paragraph in view, then a new element (the whole page swapped): each
    // shows up after the pause, and the page stays where it was scrolled to.
    const int y = Eval(pane, "scrollTo(0, 1000); scrollY").toInt();
    // The 200 paragraphs make the page tall enough to scroll this far; on a shorter page the
    // browser would clamp the value and the later comparisons would prove little.
    ASSERT_EQ(y, 1000);
    // A line in the middle of the pane.
    const std::string line =
        Eval(pane,
             "(function(){for(let y=innerHeight/2;y<innerHeight;y+=4){const e=document."
             "elementFromPoint(20,y);if(e&&e.tagName==='P')return e.textContent;}})()")
            .toString()
            .toStdString();
    // The probe steps down 4 pixels at a time because its first point may fall into the gap
    // between two paragraphs. If it meets no paragraph it yields nothing and this prefix check
    // fails.
    ASSERT_EQ(line.rfind("line ", 0), 0u) << line;
    PlaceCaret(line);
    Type("!");
    WaitForPicture(pane);
    EXPECT_NE(Eval(pane, "document.body.textContent")
                  .toString()
                  .indexOf(QString::fromStdString(line + "!")),
              -1);
    EXPECT_EQ(Eval(pane, "scrollY").toInt(), y);
    PlaceCaret(line + "!");
    Type("<b id=new>new</b>");
    // Waits for the finished element instead of one picture, since a pause within the typing could
    // already show a half-typed tag.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Eval(pane, "!!document.getElementById('new')").toBool(); }, 10000))
        << h->active()->target().Text().substr(0, 300) << "\n----\n"
        << Eval(pane, "document.body.innerHTML").toString().left(300).toStdString();
    EXPECT_EQ(Eval(pane, "document.getElementById('new').textContent").toString(), "new");
    EXPECT_EQ(Eval(pane, "scrollY").toInt(), y);
    EXPECT_EQ(Eval(pane, "document.getElementById('i').naturalWidth").toInt(), 37);
}

TEST_F(Preview, CaretAndClicksMapBothWays) {
    const std::string doc =
        "<html><body><div id=d><p id=p>one <span><b id=b>bold</b></span> two</p>\r\n"
        "<p>three <em id=e>emphasis</em></p></div></body></html>\r\n";
    PreviewPane& pane = Open(Write("caret.html", doc));
    // The caret lands inside the word, after "bo", so the innermost element around it is b. That
    // one gets the outline, while the enclosing p must stay without.
    PlaceCaret("<b id=b>bo");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !Eval(pane, "document.getElementById('b').style.outline").toString().isEmpty();
        },
        10000));
    EXPECT_NE(Eval(pane, "document.getElementById('b').style.outline").toString().indexOf("2px"),
              -1);
    EXPECT_TRUE(Eval(pane, "document.getElementById('p').style.outline").toString().isEmpty());
    // Typing before the elements moves them in the source; the click still finds its tag.
    PlaceCaret("<body>");
    // The selection is empty, so this inserts 14 bytes and shifts the em tag by as many. An offset
    // remembered from the first load would now point 14 bytes too early.
    h->active()->target().ReplaceSelection("<h1>Title</h1>");
    WaitForPicture(pane);
    // The rectangle is relative to the visible part of the page, so its centre can be used as a
    // point in the widget as long as the page is not zoomed.
    const QVariantList r =
        Eval(pane,
             "(function(){const r=document.getElementById('e').getBoundingClientRect();"
             "return [r.left+r.width/2, r.top+r.height/2];})()")
            .toList();
    ASSERT_EQ(r.size(), 2);
    // The view hands its input to a child widget that draws the page, reached through the focus
    // proxy; a click sent to the view itself would not get to the page.
    QWidget* surface = pane.view()->focusProxy();
    ASSERT_TRUE(surface);
    QTest::mouseClick(surface, Qt::LeftButton, {},
                      QPoint(int(r[0].toDouble()), int(r[1].toDouble())));
    const std::string_view text = h->active()->target().Text();
    const Pos em = Pos(text.find("<em id=e>"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return h->active()->target().SelStart() == em; }, 10000))
        << "caret at " << h->active()->target().SelStart() << ", <em> at " << em;
}

TEST_F(Preview, RemoteImagesAreBlockedAndLinksLeaveThePane) {
    const std::string other = Write("other.html", "<p>other</p>");
    h->editor().Projects().AddToProjectList(other);
    const std::string doc =
        "<html><body><img id=r src=\"http://example.com/r.png\">"
        "<p><a id=out href=\"https://example.org/page?q=a b\">out</a> <a id=in "
        "href=\"other.html\">in</a></p>"
        "</body></html>";
    PreviewPane& pane = Open(Write("links.html", doc));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pane.blockedNotice().isEmpty(); }, 5000));
    EXPECT_EQ(pane.blockedNotice(), "Blocked 1 request to the network: http://example.com/r.png");
    EXPECT_EQ(Eval(pane, "document.getElementById('r').naturalWidth").toInt(), 0);
    // The page updated in place still lacks the image: the bar goes on saying so, once.
    PlaceCaret(">out</a>");
    Type(",");
    WaitForPicture(pane);
    // A second report for the same image could come after the picture; without this delay the
    // comparison could pass before it arrived.
    QTest::qWait(200);
    EXPECT_EQ(pane.blockedNotice(), "Blocked 1 request to the network: http://example.com/r.png");

    const QUrl shown = pane.page()->url();
    auto clickLink = [&](const char* id) {
        const QVariantList r =
            Eval(pane, QString("(function(){const r=document.getElementById('%1')"
                               ".getBoundingClientRect();return [r.left+2, r.top+r.height/2];})()")
                           .arg(id))
                .toList();
        QTest::mouseClick(pane.view()->focusProxy(), Qt::LeftButton, {},
                          QPoint(int(r[0].toDouble()), int(r[1].toDouble())));
    };
    clickLink("out");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h->launcher.launches.empty(); }, 10000));
    EXPECT_EQ(h->launcher.launches[0].program, "/usr/bin/the-browser");
    EXPECT_EQ(h->launcher.launches[0].argument, "https://example.org/page?q=a%20b");
    clickLink("in");
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->active()->document().Path() == other; }, 10000));
    EXPECT_EQ(h->launcher.launches.size(), 1u);
    EXPECT_EQ(pane.page()->url(), shown);
}

TEST_F(Preview, AnEndlessScriptLeavesTheEditorAnswering) {
    const std::string path = Write(
        "loop.html", "<html><body><p id=p>before</p><script>for(;;){}</script></body></html>");
    PreviewPane& pane = Open(Write("start.html", "<p>start</p>"));
    ASSERT_TRUE(h->editor().OpenDocumentFile(path));
    // The spy has to exist before scripts are switched on, or the stop could be missed. The pane
    // was first opened on a page without a script so that Open could get its picture.
    QSignalSpy stopped(&pane, &PreviewPane::stopped);
    pane.scriptsBox()->setChecked(true);
    // The renderer spins; the editor goes on taking keys meanwhile.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 20; ++i) {
        Type("x");
        QTest::qWait(50);
    }
    EXPECT_NE(h->active()->target().Text().find("xxxxxxxxxxxxxxxxxxxx"), std::string::npos);
    // The stop may have come during the typing, so the count is checked first: wait() returns true
    // just for a signal that arrives after it starts.
    ASSERT_TRUE(stopped.count() > 0 || stopped.wait(20000));
    EXPECT_NE(pane.notice().indexOf("did not answer"), -1) << pane.notice().toStdString();
    EXPECT_EQ(pane.noticeButton()->text(), "Render Again");
    // Without scripts it renders again.
    pane.scriptsBox()->setChecked(false);
    // The order matters: rendering again with scripts still on would run the endless loop once
    // more.
    pane.noticeButton()->click();
    WaitForPicture(pane);
    EXPECT_EQ(Eval(pane, "document.getElementById('p').textContent").toString(), "before");
}

}  // namespace
}  // namespace tessary
