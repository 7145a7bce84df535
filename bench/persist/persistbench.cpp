// The cost of what the main window does with twl.ini when it opens and closes: a full load (one
// read of the file, 43 values answered from its text) and a full save (43 writes into the text,
// one synced replacement of the file). The save is measured against the floor it cannot go
// below on this disk: one synced replacement of a file of the same bytes (replaceOnce/synced).
// For comparison, the save as 43 profile writes in a row, each replacing the file, and the load
// and save of a settings file of 50 MB.
//
// Run: build/bench/persist/bench_persist   (medians of the repetitions; the last lines give the
// save's ratio to replaceOnce/synced, target at most 1.5, and the load, target under 100 us)

#include "persist/filebytes.h"
#include "persist/profile.h"
#include "persist/settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using namespace tintwell::persist;

class Folder
{
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintwell-bench-XXXXXX");
        m_path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    std::string file(const char *name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

SaveInput windowState(bool variant)
{
    SaveInput input;
    input.Left = variant ? 1500.0F : 3000.0F;
    input.Top = variant ? 750.0F : 1500.0F;
    input.Check1 = variant ? 1 : 0;
    const std::int16_t shade = variant ? 0x12 : 0xED;
    input.SlotColors = { Rgb { shade, 0x80, 0x40 }, Rgb { 0x40, shade, 0x80 } };
    input.CurrentSlot = variant ? 1 : 0;
    input.UserColors.fill({ shade, shade, shade });
    return input;
}

const tintwell::clip::ClipSettings kClip { "hex", {} };

void fullLoad(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    saveSettings(ini, windowState(true), kClip);
    tintwell::clip::ClipSettings clip;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSettings(ini, {}, clip));
}

/// Every one of the 43 keys changes, so the file is replaced at every save.
void fullSave(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    bool variant = false;
    saveSettings(ini, windowState(variant), kClip);
    for (auto _ : state) {
        variant = !variant;
        if (saveSettings(ini, windowState(variant), kClip))
            state.SkipWithError("the save failed");
    }
}

/// A settings file of 50 MB, junk after the keys: a load and a save each read and write it
/// once, where 43 reads and writes of the whole file once took seconds.
void largeFileLoadAndSave(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    saveSettings(ini, windowState(true), kClip);
    std::ofstream(ini, std::ios::binary | std::ios::app) << std::string(50 << 20, 'j');
    bool variant = false;
    tintwell::clip::ClipSettings clip;
    for (auto _ : state) {
        variant = !variant;
        benchmark::DoNotOptimize(loadSettings(ini, {}, clip));
        if (saveSettings(ini, windowState(variant), kClip))
            state.SkipWithError("the save failed");
    }
}

/// A close without changes: the values in the file already match and nothing is written.
void unchangedSave(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    saveSettings(ini, windowState(true), kClip);
    for (auto _ : state)
        benchmark::DoNotOptimize(saveSettings(ini, windowState(true), kClip));
}

/// The save as it was once made: 43 profile writes in a row, each replacing the file, with the
/// flush left to the kernel.
void writesInARow(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    bool variant = false;
    saveSettings(ini, windowState(variant), kClip);
    for (auto _ : state) {
        variant = !variant;
        for (const SettingWrite &write : settingsWrites(windowState(variant), kClip))
            writeProfileString(ini, write.section, write.key, write.value, Durability::Deferred);
    }
}

/// The bytes of a saved twl.ini, so that the floor replaces a file of exactly that size.
std::string savedSettingsBytes()
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    saveSettings(ini, windowState(true), kClip);
    std::ifstream in(ini, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void replaceOnce(benchmark::State &state, Durability durability)
{
    Folder folder;
    const std::string path = folder.file("twl.ini");
    const std::string bytes = savedSettingsBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(replaceFileBytes(path, bytes, durability));
}

/// Prints the usual table and keeps the medians, for the two targets at the end.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime()
                        * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond)
                        / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printTargets() const
    {
        const auto median = [&](const char *name) {
            const auto found = m_medians.find(name);
            return found == m_medians.end() ? 0.0 : found->second;
        };
        const double save = median("fullSave");
        const double floor = median("replaceOnce/synced");
        std::printf("\nfull save %.1f us / replaceOnce/synced %.1f us = %.2f (target <= 1.5)\n",
                    save, floor, floor > 0 ? save / floor : 0.0);
        std::printf("full load %.1f us (target < 100)\n", median("fullLoad"));
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

BENCHMARK(fullLoad)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
BENCHMARK(fullSave)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(replaceOnce, synced, Durability::Synced)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(replaceOnce, deferred, Durability::Deferred)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
BENCHMARK(unchangedSave)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
BENCHMARK(largeFileLoadAndSave)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
BENCHMARK(writesInARow)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets();
    benchmark::Shutdown();
    return 0;
}
