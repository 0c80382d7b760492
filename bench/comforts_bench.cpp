// The editing comforts in big documents, each measured against the same work without them in
// the same run: opening 100 MB and the long-line documents with colours on and off, typing near
// the end of 100 MB, caret moves with the status bar and matching tags. A figure over its
// target fails the benchmark.
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "app/documents/document_comforts.h"
#include "app/documents/tag_marks.h"
#include "bench_main.h"

namespace {

using tessary::test::AppHarness;
using B = QsciScintillaBase;
constexpr std::size_t kMB = std::size_t(1) << 20;

enum Kind { kOrdinary, kLongLines, kOneLine };
const char* const kKindNames[] = {"ordinary", "1MiB-lines", "one-line"};

std::string MakeText(Kind kind, std::size_t size) {
    const std::string para =
        "<P>Some <B>bold</B> text with a <A HREF=\"page.htm\">link</A> and an "
        "<IMG SRC=\"images/pic.gif\" ALT=\"pic\"> caf\xE9 \x93quoted\x94 &amp; more.</P>";
    std::string s = "<HTML><HEAD><STYLE>P { color: red }</STYLE></HEAD><BODY>\r\n";
    s.reserve(size);
    std::size_t lineStart = 0;
    while (s.size() < size) {
        s += para;
        if (kind == kOrdinary || (kind == kLongLines && s.size() - lineStart >= kMB)) {
            s += "\r\n";
            lineStart = s.size();
        }
    }
    s.resize(size);
    return s;
}

AppHarness* g_harness = nullptr;
AppHarness& Harness() {
    if (!g_harness) {
        g_harness = new AppHarness;
        g_harness->main().resize(1200, 800);
        g_harness->main().show();
        QCoreApplication::processEvents();
    }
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

void SetColours(bool on) {
    tessary::Comforts c = Harness().app->comforts().Get();
    c.SyntaxColours = on;
    Harness().app->comforts().Set(c);
}

frmNotePad* OpenToIdle(const std::string& path) {
    auto* w = static_cast<frmNotePad*>(Harness().editor().OpenDocumentFile(path));
    w->Show();
    w->text1()->viewport()->repaint();
    QCoreApplication::processEvents();
    return w;
}

// The error message with the figures that failed, which an error's report would leave out.
const char* Figures(const char* what, double a, double b, double c = -1) {
    static std::string message;
    char figures[128];
    std::snprintf(figures, sizeof figures,
                  c < 0 ? ": %.2f ms, %.2f ms" : ": %.2f ms, %.2f ms; %.3f", a, b, c);
    message = std::string(what) + figures;
    return message.c_str();
}

// The CPU time of every thread of the process, in ms: on a loaded machine the wall time of a key
// also holds the waits for a core, which this leaves out.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Opening to a painted, idle window, colours off and on in turn; the ratio of the medians.
void BM_OpenWithColours(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const std::string path = FileOf(kind, std::size_t(state.range(1)));
    // 100 MB may take a fifth longer with its colours; long lines, where the colours stay off,
    // no longer (a tenth for the noise of a shared machine).
    const double allowed = kind == kOrdinary ? 1.2 : 1.1;
    std::vector<double> off, on;
    for (auto _ : state) {
        for (bool colours : {false, true}) {
            SetColours(colours);
            QElapsedTimer t;
            t.start();
            OpenToIdle(path);
            (colours ? on : off).push_back(double(t.nsecsElapsed()) / 1e6);
            state.PauseTiming();
            CloseAll();
            state.ResumeTiming();
        }
    }
    SetColours(true);
    const double ratio = Median(on) / Median(off);
    state.counters["off_ms"] = Median(off);
    state.counters["on_ms"] = Median(on);
    state.counters["on_vs_off"] = ratio;
    state.SetLabel(std::string(kKindNames[kind]) + " " + std::to_string(state.range(1)) + " MB");
    if (ratio > allowed)
        state.SkipWithError(
            Figures("opening with colours is slower than allowed", Median(off), Median(on), ratio));
}
BENCHMARK(BM_OpenWithColours)
    ->Args({kOrdinary, 100})
    ->Args({kLongLines, 10})
    ->Args({kOneLine, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One key typed near the end of 100 MB with the repaint, colours on (and off, for the figure):
// the whole view drawn again, or only what the control asks to redraw, as a typed key does.
void BM_TypeNearEndOf100MB(benchmark::State& state) {
    const bool colours = state.range(0) != 0;
    const bool wholeView = state.range(1) != 0;
    SetColours(colours);
    frmNotePad* w = OpenToIdle(FileOf(kOrdinary, 100));
    QsciScintilla* sci = w->text1();
    const long len = sci->SendScintilla(B::SCI_GETLENGTH);
    sci->SendScintilla(B::SCI_GOTOPOS, len - 1000);
    sci->viewport()->repaint();
    std::vector<double> ms, cpu;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = ProcessCpuMs();
        sci->SendScintilla(B::SCI_ADDTEXT, 1L, "x");
        if (wholeView) sci->viewport()->repaint();
        QCoreApplication::processEvents();
        const double d = double(t.nsecsElapsed()) / 1e6;
        cpu.push_back(ProcessCpuMs() - cpu0);
        ms.push_back(d);
        state.SetIterationTime(d / 1000);
    }
    const double worst = *std::max_element(ms.begin(), ms.end());
    state.counters["median_ms"] = Median(ms);
    state.counters["worst_ms"] = worst;
    state.counters["cpu_median_ms"] = Median(cpu);
    state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.SetLabel(std::string(colours ? "colours on" : "colours off") +
                   (wholeView ? ", whole view" : ", what the control redraws"));
    CloseAll();
    SetColours(true);
    if (colours && (Median(ms) >= 6 || worst >= 6))
        state.SkipWithError(Figures("a key took 6 ms or more (median, worst; CPU median)",
                                    Median(ms), worst, Median(cpu)));
}
BENCHMARK(BM_TypeNearEndOf100MB)
    ->ArgNames({"colours", "whole_view"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// Caret moves in 100 MB with the status bar and matching tags on: into tags near the end (their
// partners marked), and jumps between the start, the middle and the end once each was shown, the
// last into the BODY, whose end tag lies beyond any reach.
void SetComforts(bool on) {
    tessary::Comforts c = Harness().app->comforts().Get();
    c.SyntaxColours = c.StatusBar = c.MatchingTags = on;
    Harness().app->comforts().Set(c);
}

void BM_CaretMovesIn100MB(benchmark::State& state) {
    const bool jumps = state.range(0) != 0;
    // Without the comforts, as the editor was before them: the figure to compare with.
    const bool comforts = state.range(1) != 0;
    SetComforts(comforts);
    frmNotePad* w = OpenToIdle(FileOf(kOrdinary, 100));
    QsciScintilla* sci = w->text1();
    const std::string_view text = w->target().Text();
    const long len = long(text.size());
    // Into the "<B>" of a paragraph: a tag with a partner.
    auto tagNear = [&](long at) { return long(text.find("<B>", std::size_t(at))) + 1; };
    std::vector<long> places =
        jumps ? std::vector<long>{tagNear(100), tagNear(len / 2), tagNear(len - 3000),
                                  long(text.find("<BODY>")) + 1}
              : std::vector<long>{tagNear(len - 5000), tagNear(len - 1000), len - 2000};
    for (long p : places) {
        sci->SendScintilla(B::SCI_GOTOPOS, p);
        sci->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    tessary::app::TagMarks& marks = tessary::app::DocumentComforts::Of(*w)->tagMarks();
    std::vector<double> ms, cpu;
    std::size_t i = 0, marked = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = ProcessCpuMs();
        sci->SendScintilla(B::SCI_GOTOPOS, places[i++ % places.size()]);
        sci->viewport()->repaint();
        QCoreApplication::processEvents();
        const double d = double(t.nsecsElapsed()) / 1e6;
        cpu.push_back(ProcessCpuMs() - cpu0);
        ms.push_back(d);
        state.SetIterationTime(d / 1000);
        marked += !marks.Marked().empty();
    }
    const double worst = *std::max_element(ms.begin(), ms.end());
    state.counters["median_ms"] = Median(ms);
    state.counters["worst_ms"] = worst;
    state.counters["cpu_median_ms"] = Median(cpu);
    state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.SetLabel(std::string(jumps ? "jumps start/middle/end" : "near the end") +
                   (comforts ? "" : ", no comforts"));
    CloseAll();
    SetComforts(true);
    if (!comforts) return;
    if (marked == 0) state.SkipWithError("no partner was marked: the moves measured nothing");
    if (worst >= 6)
        state.SkipWithError(Figures("a caret move took 6 ms or more (median, worst; CPU median)",
                                    Median(ms), worst, Median(cpu)));
}
BENCHMARK(BM_CaretMovesIn100MB)
    ->ArgNames({"jumps", "comforts"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

// The first jump to the end of 100 MB just opened, colours off and on: only the lines in view are
// styled, from a restart point before them (or a best guess until the points reach them), so the
// jump may cost at most half as much again as without colours.
void BM_FirstJumpToTheEnd(benchmark::State& state) {
    std::vector<double> off, on;
    for (auto _ : state) {
        for (bool colours : {false, true}) {
            SetColours(colours);
            frmNotePad* w = OpenToIdle(FileOf(kOrdinary, 100));
            QsciScintilla* sci = w->text1();
            QElapsedTimer t;
            t.start();
            sci->SendScintilla(B::SCI_GOTOPOS, sci->SendScintilla(B::SCI_GETLENGTH));
            sci->viewport()->repaint();
            QCoreApplication::processEvents();
            (colours ? on : off).push_back(double(t.nsecsElapsed()) / 1e6);
            state.PauseTiming();
            CloseAll();
            state.ResumeTiming();
        }
    }
    SetColours(true);
    const double ratio = Median(on) / Median(off);
    state.counters["off_ms"] = Median(off);
    state.counters["on_ms"] = Median(on);
    state.counters["on_vs_off"] = ratio;
    if (ratio > 1.5)
        state.SkipWithError(Figures("the first jump to the end is slower with colours than allowed",
                                    Median(off), Median(on), ratio));
}
BENCHMARK(BM_FirstJumpToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

// Typing in the middle of a long line, colours off and on in turn in the same window (a few keys
// each, several rounds, so that the load of a shared machine falls on both alike): the ratio of
// the medians.
void BM_TypeOnLongLine(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const std::size_t mb = std::size_t(state.range(1));
    SetColours(true);
    frmNotePad* w = OpenToIdle(FileOf(kind, mb));
    QsciScintilla* sci = w->text1();
    sci->SendScintilla(B::SCI_GOTOPOS, long(mb * kMB / 2));
    sci->viewport()->repaint();
    std::vector<double> off, on;
    for (int round = 0; round < 4; ++round) {
        for (bool colours : {false, true}) {
            SetColours(colours);
            sci->viewport()->repaint();
            QCoreApplication::processEvents();
            for (int k = 0; k < 2; ++k) {
                QElapsedTimer t;
                t.start();
                sci->SendScintilla(B::SCI_ADDTEXT, 1L, "x");
                sci->viewport()->repaint();
                QCoreApplication::processEvents();
                (colours ? on : off).push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
    }
    CloseAll();
    for (auto _ : state) {
    }
    SetColours(true);
    const double ratio = Median(on) / Median(off);
    state.counters["off_ms"] = Median(off);
    state.counters["on_ms"] = Median(on);
    state.counters["on_vs_off"] = ratio;
    state.SetLabel(std::string(kKindNames[kind]) + " " + std::to_string(mb) + " MB");
    if (ratio > 1.1)
        state.SkipWithError(Figures("typing on a long line is slower with colours", Median(off),
                                    Median(on), ratio));
}
BENCHMARK(BM_TypeOnLongLine)
    ->Args({kLongLines, 10})
    ->Args({kOneLine, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The control's own HTML lexer in place of the colours of HTML, for the figures that chose
// between them: the first paint of a document just opened, then keys typed (near the end of
// 100 MB; in the middle of a 50 MB line), each way in turn on the same file. No target: the
// editor does not use the lexer.
void BM_HtmlLexerAgainstOwnColours(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const std::size_t mb = std::size_t(state.range(1));
    const std::string path = FileOf(kind, mb);
    const int keys = kind == kOrdinary ? 50 : 3;
    std::vector<double> paint[2], key[2], worst[2];
    for (auto _ : state) {
        for (int lexer : {0, 1}) {
            SetColours(lexer == 0);
            QElapsedTimer t;
            t.start();
            frmNotePad* w = OpenToIdle(path);
            QsciScintilla* sci = w->text1();
            if (lexer) {
                sci->setLexer(new QsciLexerHTML(sci));
                sci->viewport()->repaint();
                QCoreApplication::processEvents();
            }
            paint[lexer].push_back(double(t.nsecsElapsed()) / 1e6);
            const long len = sci->SendScintilla(B::SCI_GETLENGTH);
            sci->SendScintilla(B::SCI_GOTOPOS, kind == kOrdinary ? len - 1000 : len / 2);
            sci->viewport()->repaint();
            QCoreApplication::processEvents();
            std::vector<double> ms;
            for (int k = 0; k < keys; ++k) {
                t.start();
                sci->SendScintilla(B::SCI_ADDTEXT, 1L, "x");
                sci->viewport()->repaint();
                QCoreApplication::processEvents();
                ms.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            key[lexer].push_back(Median(ms));
            worst[lexer].push_back(*std::max_element(ms.begin(), ms.end()));
            state.PauseTiming();
            if (lexer) sci->setLexer(nullptr);
            CloseAll();
            state.ResumeTiming();
        }
    }
    SetColours(true);
    state.counters["own_open_ms"] = Median(paint[0]);
    state.counters["lexer_open_ms"] = Median(paint[1]);
    state.counters["own_key_ms"] = Median(key[0]);
    state.counters["lexer_key_ms"] = Median(key[1]);
    state.counters["own_worst_ms"] = *std::max_element(worst[0].begin(), worst[0].end());
    state.counters["lexer_worst_ms"] = *std::max_element(worst[1].begin(), worst[1].end());
    state.SetLabel(std::string(kKindNames[kind]) + " " + std::to_string(mb) + " MB");
}
BENCHMARK(BM_HtmlLexerAgainstOwnColours)
    ->Args({kOrdinary, 100})
    ->Args({kOneLine, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(argc, argv, [] { delete g_harness; });
}
