// What a crash-recovery snapshot costs the user-interface thread in a 100 MB document: the text
// is copied once there and written by another thread. Baseline measured in the same run: memcpy
// of the same size into a fresh buffer. And what one costs while the user types in a document of
// a few MB (below 8 MiB one is taken every 5 s while typing goes on): against a key typed in the
// same run.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/app_harness.h"
#include "bench_main.h"
#include "core/documents/recovery.h"

namespace {

using tessary::test::AppHarness;

constexpr std::size_t kMB = std::size_t(1) << 20;

AppHarness* g_harness = nullptr;

frmNotePad& Document(std::size_t mb) {
    if (!g_harness) g_harness = new AppHarness;
    frmNotePad& w = *g_harness->active();
    if (std::size_t(w.Text().Length()) != mb * kMB) {
        std::string text;
        const std::string line =
            "<P>Some text of a line of a big page, and then a few more.</P>\r\n";
        while (text.size() + line.size() <= mb * kMB) text += line;
        text.append(mb * kMB - text.size(), ' ');
        w.Text().SetText(text);
    }
    return w;
}

// An edit in the middle first, as typing leaves it: the control's gap must then move.
void BM_SnapshotUiThread(benchmark::State& state) {
    frmNotePad& w = Document(std::size_t(state.range(0)));
    auto& recover = g_harness->editor().Recover();
    for (auto _ : state) {
        state.PauseTiming();
        w.Text().SetSelection(w.Text().Length() / 2, 0);
        w.Text().ReplaceSelection("x");
        w.document().SetChanged(true);
        state.ResumeTiming();
        recover.Snapshot(w.document());
        state.PauseTiming();
        recover.Store().Flush();  // the writing thread's part, not the user's
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * w.Text().Length());
}
BENCHMARK(BM_SnapshotUiThread)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

// Of which: the control's text view after that edit (its gap moves to the end).
void BM_TextViewAfterAnEdit(benchmark::State& state) {
    frmNotePad& w = Document(std::size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w.Text().SetSelection(w.Text().Length() / 2, 0);
        w.Text().ReplaceSelection("x");
        state.ResumeTiming();
        benchmark::DoNotOptimize(w.Text().Text().data());
    }
}
BENCHMARK(BM_TextViewAfterAnEdit)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole snapshot, written to disk and flushed there, for comparison.
void BM_SnapshotWritten(benchmark::State& state) {
    frmNotePad& w = Document(std::size_t(state.range(0)));
    auto& recover = g_harness->editor().Recover();
    for (auto _ : state) {
        recover.Snapshot(w.document());
        recover.Store().Flush();
    }
}
BENCHMARK(BM_SnapshotWritten)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

double CpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Keys typed in the middle of the text, each with its repaint (the baseline, timed key by key),
// then the snapshot that the longest wait takes: its time on the typing thread, and the CPU of
// every thread until it is on disk.
void BM_SnapshotAgainstTyping(benchmark::State& state) {
    frmNotePad& w = Document(std::size_t(state.range(0)));
    QsciScintilla* sci = w.text1();
    auto& recover = g_harness->editor().Recover();
    g_harness->main().show();
    w.Show();
    QCoreApplication::processEvents();
    if (!sci->isVisible()) {
        state.SkipWithError("the document window is not shown");
        return;
    }
    sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(w.Text().Length() / 2));
    std::vector<double> keyMs, uiMs, cpuMs;
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            sci->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1L, "x");
            sci->viewport()->repaint();
            keyMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        const double cpu0 = CpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        recover.Snapshot(w.document());
        const double ui =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        recover.Store().Flush();
        cpuMs.push_back(CpuMs() - cpu0);
        uiMs.push_back(ui);
        state.SetIterationTime(ui / 1000);
    }
    if (!recover.Store().Failure().empty()) {
        state.SkipWithError(("no snapshot written: " + recover.Store().Failure()).c_str());
        return;
    }
    const double key = Median(keyMs), ui = Median(uiMs), cpu = Median(cpuMs);
    const double everyMs = recover.Timing.LongestWaitMs(std::size_t(w.Text().Length()));
    state.counters["key_ms"] = key;
    state.counters["snapshot_ms"] = ui;
    state.counters["snapshot_in_keys"] = ui / key;
    state.counters["all_threads_cpu_ms"] = cpu;
    state.counters["cpu_share_pct"] = 100 * cpu / everyMs;
    state.counters["every_s"] = everyMs / 1000;
}
BENCHMARK(BM_SnapshotAgainstTyping)
    ->ArgName("mb")
    ->Arg(1)
    ->Arg(4)
    ->Arg(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_MemcpyBaseline(benchmark::State& state) {
    tessary::bench::MemcpyBaseline(state, std::size_t(state.range(0)) * kMB,
                                   tessary::bench::CopyInto::Fresh);
}
BENCHMARK(BM_MemcpyBaseline)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same copy into a buffer whose memory is already in place.
void BM_MemcpyReusedBaseline(benchmark::State& state) {
    tessary::bench::MemcpyBaseline(state, std::size_t(state.range(0)) * kMB);
}
BENCHMARK(BM_MemcpyReusedBaseline)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(argc, argv, [] { delete g_harness; });
}
