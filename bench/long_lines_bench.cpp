// Documents that are hard on the editing control: very long lines, one huge line, control bytes.
// Each is measured against an ordinary document of the same size opened in the same run, so the
// ratios speak; memcpy of the same size is the floor.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <vector>

#include "app/app_harness.h"
#include "bench_main.h"
#include "core/documents/long_line_pieces.h"

namespace {

using tessary::test::AppHarness;

constexpr std::size_t kMB = std::size_t(1) << 20;

enum Kind { kOrdinary, kLongLines, kOneLine, kNul, kControl, kRandomLines, kKinds };
const char* const kKindNames[kKinds] = {"ordinary", "1MiB-lines", "one-line",
                                        "NUL",      "control",    "base64-lines"};

// The same paragraphs in every HTML kind; only where the lines end differs.
std::string MakeText(Kind kind, std::size_t size) {
    std::string s;
    s.reserve(size);
    if (kind == kNul) return std::string(size, '\0');
    if (kind == kRandomLines) {
        // 1 MiB lines of letters that never repeat in the same order, like inline base64 images.
        static const char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::uint64_t x = 88172645463325252ull;
        while (s.size() < size) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            s += (s.size() + 2) % kMB == 0   ? '\r'
                 : (s.size() + 1) % kMB == 0 ? '\n'
                                             : kLetters[x % 64];
        }
        return s;
    }
    if (kind == kControl) {
        for (std::size_t i = 0; s.size() < size; ++i) {
            const char c = char(1 + i % 31);
            if (c != '\r' && c != '\n') s += c;
        }
        return s;
    }
    const std::string para =
        "<P>Some <B>bold</B> text with a <A HREF=\"page.htm\">link</A> and an "
        "<IMG SRC=\"images/pic.gif\" ALT=\"pic\"> caf\xE9 \x93quoted\x94.</P>";
    std::size_t lineStart = 0;
    while (s.size() < size) {
        s += para;
        if (kind == kOrdinary) {
            s += "\r\n";
        } else if (kind == kLongLines && s.size() - lineStart >= kMB) {
            s += "\r\n";
            lineStart = s.size();
        }
    }
    s.resize(size);
    return s;
}

AppHarness* g_harness = nullptr;
AppHarness& Harness() {
    if (!g_harness) g_harness = new AppHarness;
    return *g_harness;
}

std::string FileOf(Kind kind, std::size_t mb) {
    const std::string path =
        Harness().Path(std::string(kKindNames[kind]) + std::to_string(mb) + ".htm");
    if (!std::filesystem::exists(path))
        std::ofstream(path, std::ios::binary) << MakeText(kind, mb * kMB);
    return path;
}

