// QuickCheck and the Document Properties buttons on big documents, in the core and in the real
// control offscreen. Baseline measured in the same run: memchr over the same text.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/analysis/viewproform.h"
#include "app/app_harness.h"
#include "app/shell/commands.h"
#include "bench_main.h"
#include "core/analysis/document_properties.h"
#include "core/analysis/quick_check.h"
#include "fakes/fake_text_target.h"

namespace {

using tessary::Pos;
using tessary::analysis::PropertyButton;
using tessary::test::AppHarness;

constexpr std::size_t kMB = std::size_t(1) << 20;
constexpr int kDocument = 0;     // generated HTML, 10 MB, 40,000 matches for every list rule
constexpr int kAdversarial = 1;  // 1 MB of "<" without ">"
constexpr int kOpenTags = 2;     // 10 MB of "<a " without any ">": one line
constexpr int kOpenTags1MB = 3;  // the same, 1 MB: with kOpenTags, shows whether the cost is linear
constexpr int kLt10MB = 4;       // 10 MB of "<"

// One block per match of each rule: 40,000 blocks make 10 MB. Blocks take turns with a meta tag
// and a title, so that Head too finds 40,000.
std::string MakeHtml(std::size_t size) {
    const std::string head[2] = {"<META name=\"k\" content=\"x\">\r\n",
                                 "<TITLE>The page</TITLE>\r\n"};
    const std::string block =
        "<P>Some <B>bold</B> text with a <A HREF=\"page.htm\">link</A> and an "
        "<IMG SRC=\"images/pic.gif\" ALT=\"pic\"> in <FONT COLOR=\"#FF0000\">red</FONT>, "
        "a &gt; sign and some more plain words to fill the line, and then a few more.</P>\r\n";
    std::string s =
        "<HTML>\r\n<HEAD></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" "
        "ALINK=\"#FF0000\" VLINK=\"#800080\" BACKGROUND=\"back.gif\">\r\n";
    for (int i = 0; s.size() + block.size() + head[i % 2].size() <= size; ++i)
        s += head[i % 2] + block;
    s.append(size - s.size(), ' ');
    return s;
}

std::string Repeat(const std::string& piece, std::size_t size) {
    std::string s;
    s.reserve(size + piece.size());
    while (s.size() < size) s += piece;
    s.resize(size);
    return s;
}

const std::string& Text(int kind) {
    static const std::string html = MakeHtml(10 * kMB);
    static const std::string adversarial(kMB, '<');
    static const std::string openTags = Repeat("<a ", 10 * kMB);
    static const std::string openTags1MB = Repeat("<a ", kMB);
    static const std::string lt10MB(10 * kMB, '<');
    switch (kind) {
        case kDocument:
            return html;
        case kOpenTags:
            return openTags;
        case kOpenTags1MB:
            return openTags1MB;
        case kLt10MB:
            return lt10MB;
        default:
            return adversarial;
    }
}

const char* KindName(int kind) {
    static const char* const names[] = {"html10MB", "lt1MB", "a-10MB", "a-1MB", "lt10MB"};
    return names[kind];
}

AppHarness* g_harness = nullptr;
AppHarness& Harness() {
    if (!g_harness) g_harness = new AppHarness;
    return *g_harness;
}

// The active window holding the text, with every colour reset.
frmNotePad* WindowWith(int kind) {
    AppHarness& h = Harness();
    frmNotePad* w = h.active();
    if (w->target().Text() != Text(kind)) {
        w->target().SetText(Text(kind));
        w->text1()->repaint();  // the first layout of a new text is not the command's
    }
    // Through the target, as the editor resets colours, and painted: laying out the reset text
    // belongs to no command measured here.
    w->target().SetColour(0, Pos(Text(kind).size()), tessary::kBlack);
    w->text1()->repaint();
    return w;
}

void BM_MemchrBaseline(benchmark::State& state) {
    const std::string& text = Text(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), '\x01', text.size()));
    state.SetLabel(KindName(int(state.range(0))));
    state.SetBytesProcessed(state.iterations() * Pos(text.size()));
}
BENCHMARK(BM_MemchrBaseline)->DenseRange(kDocument, kLt10MB)->Unit(benchmark::kMillisecond);

void BM_QuickCheckColours(benchmark::State& state) {
    const std::string& text = Text(int(state.range(0)));
    std::size_t runs = 0;
    for (auto _ : state) {
        const tessary::analysis::TagColouring c = tessary::analysis::ComputeTagColours(text);
        runs = c.runs.size();
        benchmark::DoNotOptimize(c.runs.data());
    }
    state.SetLabel(std::string(KindName(int(state.range(0)))) + " runs=" + std::to_string(runs));
    state.SetBytesProcessed(state.iterations() * Pos(text.size()));
}
BENCHMARK(BM_QuickCheckColours)->DenseRange(kDocument, kLt10MB)->Unit(benchmark::kMillisecond);

