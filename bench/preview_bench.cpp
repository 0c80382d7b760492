// The preview pane with the real engine in a real X session (scripts/run_bench.sh starts Xvfb for
// it). Baselines measured in the same run: the engine alone (a bare QWebEngineView loading the same
// file) for the pictures, the pane closed for typing.
//   key to picture, 100 KB and 1 MB: median and worst over 20 edits, and against the engine alone
//   typing in 1 MB: median and worst per key, pane open against pane closed
//   opening the pane on 1 MB: time to the first picture, against the engine alone
//   memory: the editor's own process with the pane open, the engine's processes apart
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/app_harness.h"
#include "app/preview/preview_page.h"
#include "app/preview/preview_pane.h"

namespace {

using tessary::app::PreviewPane;
using tessary::test::AppHarness;

std::string Document(std::size_t size) {
    std::string s = "<!DOCTYPE html><html><head><title>Bench</title></head><body>\r\n";
    for (int i = 0; s.size() < size; ++i)
        s += "<p>Paragraph " + std::to_string(i) + " with <b>bold words</b>, a <a href=\"page" +
             std::to_string(i % 50) +
             ".html\">link</a> and <i>more</i> plain text to fill a line of the page.</p>\r\n";
    return s + "</body></html>\r\n";
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path =
        "/tmp/tessary-preview-bench-" + std::to_string(::getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double Worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The engine alone: a bare view loading the file; the picture is the second frame after load.
double EngineAloneMs(const std::string& path) {
    QWebEngineView view;
    view.resize(600, 780);
    QWebEngineScript s;
    s.setWorldId(QWebEngineScript::ApplicationWorld);
    s.setInjectionPoint(QWebEngineScript::DocumentCreation);
    s.setSourceCode(
        "addEventListener('load',()=>requestAnimationFrame(()=>requestAnimationFrame(()=>"
        "console.log('painted'))));");
    struct Page : QWebEnginePage {
        using QWebEnginePage::QWebEnginePage;
        bool painted = false;
        void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& m, int,
                                      const QString&) override {
            painted = painted || m == "painted";
        }
    } page;
    page.scripts().insert(s);
    view.setPage(&page);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    QElapsedTimer t;
    t.start();
    page.load(QUrl::fromLocalFile(QString::fromStdString(path)));
    (void)QTest::qWaitFor([&] { return page.painted; }, 60000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    view.setPage(nullptr);
    return ms;
}

struct Editor {
    AppHarness h;
    frmNotePad* w = nullptr;
    explicit Editor(const std::string& path) {
        h.main().resize(1260, 880);
        h.editor().OpenDocumentFile(path);
        w = h.active();
    }
    PreviewPane* Pane() { return PreviewPane::Existing(); }
    bool WaitForPicture(int ms = 60000) {
        QSignalSpy spy(Pane(), &PreviewPane::pictureShown);
        return spy.wait(ms);
    }
    void OpenPane() {
        w->action("previewpanemnu")->trigger();
        (void)QTest::qWaitForWindowExposed(&h.main());
    }
    // The caret in the middle of the text, inside a paragraph's words.
    void CaretMid() {
        const std::string_view t = w->target().Text();
        const std::size_t at = t.find("plain text", t.size() / 2);
        w->target().SetSelection(tessary::Pos(at + 5), 0);
        w->text1()->setFocus();
    }
};

void KeyToPicture(benchmark::State& state) {
    const std::size_t size = std::size_t(state.range(0)) << 10;
    const std::string path = WriteFile("k" + std::to_string(size) + ".html", Document(size));
    const double alone = EngineAloneMs(path);
    std::vector<double> ms;
    for (auto _ : state) {
        Editor e(path);
        e.OpenPane();
        e.WaitForPicture();
        e.CaretMid();
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(e.w->text1(), 'x');
            QElapsedTimer t;
            t.start();
            if (!e.WaitForPicture()) state.SkipWithError("no picture");
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            QTest::qWait(50);
        }
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["worst_ms"] = Worst(ms);
    state.counters["engine_alone_load_ms"] = alone;
    state.counters["median_vs_engine_alone"] = Median(ms) / alone;
}
BENCHMARK(KeyToPicture)
    ->Arg(100)
    ->Arg(1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Per key: the key handled and every event it caused processed, keys typed at 8 a second so the
// pane renders between them, as when a user types.
std::vector<double> TypeKeys(Editor& e, int keys) {
    std::vector<double> ms;
    e.CaretMid();
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(e.w->text1(), 'y');
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        QTest::qWait(120);
    }
    return ms;
}

void TypingPaneOpenVsClosed(benchmark::State& state) {
    const std::string path = WriteFile("typing.html", Document(1 << 20));
    std::vector<double> open, closed;
    for (auto _ : state) {
        {
            Editor e(path);
            closed = TypeKeys(e, 40);
        }
        Editor e(path);
        e.OpenPane();
        e.WaitForPicture();
        open = TypeKeys(e, 40);
    }
    state.counters["closed_median_ms"] = Median(closed);
    state.counters["closed_worst_ms"] = Worst(closed);
    state.counters["open_median_ms"] = Median(open);
    state.counters["open_worst_ms"] = Worst(open);
    state.counters["median_open_vs_closed"] = Median(open) / Median(closed);
    state.counters["worst_open_vs_closed"] = Worst(open) / Worst(closed);
}
BENCHMARK(TypingPaneOpenVsClosed)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

long RssKb(const std::string& pid) {
    std::ifstream f("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The resident memory of every process below this one (the engine's helpers).
long ChildrenRssKb(pid_t parent, int& count) {
    long total = 0;
    DIR* d = opendir("/proc");
    while (dirent* e = d ? readdir(d) : nullptr) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
        std::string stat((std::istreambuf_iterator<char>(f)), {});
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char st;
        pid_t ppid = 0;
        rest >> st >> ppid;
        if (ppid == parent) {
            ++count;
            total += RssKb(e->d_name) + ChildrenRssKb(pid_t(std::stoi(e->d_name)), count);
        }
    }
    if (d) closedir(d);
    return total;
}

void OpenPaneFirstPicture(benchmark::State& state) {
    const std::string path = WriteFile("open.html", Document(1 << 20));
    const double alone = EngineAloneMs(path);
    double ms = 0;
    long before = 0, after = 0, engine = 0;
    int processes = 0;
    for (auto _ : state) {
        Editor e(path);
        QTest::qWait(200);
        before = RssKb("self");
        QElapsedTimer t;
        t.start();
        e.OpenPane();
        if (!e.WaitForPicture()) state.SkipWithError("no picture");
        ms = double(t.nsecsElapsed()) / 1e6;
        QTest::qWait(500);
        after = RssKb("self");
        engine = ChildrenRssKb(::getpid(), processes);
    }
    state.counters["first_picture_ms"] = ms;
    state.counters["engine_alone_ms"] = alone;
    state.counters["vs_engine_alone"] = ms / alone;
    state.counters["editor_rss_closed_MB"] = double(before) / 1024;
    state.counters["editor_rss_open_MB"] = double(after) / 1024;
    state.counters["engine_processes"] = processes;
    state.counters["engine_rss_MB"] = double(engine) / 1024;
}
BENCHMARK(OpenPaneFirstPicture)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Prepares the engine as the pane does (its sandbox as root) before the bare view's first use.
    const QString why = tessary::app::PreviewProfile::UnavailableReason();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "preview_bench: %s\n", qPrintable(why));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
