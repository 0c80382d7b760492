// Check HTML and Check Links on a 10 MB document. Baselines measured in the same run: the tidy
// program ("tidy -q -e", Debian package tidy) on the same file, and memcpy of the same text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_main.h"
#include "core/analysis/html_check.h"
#include "core/analysis/link_check.h"

namespace {

using namespace tessary;
using namespace tessary::analysis;

constexpr std::size_t kMB = std::size_t(1) << 20;

std::filesystem::path Folder() {
    static const std::filesystem::path f = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("tessary-check-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "img");
        for (int i = 0; i < 100; ++i)
            std::ofstream(p / "img" / ("pic" + std::to_string(i) + ".gif"));
        for (int i = 0; i < 100; ++i)
            std::ofstream(p / ("page" + std::to_string(i) + ".html")) << "<a name=\"part\">x</a>";
        return p;
    }();
    return f;
}

// 40,000 blocks of about 260 bytes (10 MB), each with one reference: a link with an anchor or an
// image, to 200 distinct targets; one block in fifty has a structure problem.
std::string MakeHtml(std::size_t size) {
    std::string s = "<!DOCTYPE html>\r\n<html><head><title>Big</title></head><body>\r\n";
    for (int i = 0; s.size() < size - 400; ++i) {
        const std::string n = std::to_string(i % 100);
        s += "<p id=\"p" + std::to_string(i) + "\">Some <b>bold</b> text with ";
        s += (i % 2 == 0) ? "a <a href=\"page" + n + ".html#part\">link</a>"
                          : "an <img src=\"img/pic" + n + ".gif\" alt=\"pic\">";
        s += " in a paragraph, a &gt; sign and more plain words to fill the line, and then some "
             "more "
             "words, as a paragraph of a long page would have them here and there.";
        s += (i % 50 == 0) ? "<foo>x</foo></p>\r\n" : "</p>\r\n";
    }
    s += "</body></html>\r\n";
    s.append(size - s.size(), ' ');
    return s;
}

const std::string& Html() {
    static const std::string html = MakeHtml(10 * kMB);
    return html;
}

std::string HtmlFile() {
    static const std::string path = [] {
        const std::string p = (Folder() / "index.html").string();
        std::ofstream(p, std::ios::binary) << Html();
        return p;
    }();
    return path;
}

void BM_MemcpyBaseline(benchmark::State& state) {
    tessary::bench::MemcpyBaseline(state, Html().size());
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

// The tidy program on the same file, its messages thrown away.
void BM_TidyProgramBaseline(benchmark::State& state) {
    const std::string file = HtmlFile();
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("tidy", "tidy", "-q", "-e", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
            state.SkipWithError("tidy did not run");
    }
    state.SetBytesProcessed(state.iterations() * Pos(Html().size()));
}
BENCHMARK(BM_TidyProgramBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

// Tidy runs on a thread of its own: the CPU time counts every thread of the process.
void BM_CheckHtml(benchmark::State& state) {
    HtmlCheckOptions o;
    o.StyleWarnings = state.range(0) != 0;
    std::size_t rows = 0;
    HtmlCheckDepth depth;
    for (auto _ : state) rows = CheckHtml(Html(), o, nullptr, &depth).Rows.size();
    state.counters["rows"] = double(rows);
    state.counters["stack_KiB"] = double(depth.StackBytes) / 1024;
    state.SetBytesProcessed(state.iterations() * Pos(Html().size()));
}
BENCHMARK(BM_CheckHtml)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(4);

// The nesting count Check HTML makes before Tidy sees the text, alone.
void BM_ScanNesting(benchmark::State& state) {
    std::size_t deepest = 0;
    for (auto _ : state) deepest = ScanNesting(Html()).Deepest;
    state.counters["deepest"] = double(deepest);
    state.SetBytesProcessed(state.iterations() * Pos(Html().size()));
}
BENCHMARK(BM_ScanNesting)->Unit(benchmark::kMillisecond)->UseRealTime();

// <div> nested 100,000 deep (the tidy program overflows its stack on it): the nesting count cuts
// it at the limit, and Tidy checks what lies before.
void BM_CheckHtmlDeeplyNested(benchmark::State& state) {
    std::string text = "<!DOCTYPE html>\n<html><head><title>Deep</title></head><body>\n";
    for (int i = 0; i < 100000; ++i) text += "<div>\n";
    text += "x";
    for (int i = 0; i < 100000; ++i) text += "</div>";
    HtmlCheckDepth depth;
    std::size_t rows = 0;
    for (auto _ : state) rows = CheckHtml(text, {}, nullptr, &depth).Rows.size();
    state.counters["rows"] = double(rows);
    state.counters["nesting"] = double(depth.Nesting);
    state.counters["stack_KiB"] = double(depth.StackBytes) / 1024;
    state.SetBytesProcessed(state.iterations() * Pos(text.size()));
}
BENCHMARK(BM_CheckHtmlDeeplyNested)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_CheckLinks(benchmark::State& state) {
    const std::string doc = HtmlFile();
    std::size_t refs = 0, rows = 0;
    for (auto _ : state) {
        const CheckReport r = CheckLinks(Html(), doc);
        rows = r.Rows.size();
        benchmark::DoNotOptimize(r.Summary.data());
    }
    refs = ScanReferences(Html()).References.size();
    state.counters["references"] = double(refs);
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(state.iterations() * Pos(Html().size()));
}
BENCHMARK(BM_CheckLinks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unclosed quotes and tags by the megabyte: the time grows with the size, not its square.
void BM_CheckLinksAdversarial(benchmark::State& state) {
    const std::string units[] = {"<a href=\"", "<a href=x ", "<", "<a href=#", "<!--"};
    const std::string& unit = units[std::size_t(state.range(0))];
    std::string text;
    while (text.size() < std::size_t(state.range(1)) * kMB) text += unit;
    for (auto _ : state) benchmark::DoNotOptimize(CheckLinks(text, HtmlFile()).Rows.size());
    state.SetComplexityN(state.range(1));
    state.SetBytesProcessed(state.iterations() * Pos(text.size()));
}
BENCHMARK(BM_CheckLinksAdversarial)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = tessary::bench::RunBenchmarks(argc, argv);
    std::filesystem::remove_all(Folder());
    return result;
}
