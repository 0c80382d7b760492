// Opening, saving and editing big documents in the real control, offscreen.
// Baselines measured in the same run: cp of the same file (save), memcpy (open).
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <vector>

#include "app/app_harness.h"
#include "bench_main.h"
#include "common/codepage.h"
#include "core/documents/file_io.h"

extern char** environ;

namespace {

using tessary::test::AppHarness;

std::string MakeHtml(std::size_t size) {
    const std::string para =
        "<P>Some <B>bold</B> text with a <A HREF=\"page.htm\">link</A> and an "
        "<IMG SRC=\"images/pic.gif\" ALT=\"pic\"> caf\xE9 \x93quoted\x94.</P>\r\n";
    std::string s = "<HTML>\r\n<HEAD><TITLE>Big</TITLE></HEAD>\r\n<BODY>\r\n";
    while (s.size() < size) s += para;
    s.resize(size);
    return s;
}

std::string FileOf(AppHarness& h, std::size_t mb) {
    const std::string path = h.Path("big" + std::to_string(mb) + ".htm");
    if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary) << MakeHtml(mb << 20);
    return path;
}

AppHarness* g_harness = nullptr;
AppHarness& Harness() {
    if (!g_harness) g_harness = new AppHarness;
    return *g_harness;
}

void CloseAll(AppHarness& h) {
    for (frmNotePad* w : h.windows()) w->Discard();
    AppHarness::Settle();
}

void BM_OpenToPaintedWindow(benchmark::State& state) {
    AppHarness& h = Harness();
    const std::string path = FileOf(h, std::size_t(state.range(0)));
    for (auto _ : state) {
        frmNotePad* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
        w->text1()->viewport()->repaint();
        state.PauseTiming();
        CloseAll(h);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}
BENCHMARK(BM_OpenToPaintedWindow)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same text as a UTF-8 file: every paragraph holds multi-byte characters, so the whole file is
// checked and taken as it is.
std::string Utf8FileOf(AppHarness& h, std::size_t mb) {
    const std::string path = h.Path("big" + std::to_string(mb) + "-utf8.htm");
    if (!std::filesystem::exists(path)) {
        std::string text = tessary::Cp1252ToUtf8(MakeHtml(mb << 20));
        text.resize(mb << 20);
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80)) text.pop_back();
        std::ofstream(path, std::ios::binary) << text;
    }
    return path;
}