void CloseAll() {
    for (frmNotePad* w : Harness().windows()) w->Discard();
    AppHarness::Settle();
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Opens the file and lets the window paint and every pending event run: the time until a user
// could work in the window.
frmNotePad* OpenToIdle(const std::string& path) {
    auto* w = static_cast<frmNotePad*>(Harness().editor().OpenDocumentFile(path));
    w->text1()->viewport()->repaint();
    QCoreApplication::processEvents();
    return w;
}

void BM_OpenToIdle(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const std::string path = FileOf(kind, std::size_t(state.range(1)));
    double openMs = 0, paintMs = 0, eventsMs = 0;
    for (auto _ : state) {
        // The same steps as OpenToIdle, each timed: reading and filling, the first paint, the rest.
        QElapsedTimer t;
        t.start();
        auto* w = static_cast<frmNotePad*>(Harness().editor().OpenDocumentFile(path));
        openMs += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        w->text1()->viewport()->repaint();
        paintMs += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        QCoreApplication::processEvents();
        eventsMs += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        CloseAll();
        state.ResumeTiming();
    }
    state.counters["open_ms"] = openMs / double(state.iterations());
    state.counters["paint_ms"] = paintMs / double(state.iterations());
    state.counters["events_ms"] = eventsMs / double(state.iterations());
    state.SetLabel(kKindNames[kind]);
    state.SetBytesProcessed(state.iterations() * state.range(1) * std::int64_t(kMB));
}
BENCHMARK(BM_OpenToIdle)
    ->ArgsProduct({{kOrdinary, kLongLines}, {10, 100}})
    ->Args({kOneLine, 10})
    ->Args({kOneLine, 50})
    ->Args({kNul, 10})
    ->Args({kControl, 10})
    ->Args({kRandomLines, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_MemcpyBaseline(benchmark::State& state) {
    tessary::bench::MemcpyBaseline(state, std::size_t(state.range(0)) * kMB);
}
BENCHMARK(BM_MemcpyBaseline)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The window at rest with the caret blinking: CPU seconds used per second of waiting, with the
// window focused so that the caret blinks.
void BM_AtRest(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    frmNotePad* w = OpenToIdle(FileOf(kind, std::size_t(state.range(1))));
    QsciScintilla* sci = w->text1();
    Harness().main().activateWindow();
    sci->setFocus();
    sci->SendScintilla(QsciScintillaBase::SCI_SETFOCUS, 1L);
    QCoreApplication::processEvents();
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = CpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu = (CpuSeconds() - c0) / 2.0;
    }
    state.counters["cpu_per_s"] = cpu;
    state.SetLabel(kKindNames[kind]);
    CloseAll();
}
BENCHMARK(BM_AtRest)
    ->Args({kOrdinary, 10})
    ->Args({kLongLines, 10})
    ->Args({kOneLine, 10})
    ->Args({kNul, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One repaint of the whole view with nothing changed, and one of the caret's line alone (what a
// caret blink redraws), on the first line; and the whole view again with the caret in the middle
// of the document, once the view has caught up with it.
void BM_RepaintAtRest(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const int where = int(state.range(2));
    const bool caretOnly = where == 1;
    frmNotePad* w = OpenToIdle(FileOf(kind, std::size_t(state.range(1))));
    QsciScintilla* sci = w->text1();
    if (where == 2) {
        sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                           long(std::size_t(state.range(1)) * kMB / 2));
        for (int i = 0; i < 2; ++i) {
            sci->viewport()->repaint();
            QCoreApplication::processEvents();
        }
    }
    const int lineHeight = int(sci->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
    for (auto _ : state) {
        if (caretOnly)
            sci->viewport()->repaint(0, 0, 4, lineHeight);
        else
            sci->viewport()->repaint();
    }
    static const char* const kWhere[] = {" whole view", " caret line", " whole view, middle"};
    state.SetLabel(std::string(kKindNames[kind]) + kWhere[where]);
    CloseAll();
}
BENCHMARK(BM_RepaintAtRest)
    ->ArgsProduct({{kOrdinary, kLongLines, kOneLine, kNul}, {10}, {0, 1}})
    ->Args({kOneLine, 10, 2})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Working on a long line: typing in its middle, moving the caret along it, scrolling sideways,
// and jumping far enough along it that the drawn part of a line of megabytes follows the caret.
// Each step is what a user waits for: the step, its repaint, and the events it leaves (where the
// drawn part catches up with the caret and is drawn again).
void BM_WorkOnLongLine(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const int action = int(state.range(1));
    const std::size_t mb = std::size_t(state.range(2));
    frmNotePad* w = OpenToIdle(FileOf(kind, mb));
    QsciScintilla* sci = w->text1();
    if (!sci->isVisible()) {
        state.SkipWithError("the document window is not shown");
        return;
    }
    const long mid = long(mb * kMB / 2);
    const auto settle = [sci] {
        sci->viewport()->repaint();
        QCoreApplication::processEvents();
    };
    // The view at the middle of the line, drawn as it will be while the steps run.
    sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, mid);
    settle();
    settle();
    const long far = 2 * long(kMB);
    // What a step leaves is what a user would see: the caret's character drawn, inside the window
    // (a sideways scroll may leave the caret outside it).
    const auto shown = [sci, action]() -> const char* {
        const long caret = sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const long x = sci->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, caret);
        const auto style = static_cast<unsigned char>(
            sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, caret));
        if (tessary::long_lines::IsHidden(style)) return "the caret's character is not drawn";
        if (action != 2 && (x < 0 || x >= sci->viewport()->width()))
            return "the caret is not in the window";
        return nullptr;
    };
    int i = 0;
    double eventsMs = 0;
    const char* fault = nullptr;
    for (auto _ : state) {
        switch (action) {
            case 0: {
                // Through the window's keys, which also keep the caret in view.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
                QCoreApplication::sendEvent(sci, &press);
                QCoreApplication::sendEvent(sci, &release);
                break;
            }
            case 1:
                sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, mid + (++i % 2) * 100000);
                break;
            case 2:
                sci->horizontalScrollBar()->setValue(sci->horizontalScrollBar()->value() +
                                                     ((++i % 2) ? 3000 : -3000));
                break;
            default:
                sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, mid + (++i % 2) * far);
                break;
        }
        sci->viewport()->repaint();
        QElapsedTimer t;
        t.start();
        // Twice: the repaint that the drawn part's move asks for is posted while the first runs.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        eventsMs += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (!fault) fault = shown();
        state.ResumeTiming();
    }
    state.counters["events_ms"] = eventsMs / double(state.iterations());
    if (fault) state.SkipWithError(fault);
    static const char* const kActions[] = {"type", "caret jump", "scroll sideways",
                                           "caret jump 2 MB"};
    state.SetLabel(std::string(kKindNames[kind]) + " " + std::to_string(mb) + " MB " +
                   kActions[action]);
    CloseAll();
}
BENCHMARK(BM_WorkOnLongLine)
    ->ArgsProduct({{kOrdinary, kLongLines, kOneLine}, {0, 1, 2}, {10}})
    ->Args({kOneLine, 3, 10})
    ->Args({kOneLine, 0, 50})
    ->Args({kOneLine, 1, 50})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(argc, argv, [] { delete g_harness; });
}
