// Find Next through a 10 MB document: a step costs the distance to the next match, not the
// document's size. Baselines over the same distance: memmem (the search a case-sensitive Find
// does) and memchr for a byte that is absent (the plain scan speed of the memory).
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <memory>
#include <string>

#include "app/documents/scintilla_target.h"
#include "bench_main.h"
#include "core/documents/find.h"
#include "fakes/fake_prompts.h"
#include "fakes/fake_text_target.h"

namespace {

using namespace tessary;

constexpr std::size_t kDocSize = 10u << 20;
constexpr std::size_t kNear = 1u << 10;
constexpr std::size_t kFar = 9u << 20;
const std::string kNeedle = "needle";

// HTML-like lines, full of the needle's first letter in lower case and never in upper case (the
// hard case for a search that ignores case), without the needle itself.
std::string Filler() {
    const std::string line = "<td><a href=\"nine.html\">ten nine one seven</a></td>\r\n";
    std::string s;
    s.reserve(kDocSize);
    while (s.size() < kDocSize) s += line;
    s.resize(kDocSize);
    return s;
}

void Put(std::string& doc, std::size_t at) {
    doc.replace(at, kNeedle.size(), kNeedle);
}

// Matches every kNear bytes.
const std::string& NearDoc() {
    static const std::string doc = [] {
        std::string d = Filler();
        for (std::size_t at = kNear; at + kNeedle.size() < d.size(); at += kNear) Put(d, at);
        return d;
    }();
    return doc;
}
// One match kFar after the start (downwards) and one kFar before the end (upwards).
const std::string& FarDownDoc() {
    static const std::string doc = [] {
        std::string d = Filler();
        Put(d, kFar);
        return d;
    }();
    return doc;
}
const std::string& FarUpDoc() {
    static const std::string doc = [] {
        std::string d = Filler();
        Put(d, kDocSize - kFar);
        return d;
    }();
    return doc;
}

struct Targets {
    test::FakeTextTarget fakeNear{NearDoc()}, fakeDown{FarDownDoc()}, fakeUp{FarUpDoc()};
    std::unique_ptr<QsciScintilla> sciNear, sciDown, sciUp;
    std::unique_ptr<app::ScintillaTarget> near, down, up;
    Targets() {
        auto make = [](std::unique_ptr<QsciScintilla>& sci,
                       std::unique_ptr<app::ScintillaTarget>& t, const std::string& text) {
            sci = std::make_unique<QsciScintilla>();
            app::SetUpEditingControl(*sci);
            t = std::make_unique<app::ScintillaTarget>(*sci);
            t->SetText(text);
        };
        make(sciNear, near, NearDoc());
        make(sciDown, down, FarDownDoc());
        make(sciUp, up, FarUpDoc());
    }
};
Targets& T() {
    static Targets t;
    return t;
}

TextTarget& Pick(bool scintilla, int doc) {
    Targets& t = T();
    if (scintilla) return doc == 0 ? *t.near : doc == 1 ? *t.down : *t.up;
    return doc == 0   ? static_cast<TextTarget&>(t.fakeNear)
           : doc == 1 ? static_cast<TextTarget&>(t.fakeDown)
                      : t.fakeUp;
}

// Repeated Find Next from match to match, 1 KB apart; wraps to the start (or end) when through.
void FindNextNear(benchmark::State& st, bool scintilla, bool matchCase, bool down) {
    TextTarget& t = Pick(scintilla, 0);
    test::FakePrompts prompts;
    FindState f;
    f.FindString = matchCase ? kNeedle : "NEEDLE";
    f.MatchCase = matchCase;
    f.SearchDown = down;
    const Pos restart = down ? 0 : t.Length();
    t.SetSelection(restart, 0);
    f.FreshSearch = true;
    for (auto _ : st) {
        FindNextMatch(f, t, prompts);
        if (!prompts.messages.empty()) {
            prompts.messages.clear();
            t.SetSelection(restart, 0);
            f.FreshSearch = true;
        }
        benchmark::DoNotOptimize(t.SelStart());
    }
}

// A fresh search whose one match is 9 MB away.
void FindNextFar(benchmark::State& st, bool scintilla, bool matchCase, bool down) {
    TextTarget& t = Pick(scintilla, down ? 1 : 2);
    test::FakePrompts prompts;
    FindState f;
    f.FindString = matchCase ? kNeedle : "NEEDLE";
    f.MatchCase = matchCase;
    f.SearchDown = down;
    const Pos caret = down ? 0 : t.Length();
    for (auto _ : st) {
        t.SetSelection(caret, 0);
        f.FreshSearch = true;
        FindNextMatch(f, t, prompts);
        if (t.SelLength() == 0) st.SkipWithError("no match");
        benchmark::DoNotOptimize(t.SelStart());
    }
}

void Memmem(benchmark::State& st, std::size_t distance) {
    const std::string& d = distance == kNear ? NearDoc() : FarDownDoc();
    const std::size_t from = distance == kNear ? kNear + 1 : 0;
    for (auto _ : st) {
        const void* p = ::memmem(d.data() + from, d.size() - from, kNeedle.data(), kNeedle.size());
        benchmark::DoNotOptimize(p);
    }
}

void Memchr(benchmark::State& st, std::size_t distance) {
    const std::string& d = FarDownDoc();
    for (auto _ : st) {
        const void* p = std::memchr(d.data(), '\x01', distance + kNeedle.size());
        benchmark::DoNotOptimize(p);
    }
}

void Register() {
    auto reg = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("min", [](const std::vector<double>& v) {
                return *std::min_element(v.begin(), v.end());
            });
    };
    reg("baseline/memmem/1KB", [](benchmark::State& s) { Memmem(s, kNear); });
    reg("baseline/memchr/1KB", [](benchmark::State& s) { Memchr(s, kNear); });
    reg("baseline/memmem/9MB", [](benchmark::State& s) { Memmem(s, kFar); });
    reg("baseline/memchr/9MB", [](benchmark::State& s) { Memchr(s, kFar); });
    for (bool sci : {false, true}) {
        const std::string target = sci ? "scintilla" : "string";
        for (bool mc : {false, true}) {
            const std::string kase = mc ? "matchcase" : "anycase";
            for (bool down : {true, false}) {
                const std::string dir = down ? "down" : "up";
                reg("find/" + target + "/" + kase + "/" + dir + "/1KB",
                    [=](benchmark::State& s) { FindNextNear(s, sci, mc, down); });
                reg("find/" + target + "/" + kase + "/" + dir + "/9MB",
                    [=](benchmark::State& s) { FindNextFar(s, sci, mc, down); });
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(argc, argv, {}, Register);
}
