// What a crash-recovery snapshot costs the user-interface thread in a 100 MB document: the text
// is copied once there and written by another thread. Baseline measured in the same run: memcpy
// of the same size into a fresh buffer.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>

#include "app/app_harness.h"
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

void BM_MemcpyBaseline(benchmark::State& state) {
    const std::string a(std::size_t(state.range(0)) * kMB, 'x');
    for (auto _ : state) {
        std::string b(a.size(), '\0');
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_MemcpyBaseline)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same copy into a buffer whose memory is already in place.
void BM_MemcpyReusedBaseline(benchmark::State& state) {
    const std::string a(std::size_t(state.range(0)) * kMB, 'x');
    std::string b(a.size(), '\0');
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_MemcpyReusedBaseline)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_harness;  // before the QApplication goes
    return 0;
}