// The menu command on the real control; with the second argument 1, through to a repaint.
void BM_QuickCheckInControl(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool repaint = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        frmNotePad* w = WindowWith(kind);
        if (repaint) w->text1()->repaint();
        state.ResumeTiming();
        tessary::app::RunCommand("TestColorSelectmnu", w);
        if (repaint) w->text1()->repaint();
    }
    state.SetLabel(std::string(KindName(kind)) + (repaint ? " painted" : ""));
    state.SetBytesProcessed(state.iterations() * Pos(Text(kind).size()));
}
BENCHMARK(BM_QuickCheckInControl)
    ->ArgsProduct({{kDocument, kAdversarial, kOpenTags, kOpenTags1MB, kLt10MB}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Applying the runs alone; with the second argument 1, text outside tags is painted black
// instead of keeping its colours, which shows what reading those colours back costs.
void BM_ApplyRunsInControl(benchmark::State& state) {
    const int kind = int(state.range(0));
    tessary::analysis::TagColouring c = tessary::analysis::ComputeTagColours(Text(kind));
    std::size_t keeps = 0;
    for (tessary::ColourRun& r : c.runs)
        if (r.colour == tessary::kKeepColour) {
            ++keeps;
            if (state.range(1)) r.colour = tessary::kBlack;
        }
    for (auto _ : state) {
        state.PauseTiming();
        frmNotePad* w = WindowWith(kind);
        state.ResumeTiming();
        w->target().ApplyColourRuns(c.start, c.runs);
    }
    state.SetLabel(std::string(KindName(kind)) + " keep runs=" + std::to_string(keeps) +
                   (state.range(1) ? " painted black" : ""));
}
BENCHMARK(BM_ApplyRunsInControl)
    ->ArgsProduct({{kDocument}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// What a repaint costs after any change of the colours, without QuickCheck: every character
// given the tag colour in one batch.
void BM_RepaintAfterRestylingBaseline(benchmark::State& state) {
    const int kind = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        frmNotePad* w = WindowWith(kind);
        w->text1()->repaint();
        state.ResumeTiming();
        w->target().ApplyColourRuns(0, {{Pos(Text(kind).size()), tessary::analysis::kTagColour}});
        w->text1()->repaint();
    }
    state.SetLabel(KindName(kind));
}
BENCHMARK(BM_RepaintAfterRestylingBaseline)
    ->Arg(kDocument)
    ->Arg(kAdversarial)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

long StatusField(const char* name) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name)) * 1024;
    return 0;
}

// The editor's peak memory while QuickCheck colours 100 MB of HTML, as a multiple of the
// document's size: the whole process, and what the command adds to the memory the open document
// already holds.
void BM_QuickCheckPeakMemory100MB(benchmark::State& state) {
    const std::size_t size = 100 * kMB;
    AppHarness& h = Harness();
    const std::string path = h.Path("big100.htm");
    std::ofstream(path, std::ios::binary) << MakeHtml(size);
    auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    w->text1()->repaint();
    malloc_trim(0);
    double whole = 0, added = 0, open = 0;
    for (auto _ : state) {
        const long before = StatusField("VmRSS:");
        open = double(before) / double(size);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        tessary::app::RunCommand("TestColorSelectmnu", w);
        w->text1()->repaint();
        const long peak = StatusField("VmHWM:");
        whole = double(peak) / double(size);
        added = double(peak - before) / double(size);
    }
    state.counters["before_x_doc"] = open;
    state.counters["peak_x_doc"] = whole;
    state.counters["added_x_doc"] = added;
    w->Discard();
    AppHarness::Settle();
}
BENCHMARK(BM_QuickCheckPeakMemory100MB)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr PropertyButton kScanButtons[] = {PropertyButton::Links, PropertyButton::Sources,
                                           PropertyButton::Head, PropertyButton::Body,
                                           PropertyButton::Font};
const char* ButtonName(PropertyButton b) {
    switch (b) {
        case PropertyButton::Links:
            return "Links";
        case PropertyButton::Sources:
            return "Sources";
        case PropertyButton::Head:
            return "Head";
        case PropertyButton::Body:
            return "Body";
        case PropertyButton::Font:
            return "Font";
        default:
            return "?";
    }
}

// The scan alone over the real control (the selection is set once, at the end).
void BM_OutlineScanInControl(benchmark::State& state) {
    const int kind = int(state.range(0));
    const PropertyButton button = kScanButtons[state.range(1)];
    frmNotePad* w = WindowWith(kind);
    tessary::analysis::PropertyOutline outline;
    for (auto _ : state)
        tessary::analysis::ScanDocument(w->target(), *tessary::analysis::CategoryOf(button),
                                        outline);
    state.SetLabel(std::string(KindName(kind)) + " " + ButtonName(button) +
                   " items=" + std::to_string(outline.items.size() - 1));
    state.SetBytesProcessed(state.iterations() * Pos(Text(kind).size()));
}
BENCHMARK(BM_OutlineScanInControl)
    ->ArgsProduct({{kDocument, kAdversarial}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

// A click on the window's button: the scan, filling Outline1 and the events after it. With the
// third argument 1 the outline is emptied first, so no item of an earlier fill is reused.
void BM_OutlineButtonClick(benchmark::State& state) {
    const int kind = int(state.range(0));
    const PropertyButton button = kScanButtons[state.range(1)];
    const bool empty = state.range(2) != 0;
    WindowWith(kind);
    AppHarness& h = Harness();
    tessary::app::RunCommand("Profrmmnu", h.active());
    viewproform* form = viewproform::Loaded();
    for (auto _ : state) {
        if (empty) {
            state.PauseTiming();
            form->outline1()->clear();
            state.ResumeTiming();
        }
        form->button(ButtonName(button))->click();
        QCoreApplication::processEvents();
    }
    const QTreeWidgetItem* heading = form->outline1()->topLevelItem(0);
    state.SetLabel(std::string(KindName(kind)) + " " + ButtonName(button) +
                   " items=" + std::to_string(heading ? heading->childCount() : -1) +
                   (empty ? " into empty outline" : ""));
    state.SetBytesProcessed(state.iterations() * Pos(Text(kind).size()));
}
BENCHMARK(BM_OutlineButtonClick)
    ->ArgsProduct({{kDocument, kAdversarial}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarksInApplication(argc, argv, [] { delete g_harness; });
}
