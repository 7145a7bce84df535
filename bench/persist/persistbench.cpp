// The cost of what the main window does with twl.ini when it opens and closes, at three sizes
// of the file: a load (one read of the file, 44 values answered from it) and a save (44 writes
// into the text, one synced replacement of the file). A large file is one that other programs
// share: their sections stand between [Properties] and [UserPalette], so every palette key lies
// past them. Each row stands beside the floor it cannot go below in the same run: reading the
// whole file (read/<size>) for the load, one synced replacement of a file of the same bytes
// (replace/<size>) for the save.
//
// The save (save/<size>) follows a load, untimed, of a file last changed before it, as at a
// close: it writes what the load kept. The save of a file changed since the load, which must be
// read again (reread/<size>), stands beside them. For comparison too, a save that finds nothing
// to write, and the save as it was once made: 44 profile writes in a row, each replacing the
// file.
//
// Run: build/bench/persist/bench_persist [--benchmark_repetitions=N] (5 by default; medians of
// the repetitions), the repetitions of all rows interleaved in random order unless
// --benchmark_enable_random_interleaving=false is given, so that a busy moment of the machine
// does not fall on one row alone. The last lines give each ratio to its floor, target at most 2
// at every size.

#include "persist/filebytes.h"
#include "persist/profile.h"
#include "persist/settingssession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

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
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    std::string file(const char *name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

SaveInput windowState(bool variant)
{
    SaveInput input;
    input.Left = variant ? 1500.0F : 3000.0F;
    input.Top = variant ? 750.0F : 1500.0F;
    input.TopMost = variant ? 1 : 0;
    const std::int16_t shade = variant ? 0x12 : 0xED;
    input.SlotColors = { Rgb { shade, 0x80, 0x40 }, Rgb { 0x40, shade, 0x80 } };
    input.CurrentSlot = variant ? 1 : 0;
    input.UserColors.fill({ shade, shade, shade });
    return input;
}

const tintwell::clip::ClipSettings kClip { "hex", {} };

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

/// Sections another program keeps in the same file, about `size` bytes of them: paths, numbers,
/// a comment, and a value with brackets, which the header search must look at and pass over.
std::string foreignSections(std::size_t size)
{
    std::string text;
    text.reserve(size + 256);
    for (int section = 0; text.size() < size; ++section) {
        const std::string number = std::to_string(section);
        text += "[Other program " + number + "]\r\n; kept by another program\r\n";
        text += "Title = Report " + number + " [draft]\r\n";
        for (int key = 0; key < 18 && text.size() < size; ++key)
            text += "File" + std::to_string(key) + "=C:\\Users\\me\\Documents\\report-" + number
                    + ".txt\r\n";
    }
    return text;
}

/// A saved twl.ini of about `size` bytes: [Properties] first, then the foreign sections, then
/// [UserPalette], where the save puts it.
void makeSettingsFile(const std::string &path, std::size_t size)
{
    static std::size_t ownBytes = 0;
    if (ownBytes == 0) {
        Folder folder;
        saveSettings(folder.file("twl.ini"), windowState(true), kClip);
        ownBytes = fileBytes(folder.file("twl.ini")).size();
    }
    const std::size_t foreign = size > ownBytes ? size - ownBytes : 0;
    std::ofstream(path, std::ios::binary) << "[Properties]\r\n" << foreignSections(foreign);
    saveSettings(path, windowState(true), kClip);
}

std::int64_t nanoseconds(const timespec &time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

/// Waits until the clock the file's times come from has passed them: a file the program opens
/// was last changed at an earlier close, not in the same tick of the clock, which would make the
/// load's bytes unfit to keep.
void waitPastLastChange(const std::string &path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return;
    const std::int64_t changed = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    timespec now {};
    while (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && nanoseconds(now) <= changed)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void loadFile(benchmark::State &state, std::size_t size)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    makeSettingsFile(ini, size);
    tintwell::clip::ClipSettings clip;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSettings(ini, {}, clip));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

/// The floor of a load: the whole file read into new memory, as a run reads it.
void readWholeFile(benchmark::State &state, std::size_t size)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    makeSettingsFile(ini, size);
    for (auto _ : state) {
        std::string bytes;
        if (readFileBytes(ini, bytes) != ReadResult::Read)
            state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

/// A run's close: the load at the opening kept the bytes, and the window's place, colours and
/// palette changed since, so the file is replaced at every save.
void saveFile(benchmark::State &state, std::size_t size)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    makeSettingsFile(ini, size);
    tintwell::clip::ClipSettings clip;
    bool variant = true;
    for (auto _ : state) {
        state.PauseTiming();
        waitPastLastChange(ini);
        SettingsSession session = loadSettings(ini, {}, clip);
        variant = !variant;
        state.ResumeTiming();
        if (saveSettings(ini, windowState(variant), kClip, session))
            state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

/// The same save of a file that changed since the load (here: no load kept anything), which
/// reads the file again.
void rereadSave(benchmark::State &state, std::size_t size)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    makeSettingsFile(ini, size);
    bool variant = true;
    for (auto _ : state) {
        state.PauseTiming();
        waitPastLastChange(ini);
        variant = !variant;
        state.ResumeTiming();
        if (saveSettings(ini, windowState(variant), kClip))
            state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

/// The floor of a save: one synced replacement of a file of the bytes the save writes.
void replaceOnce(benchmark::State &state, std::size_t size)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    makeSettingsFile(ini, size);
    const std::string bytes = fileBytes(ini);
    for (auto _ : state) {
        state.PauseTiming();
        waitPastLastChange(ini);
        state.ResumeTiming();
        if (replaceFileBytes(ini, bytes, Durability::Synced))
            state.SkipWithError("the replacement failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

/// A close without changes: the values in the file already match and nothing is written.
void unchangedSave(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    makeSettingsFile(ini, 1 << 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(saveSettings(ini, windowState(true), kClip));
}

/// The save as it was once made: 44 profile writes in a row, each replacing the file, with the
/// flush left to the kernel.
void writesInARow(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    makeSettingsFile(ini, 1 << 10);
    bool variant = true;
    for (auto _ : state) {
        variant = !variant;
        for (const SettingWrite &write : settingsWrites(windowState(variant), kClip))
            writeProfileString(ini, write.section, write.key, write.value, Durability::Deferred);
    }
}

const std::vector<std::pair<const char *, std::size_t>> kSizes = {
    { "1KB", std::size_t { 1 } << 10 },
    { "1MB", std::size_t { 1 } << 20 },
    { "50MB", std::size_t { 50 } << 20 },
};

/// Prints the usual table and keeps the medians (or, with one repetition, the only run), for
/// the ratios at the end.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool only = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || only)
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime()
                        * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond)
                        / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        const auto ratio = [](double row, double floor) { return floor > 0 ? row / floor : 0.0; };
        std::printf("\n%-6s %11s %11s %6s %11s %11s %6s %11s %6s\n", "size", "load us", "read us",
                    "ratio", "save us", "replace us", "ratio", "reread us", "ratio");
        for (const auto &[name, size] : kSizes) {
            const double load = median("load", name);
            const double read = median("read", name);
            const double save = median("save", name);
            const double replace = median("replace", name);
            const double reread = median("reread", name);
            std::printf("%-6s %11.1f %11.1f %6.2f %11.1f %11.1f %6.2f %11.1f %6.2f\n", name, load,
                        read, ratio(load, read), save, replace, ratio(save, replace), reread,
                        ratio(reread, replace));
        }
        std::printf("target: load and save each at most 2 times its floor\n");
    }

private:
    double median(const char *row, const char *size) const
    {
        const auto found = m_medians.find(std::string(row) + "/" + size);
        return found == m_medians.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> m_medians;
};

void printHelp()
{
    std::printf("Usage: bench_persist [OPTION]...\n"
                "The load and the save of twl.ini at 1 KB, 1 MB and 50 MB, each beside its floor\n"
                "in the same run: reading the whole file for the load, one synced replacement of\n"
                "a file of the same bytes for the save; then the save of a file changed since its\n"
                "load, a save that finds nothing to write and 44 profile writes in a row.\n"
                "Target: load and save each at most 2 times its floor, at every size.\n\n"
                "Repetitions are 5 unless --benchmark_repetitions is given (the figures are their\n"
                "medians), interleaved in random order unless\n"
                "--benchmark_enable_random_interleaving=false is given.\n\n"
                "Options (Google Benchmark's):\n");
    benchmark::PrintDefaultHelp();
}

void registerBenchmarks()
{
    for (const auto &[name, size] : kSizes) {
        const bool large = size > (std::size_t { 1 } << 20);
        for (const auto &[row, function] : {
                     std::pair { "load", &loadFile },
                     std::pair { "read", &readWholeFile },
                     std::pair { "save", &saveFile },
                     std::pair { "replace", &replaceOnce },
                     std::pair { "reread", &rereadSave },
             }) {
            benchmark::RegisterBenchmark((std::string(row) + "/" + name).c_str(), function, size)
                    ->Unit(large ? benchmark::kMillisecond : benchmark::kMicrosecond)
                    ->UseRealTime()
                    ->ReportAggregatesOnly(true);
        }
    }
    benchmark::RegisterBenchmark("unchangedSave", unchangedSave)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("writesInARow", writesInARow)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv)
{
    // Repetitions come from the command line; without them, 5, so that there is a median. The
    // repetitions of the rows interleave unless the command line says otherwise.
    std::vector<char *> arguments(argv, argv + argc);
    const auto given = [&arguments](const char *flag) {
        return std::any_of(arguments.begin(), arguments.end(), [flag](const char *argument) {
            return std::strncmp(argument, flag, std::strlen(flag)) == 0;
        });
    };
    char defaultRepetitions[] = "--benchmark_repetitions=5";
    char defaultInterleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions"))
        arguments.push_back(defaultRepetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.push_back(defaultInterleaving);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data(), printHelp);
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 2;
    registerBenchmarks();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
