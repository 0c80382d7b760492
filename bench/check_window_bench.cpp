// The check results window on a 10 MB document whose 40,000 references all point at missing files:
// the whole round from the menu command to the rows shown and marked. Baseline measured in the
// same run: the core check alone on the same text.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTreeWidget>

#include "app/analysis/check_window.h"
#include "app/app_harness.h"
#include "bench_main.h"
#include "core/analysis/link_check.h"

namespace {

using tessary::Pos;
using tessary::test::AppHarness;

AppHarness* g_harness = nullptr;

const std::string& Text() {
    static const std::string text = [] {
        std::string s = "<html><body>\r\n";
        for (int i = 0; s.size() < (std::size_t(10) << 20) - 400; ++i)
            s += "<p>Some text of a paragraph with a <a href=\"gone" + std::to_string(i % 500) +
                 ".html\">link</a> and enough plain words to fill a long line of a page here, "
                 "and then some more words so that forty thousand of them make ten "
                 "megabytes.</p>\r\n";
        s.append((std::size_t(10) << 20) - s.size(), ' ');
        return s;
    }();
    return text;
}

void BM_CheckLinksCoreBaseline(benchmark::State& state) {
    std::size_t rows = 0;
    for (auto _ : state)
        rows = tessary::analysis::CheckLinks(Text(), "/nowhere/index.html").Rows.size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CheckLinksCoreBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckLinksInWindow(benchmark::State& state) {
    if (!g_harness) g_harness = new AppHarness;
    frmNotePad* w = g_harness->active();
    w->target().SetText(Text());
    w->document().SetPath("/nowhere/index.html");
    for (auto _ : state) {
        frmCheck& form = frmCheck::Show(*g_harness->app);
        QEventLoop loop;
        QObject::connect(&form, &frmCheck::checkFinished, &loop, &QEventLoop::quit);
        form.Start(frmCheck::Kind::Links, w);
        loop.exec();
        state.counters["rows"] = double(form.results()->topLevelItemCount());
    }
}
BENCHMARK(BM_CheckLinksInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(argc, argv, [] { delete g_harness; });
}
