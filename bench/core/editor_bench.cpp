// The cost of one edit through the colour editor's cascade, measured through the model the way
// the window drives it. Each iteration is one complete user action with all its nested handlers.

#include "core/editor.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using tintwell::core::Editor;

/// The editor as the main window leaves it after its set-up: both slots filled, slot 0 current.
void setUp(Editor &editor)
{
    editor.setUp({ 10, 100, 200 }, { 250, 30, 7 });
}

void sliderStep(benchmark::State &state)
{
    Editor editor;
    setUp(editor);
    int step = 1;
    for ([[maybe_unused]] auto _ : state) {
        // An arrow click, back and forth, so every iteration changes the value.
        editor.HScroll2.setValue(editor.HScroll2.Value() + step);
        step = -step;
        benchmark::DoNotOptimize(editor.SlotColors());
    }
}
BENCHMARK(sliderStep);

void pastedFraction(benchmark::State &state)
{
    Editor editor;
    setUp(editor);
    for ([[maybe_unused]] auto _ : state) {
        // The field shows 12 after each paste, so every paste of 12.7 is a change again.
        editor.Text1.edit("12.7", 4);
        benchmark::DoNotOptimize(editor.SlotColors());
    }
}
BENCHMARK(pastedFraction);

void twoDigitHexEntry(benchmark::State &state)
{
    Editor editor;
    setUp(editor);
    bool high = false;
    for ([[maybe_unused]] auto _ : state) {
        // Select the field, type two digits; alternate between AF and 3C so each entry changes.
        editor.Text6.focusIn();
        editor.Text6.edit(high ? "a" : "3", 1);
        editor.Text6.edit(high ? "Af" : "3c", 2);
        high = !high;
        benchmark::DoNotOptimize(editor.SlotColors());
    }
}
BENCHMARK(twoDigitHexEntry);

void slotSwitch(benchmark::State &state)
{
    Editor editor;
    setUp(editor);
    for ([[maybe_unused]] auto _ : state) {
        editor.SwapObject();
        benchmark::DoNotOptimize(editor.SlotColors());
    }
}
BENCHMARK(slotSwitch);

void printHelp()
{
    std::printf("Usage: bench_core [OPTION]...\n"
                "The time of one edit through the colour editor's cascade, each a complete user\n"
                "action with all its nested handlers: a slider step, a pasted fraction, a\n"
                "two-digit hexadecimal entry, a slot switch. No target: compare the figures\n"
                "before and after a change.\n\n"
                "Options (Google Benchmark's):\n");
    benchmark::PrintDefaultHelp();
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv, printHelp);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
