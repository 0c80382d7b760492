// The relative path a wizard computes at every keystroke, and a tag command on a large selection
// in the real editing control. Baselines in the same run: copying the path's bytes, and memcpy of
// the selection's and the document's size.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_harness.h"
#include "app/shell/commands.h"
#include "bench_main.h"
#include "common/relative_path.h"
#include "core/insertion/insertion.h"
#include "core/insertion/tag_table.h"
#include "fakes/fake_editor.h"

namespace {

using namespace tessary;

constexpr std::size_t kDocSize = 10u << 20;
constexpr std::size_t kSelSize = 1u << 20;

// Ten components each: a document and a picture three folders away from it.
const std::string kCurrent = "/home/ann/web/site/pages/2024/spring/news/index.htm";
const std::string kTarget = "/home/ann/web/site/images/2024/spring/cats/cat.gif";

void PathCopy(benchmark::State& st) {
    for (auto _ : st) {
        std::string s = kTarget;
        benchmark::DoNotOptimize(s.data());
    }
}

void RelativePathOnly(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(RelativePath(kTarget, kCurrent));
}

void MakeRelativePathOfActive(benchmark::State& st) {
    test::EditorHarness h("bench");
    auto* w = h.NewWindow();
    w->document.SetPath(kCurrent);
    w->Show();
    if (MakeRelativePath(*h.editor, kTarget) != "../../../../images/2024/spring/cats/cat.gif")
        st.SkipWithError("wrong result");
    for (auto _ : st) benchmark::DoNotOptimize(MakeRelativePath(*h.editor, kTarget));
}

// Bold, as its menu entry runs it, on 1 MB selected in the middle of a 10 MB document.
void TagCommandInScintilla(benchmark::State& st) {
    test::AppHarness h;
    frmNotePad* w = h.active();
    std::string doc;
    doc.reserve(kDocSize);
    const std::string line = "<td><a href=\"page.html\">some text of a table cell</a></td>\r\n";
    while (doc.size() < kDocSize) doc += line;
    doc.resize(kDocSize);
    w->target().SetText(doc);
    const Pos start = Pos(kDocSize / 2);
    for (auto _ : st) {
        w->target().SetSelection(start, Pos(kSelSize));
        app::RunCommand("boldmnu", w);
        st.PauseTiming();
        // Each step leaves 1 MB in the undo history; keep the memory flat between steps.
        w->text1()->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        st.ResumeTiming();
    }
    const std::string_view t = w->target().Text();
    if (t.substr(std::size_t(start), 3) != "<B>") st.SkipWithError("no tag inserted");
}

void Register() {
    auto stats = [](benchmark::internal::Benchmark* b) {
        b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    };
    stats(
        benchmark::RegisterBenchmark("baseline/copy_path", PathCopy)->Unit(benchmark::kNanosecond));
    stats(benchmark::RegisterBenchmark("relative/RelativePath", RelativePathOnly)
              ->Unit(benchmark::kNanosecond));
    stats(benchmark::RegisterBenchmark("relative/MakeRelativePath", MakeRelativePathOfActive)
              ->Unit(benchmark::kNanosecond));
    stats(benchmark::RegisterBenchmark("baseline/memcpy/1MB", [](benchmark::State& s) {
              tessary::bench::MemcpyBaseline(s, kSelSize);
          })->Unit(benchmark::kMillisecond));
    stats(benchmark::RegisterBenchmark("baseline/memcpy/10MB", [](benchmark::State& s) {
              tessary::bench::MemcpyBaseline(s, kDocSize);
          })->Unit(benchmark::kMillisecond));
    stats(benchmark::RegisterBenchmark("tag/bold/10MB_doc_1MB_selection", TagCommandInScintilla)
              ->Unit(benchmark::kMillisecond)
              ->Iterations(20));
}

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(argc, argv, {}, Register);
}
