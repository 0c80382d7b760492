#pragma once
// What the benchmark programs share: the floor most of them are measured against (memcpy of the
// same number of bytes) and their main routine, which fails when a benchmark reports an error so
// that make bench fails with it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessary::bench {

// Reused: into the same buffer at every iteration; Fresh: into a buffer made for each iteration,
// as a copy into new memory costs (its pages are touched for the first time).
enum class CopyInto { Reused, Fresh };

inline void MemcpyBaseline(benchmark::State& state, std::size_t bytes,
                           CopyInto into = CopyInto::Reused) {
    const std::string from(bytes, 'x');
    std::string to(into == CopyInto::Reused ? bytes : 0, '\0');
    for (auto _ : state) {
        if (into == CopyInto::Fresh) to = std::string(bytes, '\0');
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}

// The library's own display, counting the runs that ended in an error.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
public:
    ErrorCountingReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) errors_ += r.error_occurred;
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    int errors() const { return errors_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    int errors_ = 0;
};

// Runs the benchmarks the command line names (all by default); 1 when any of them failed or none
// ran.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorCountingReporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return ran > 0 && reporter.errors() == 0 ? 0 : 1;
}

// The same inside an offscreen application: `started` runs once it exists, `finished` before it
// goes (what holds windows must go first).
inline int RunBenchmarksInApplication(int argc, char** argv,
                                      const std::function<void()>& finished = {},
                                      const std::function<void()>& started = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (started) started();
    const int result = RunBenchmarks(argc, argv);
    if (finished) finished();
    return result;
}

}  // namespace tessary::bench
