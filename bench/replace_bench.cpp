// Replace All on a 100 MB document with a million matches, as the user does it: the document
// opened in the running editor, the Replace dialog filled in and its Replace All pressed, the
// window repainted. The baseline is sed on the same file in the same run, its output written to a
// file; wall time and CPU time (every thread of this process, and sed's) are compared. The goal is
// at most 3 times sed's; a run above it fails.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/app_harness.h"
#include "app/documents/frm_replace.h"
#include "app/shell/commands.h"
#include "bench_main.h"

namespace {

using tessary::test::AppHarness;

constexpr std::size_t kLines = 1'000'000;
constexpr double kGoal = 3.0;

struct Case {
    const char* name;
    const char* find;
    const char* replace;
    bool matchCase;
    bool regex;
    std::vector<const char*> sed;  // sed's arguments before the file
};

const Case kCases[] = {
    {"plain", "needle", "pin", true, false, {"-e", "s/needle/pin/g"}},
    {"plain-any-case", "NEEDLE", "pin", false, false, {"-e", "s/needle/pin/gI"}},
    {"regex-groups", "n(ee)d(le)", "N$2$1", true, true, {"-E", "-e", "s/n(ee)d(le)/N\\2\\1/g"}},
};

// A line of 100 bytes with one match, as a table of links would have.
std::string Document() {
    const std::string line =
        "<tr><td class=\"c\">row</td><td><a href=\"page.htm\">needle</a> some text</td></tr>";
    std::string padded = line + std::string(98 - line.size(), ' ') + "\r\n";
    std::string s;
    s.reserve(padded.size() * kLines);
    for (std::size_t i = 0; i < kLines; ++i) s += padded;
    return s;
}

// Made on first use and ended before the application, taking its folder (the 100 MB document
// and sed's output) with it.
AppHarness* g_harness = nullptr;

AppHarness& Harness() {
    if (!g_harness) g_harness = new AppHarness;
    return *g_harness;
}

const std::string& File() {
    static const std::string path = [] {
        const std::string p = Harness().Path("rows.htm");
        std::ofstream(p, std::ios::binary) << Document();
        return p;
    }();
    return path;
}

double ChildrenCpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double OwnCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// sed on the file, its output to a file; false when it did not run.
bool RunSed(const Case& c, const std::string& out) {
    std::vector<const char*> argv{"sed"};
    argv.insert(argv.end(), c.sed.begin(), c.sed.end());
    argv.push_back(File().c_str());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) ::_exit(127);
        ::dup2(fd, 1);
        ::execvp("sed", const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void ReplaceAll(benchmark::State& state, const Case& c) {
    AppHarness& h = Harness();
    auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(File()));
    if (!w) {
        state.SkipWithError("the document did not open");
        return;
    }
    h.main().show();
    AppHarness::Settle();
    const tessary::Pos length = w->target().Length();
    tessary::app::RunCommand("mnuEReplace", w);
    frmReplace* r = frmReplace::Loaded();
    if (!r) {
        state.SkipWithError("no Replace dialog");
        return;
    }
    r->findWhat()->setText(QString::fromUtf8(c.find));
    r->replaceWith()->setText(QString::fromUtf8(c.replace));
    r->matchCase()->setChecked(c.matchCase);
    r->regularExpression()->setChecked(c.regex);
    r->wholeWord()->setChecked(false);
    r->inSelection()->setChecked(false);
    const std::string sedOut = h.Path("sed.out");
    double sedWall = 0, sedCpu = 0, ownWall = 0, ownCpu = 0;
    for (auto _ : state) {
        double t = Now(), cpu = ChildrenCpu();
        if (!RunSed(c, sedOut)) {
            state.SkipWithError("sed did not run (Debian package sed)");
            break;
        }
        sedWall += Now() - t;
        sedCpu += ChildrenCpu() - cpu;

        h.prompts.messages.clear();
        t = Now();
        cpu = OwnCpu();
        r->replaceAllButton()->click();
        w->text1()->viewport()->repaint();
        QCoreApplication::processEvents();
        const double wall = Now() - t;
        ownWall += wall;
        ownCpu += OwnCpu() - cpu;
        state.SetIterationTime(wall);

        if (h.prompts.LastMessage() != "Replaced 1000000 occurrences.") {
            state.SkipWithError(("unexpected: " + h.prompts.LastMessage()).c_str());
            break;
        }
        if (std::filesystem::file_size(sedOut) != std::uintmax_t(w->target().Length())) {
            state.SkipWithError("sed and Replace All made texts of different sizes");
            break;
        }
        state.PauseTiming();
        w->text1()->undo();
        if (w->target().Length() != length) state.SkipWithError("Undo did not restore the text");
        // Undo leaves the caret and the view at the end of the restored text; each round starts
        // from the top, as the first did.
        w->target().SetSelection(0, 0);
        w->text1()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0L);
        w->text1()->viewport()->repaint();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    if (n > 0 && sedWall > 0 && sedCpu > 0) {
        state.counters["sed_ms"] = 1000 * sedWall / n;
        state.counters["own_ms"] = 1000 * ownWall / n;
        state.counters["x_sed_wall"] = ownWall / sedWall;
        state.counters["x_sed_cpu"] = ownCpu / sedCpu;
        if (ownWall / sedWall > kGoal || ownCpu / sedCpu > kGoal)
            state.SkipWithError("Replace All took more than 3 times sed's time");
    }
    r->close();
    w->Discard();
    AppHarness::Settle();
}

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(
        argc, argv, [] { delete g_harness; },
        [] {
            for (const Case& c : kCases)
                benchmark::RegisterBenchmark((std::string("replace_all_100MB/") + c.name).c_str(),
                                             [&c](benchmark::State& s) { ReplaceAll(s, c); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(3);
        });
}
