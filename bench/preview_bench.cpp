// The preview pane with the real engine in a real X session (scripts/run_bench.sh starts Xvfb for
// it). Baselines measured in the same run: the engine alone (a bare QWebEngineView loading the same
// file) for the pictures, the pane closed for typing.
//   key to picture, 100 KB and 1 MB: from the last key of a burst of typing, median and worst
//   over 20 bursts, and against the engine alone
//   typing in 1 MB: median and worst per key, pane open against pane closed, and the CPU time
//   per key of every thread of the editor's process, of its UI thread alone, and of the
//   engine's processes
//   opening the pane on 1 MB: time to the first picture, against the engine alone
//   memory: the editor's own process with the pane open, the engine's processes apart
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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

// The engine alone: a bare view, as a minimal program has it (in a process of its own, with the
// engine's defaults), loading the file; the picture is the second frame after load.
double EngineAloneInThisProcess(const std::string& path) {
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
    if (!QTest::qWaitFor([&] { return page.painted; }, 60000)) return -1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    view.setPage(nullptr);
    return ms;
}

double EngineAloneMs(const std::string& path) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {"--engine-alone", QString::fromStdString(path)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return -1;
    bool ok = false;
    const double ms = p.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

// CPU time of every thread of this process, and of every process below it (the engine's).
double OwnCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The editor's own thread alone: what keys wait for.
double UiThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::vector<pid_t> Descendants(pid_t parent) {
    std::vector<pid_t> out;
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
            const pid_t child = pid_t(std::stoi(e->d_name));
            out.push_back(child);
            for (pid_t g : Descendants(child)) out.push_back(g);
        }
    }
    if (d) closedir(d);
    return out;
}

double EngineCpuMs() {
    double ticks = 0;
    for (pid_t p : Descendants(::getpid())) {
        std::ifstream f("/proc/" + std::to_string(p) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(f)), {});
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string field;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        for (int i = 3; i <= 13; ++i) rest >> field;
        double user = 0, system = 0;
        rest >> user >> system;
        ticks += user + system;
    }
    return ticks * 1e3 / double(sysconf(_SC_CLK_TCK));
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

// Keys typed at 8 a second on a schedule. Each key's time runs from when it was due, so a key
// that waits for the editor to finish something else counts what it waited.
struct Typed {
    std::vector<double> ms;
    double ownCpuMs = 0, uiCpuMs = 0, engineCpuMs = 0;
};
Typed TypeOnSchedule(Editor& e, const std::string& keys, int gapMs = 120) {
    Typed out;
    const double own = OwnCpuMs(), ui = UiThreadCpuMs(), engine = EngineCpuMs();
    QElapsedTimer clock;
    clock.start();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const qint64 due = qint64(i) * gapMs;
        if (const qint64 wait = due - clock.elapsed(); wait > 0) QTest::qWait(int(wait));
        QTest::keyClick(e.w->text1(), keys[i]);
        QCoreApplication::processEvents();
        out.ms.push_back(double(clock.nsecsElapsed()) / 1e6 - double(due));
    }
    QTest::qWait(gapMs);
    out.ownCpuMs = OwnCpuMs() - own;
    out.uiCpuMs = UiThreadCpuMs() - ui;
    out.engineCpuMs = EngineCpuMs() - engine;
    return out;
}

// From now to the picture of a text that holds `typed`; -1 when none comes.
double MsToPictureOf(PreviewPane& pane, const std::string& typed) {
    QElapsedTimer t;
    t.start();
    double at = -1;
    // The picture shown is of the text last given to the page.
    const QMetaObject::Connection c = QObject::connect(&pane, &PreviewPane::pictureShown, [&] {
        if (at < 0 && pane.shown().Html.find(typed) != std::string::npos)
            at = double(t.nsecsElapsed()) / 1e6;
    });
    (void)QTest::qWaitFor([&] { return at >= 0; }, 60000);
    QObject::disconnect(c);
    return at;
}