void BM_OpenUtf8ToPaintedWindow(benchmark::State& state) {
    AppHarness& h = Harness();
    const std::string path = Utf8FileOf(h, std::size_t(state.range(0)));
    for (auto _ : state) {
        frmNotePad* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
        w->text1()->viewport()->repaint();
        state.PauseTiming();
        CloseAll(h);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}
BENCHMARK(BM_OpenUtf8ToPaintedWindow)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Reading alone, without the control: 0 Windows-1252, 1 UTF-8, 2 ASCII with one Windows-1252
// byte at its very end (checked to the end, then only the last piece decoded again); 3 the
// Windows-1252 file through the reader that decodes without detecting, as a baseline.
void BM_ReadDocumentFile(benchmark::State& state) {
    AppHarness& h = Harness();
    const std::size_t mb = std::size_t(state.range(0));
    std::string path;
    switch (state.range(1)) {
        case 0:
            path = FileOf(h, mb);
            break;
        case 1:
            path = Utf8FileOf(h, mb);
            break;
        case 3:
            path = FileOf(h, mb);
            break;
        default:
            path = h.Path("ascii" + std::to_string(mb) + ".htm");
            if (!std::filesystem::exists(path))
                std::ofstream(path, std::ios::binary) << std::string((mb << 20) - 1, 'a') + "\xE9";
    }
    for (auto _ : state) {
        tessary::ReadResult r = state.range(1) == 3 ? tessary::ReadWholeFileAsUtf8(path)
                                                    : tessary::ReadDocumentFile(path);
        benchmark::DoNotOptimize(r.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(mb << 20));
}
BENCHMARK(BM_ReadDocumentFile)
    ->ArgNames({"mb", "kind"})
    ->ArgsProduct({{10, 100}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

void BM_MemcpyBaseline(benchmark::State& state) {
    tessary::bench::MemcpyBaseline(state, std::size_t(state.range(0)) << 20);
}
BENCHMARK(BM_MemcpyBaseline)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// 0: a file replaced by a rename; 1: a file with a second name, written in place through the
// journal (the old content and the new text kept whole on the disk before it is overwritten).
void BM_Save(benchmark::State& state) {
    AppHarness& h = Harness();
    const std::string path = FileOf(h, 100);
    frmNotePad* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    const std::string out = h.Path(state.range(0) ? "linked.htm" : "saved.htm");
    h.editor().SaveDocument(*w, out);
    const std::string other = out + ".other";
    ::unlink(other.c_str());
    if (state.range(0) && ::link(out.c_str(), other.c_str()) != 0)
        state.SkipWithError("no second name");
    for (auto _ : state) h.editor().SaveDocument(*w, out);
    CloseAll(h);
    state.SetBytesProcessed(state.iterations() * (std::int64_t(100) << 20));
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CpBaseline(benchmark::State& state) {
    AppHarness& h = Harness();
    const std::string path = FileOf(h, 100);
    const std::string out = h.Path("copied.htm");
    for (auto _ : state) {
        pid_t pid;
        const char* argv[] = {"cp", path.c_str(), out.c_str(), nullptr};
        posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ);
        int status;
        waitpid(pid, &status, 0);
    }
    state.SetBytesProcessed(state.iterations() * (std::int64_t(100) << 20));
}
BENCHMARK(BM_CpBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

// One key typed near the end of 100 MB, with the repaint; a caret move; and Enter pressed as a
// user presses it, through the window's keys, in a document of LF line ends (which Enter follows).
// Each step is timed on its own: the counters give the median step and the first one (which sets
// up the undo list).
void BM_EditNearEnd(benchmark::State& state) {
    AppHarness& h = Harness();
    frmNotePad* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(FileOf(h, 100)));
    QsciScintilla* sci = w->text1();
    // A window that is not shown would not repaint at all.
    h.main().show();
    w->Show();
    QCoreApplication::processEvents();
    if (!sci->isVisible()) {
        state.SkipWithError("the document window is not shown");
        return;
    }
    const long len = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, len - 1000);
    sci->repaint();
    const bool move = state.range(0) == 1, enter = state.range(0) == 2;
    if (enter) {
        // The document's line ends become LF: Enter must count them, not assume CR LF.
        sci->SendScintilla(QsciScintillaBase::SCI_CONVERTEOLS, QsciScintillaBase::SC_EOL_LF);
        sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                           sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) - 1000);
    }
    long pos = len - 1000;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (move) {
            pos = pos == len - 1000 ? len - 5000 : len - 1000;
            sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos);
        } else if (enter) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
            QApplication::sendEvent(sci, &press);
            QApplication::sendEvent(sci, &release);
        } else {
            sci->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1L, "x");
        }
        sci->viewport()->repaint();
        const double d =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        ms.push_back(d);
        state.SetIterationTime(d / 1000);
    }
    if (enter) {
        const std::string_view text = w->Text().Text();
        if (text.find("\r\n") != std::string_view::npos) {
            state.SkipWithError("Enter typed CR LF in a document of LF line ends");
            CloseAll(h);
            return;
        }
    }
    const double first = ms.front();
    // The first twenty steps after opening, where a too small gap in the control's buffer shows.
    const double worstFirst20 =
        *std::max_element(ms.begin(), ms.begin() + std::min<std::ptrdiff_t>(20, ms.size()));
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["first_ms"] = first;
    state.counters["worst_first20_ms"] = worstFirst20;
    CloseAll(h);
}
BENCHMARK(BM_EditNearEnd)
    ->ArgName("caret_move")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_EditNearEnd)
    ->Name("BM_EnterNearEnd")
    ->ArgName("enter")
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

long RssBytes() {
    std::ifstream f("/proc/self/statm");
    long size = 0, rss = 0;
    f >> size >> rss;
    return rss * sysconf(_SC_PAGESIZE);
}

void BM_MemoryOf100MB(benchmark::State& state) {
    AppHarness& h = Harness();
    const std::string path = FileOf(h, 100);
    for (auto _ : state) {
        const long before = RssBytes();
        frmNotePad* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
        w->text1()->viewport()->repaint();
        malloc_trim(0);
        const long after = RssBytes();
        state.counters["x_of_size"] = double(after - before) / double(100 << 20);
        state.PauseTiming();
        CloseAll(h);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemoryOf100MB)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(argc, argv, [] { delete g_harness; });
}