// From the last key of a burst of typing to the picture that shows it.
void KeyToPicture(benchmark::State& state) {
    const std::size_t size = std::size_t(state.range(0)) << 10;
    const std::string path = WriteFile("k" + std::to_string(size) + ".html", Document(size));
    const double alone = EngineAloneMs(path);
    if (alone < 0) state.SkipWithError("the engine alone showed no picture");
    std::vector<double> ms;
    int duringTyping = 0;
    for (auto _ : state) {
        Editor e(path);
        e.OpenPane();
        if (!e.WaitForPicture()) state.SkipWithError("no first picture");
        e.CaretMid();
        PreviewPane* pane = e.Pane();
        for (int i = 0; i < 20; ++i) {
            // A word no other place of the document holds.
            const std::string word = std::string("Q") + char('a' + i) + "bZ";
            QSignalSpy pictures(pane, &PreviewPane::pictureShown);
            (void)TypeOnSchedule(e, word.substr(0, 3));
            duringTyping += int(pictures.count());
            QTest::keyClick(e.w->text1(), word[3]);
            const double at = MsToPictureOf(*pane, word);
            if (at < 0) state.SkipWithError("no picture of the last key");
            ms.push_back(at);
            QTest::qWait(400);
        }
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["worst_ms"] = Worst(ms);
    state.counters["pictures_while_typing"] = duringTyping;
    state.counters["engine_alone_load_ms"] = alone;
    state.counters["median_vs_engine_alone"] = Median(ms) / alone;
}
BENCHMARK(KeyToPicture)
    ->Arg(100)
    ->Arg(1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keys 120 ms apart come faster than the pane renders; 250 ms apart, it renders between them.
void TypingPaneOpenVsClosed(benchmark::State& state) {
    const std::string path = WriteFile("typing.html", Document(1 << 20));
    const std::string keys(60, 'y');
    const int gap = int(state.range(0));
    Typed open, closed;
    int shown = 0;
    for (auto _ : state) {
        {
            Editor e(path);
            e.CaretMid();
            closed = TypeOnSchedule(e, keys, gap);
        }
        Editor e(path);
        e.OpenPane();
        if (!e.WaitForPicture()) state.SkipWithError("no first picture");
        e.CaretMid();
        PreviewPane& pane = *e.Pane();
        bool all = false;  // the latest picture shows every key
        const QMetaObject::Connection c = QObject::connect(&pane, &PreviewPane::pictureShown, [&] {
            ++shown;
            all = pane.shown().Html.find(keys) != std::string::npos;
        });
        open = TypeOnSchedule(e, keys, gap);
        if (!QTest::qWaitFor([&] { return all; }, 60000))
            state.SkipWithError("no picture of the typing");
        QObject::disconnect(c);
    }
    const double n = double(keys.size());
    state.counters["closed_median_ms"] = Median(closed.ms);
    state.counters["closed_worst_ms"] = Worst(closed.ms);
    state.counters["open_median_ms"] = Median(open.ms);
    state.counters["open_worst_ms"] = Worst(open.ms);
    state.counters["median_open_vs_closed"] = Median(open.ms) / Median(closed.ms);
    state.counters["worst_open_vs_closed"] = Worst(open.ms) / Worst(closed.ms);
    state.counters["closed_cpu_ms_per_key"] = closed.ownCpuMs / n;
    state.counters["open_cpu_ms_per_key"] = open.ownCpuMs / n;
    state.counters["closed_ui_thread_cpu_ms_per_key"] = closed.uiCpuMs / n;
    state.counters["open_ui_thread_cpu_ms_per_key"] = open.uiCpuMs / n;
    state.counters["open_engine_cpu_ms_per_key"] = open.engineCpuMs / n;
    state.counters["open_pictures"] = shown;
}
BENCHMARK(TypingPaneOpenVsClosed)
    ->Arg(120)
    ->Arg(250)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

long RssKb(const std::string& pid) {
    std::ifstream f("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void OpenPaneFirstPicture(benchmark::State& state) {
    const std::string path = WriteFile("open.html", Document(1 << 20));
    const double alone = EngineAloneMs(path);
    if (alone < 0) state.SkipWithError("the engine alone showed no picture");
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
        const std::vector<pid_t> helpers = Descendants(::getpid());
        processes = int(helpers.size());
        engine = 0;
        for (pid_t p : helpers) engine += RssKb(std::to_string(p));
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
    if (argc == 3 && std::string_view(argv[1]) == "--engine-alone") {
        const double ms = EngineAloneInThisProcess(argv[2]);
        std::printf("%.3f\n", ms);
        return ms < 0 ? 1 : 0;
    }
    // Prepares the engine as the pane does (its sandbox as root, which the bare view's process
    // inherits).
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
