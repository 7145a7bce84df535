// The cost of what the main window does with twl.ini when it opens and closes: a full load
// (43 reads, each reading the file afresh) and a full save (43 writes, each replacing the file,
// then one sync). Also the parts that decide the save's cost on this disk: one replacement with
// and without fdatasync, a save that synced every single write, and the floor of 43 bare
// replacements of a file on this disk.
//
// Run: build/bench/persist/bench_persist   (medians of 15 repetitions are printed)

#include "persist/filebytes.h"
#include "persist/profile.h"
#include "persist/settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

/// Every one of the 43 writes changes its key, so every one replaces the file.
void fullSave(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    bool variant = false;
    saveSettings(ini, windowState(variant), kClip);
    for (auto _ : state) {
        variant = !variant;
        saveSettings(ini, windowState(variant), kClip);
    }
}

/// A close without changes: the values in the file already match and no write is needed.
void unchangedSave(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    saveSettings(ini, windowState(true), kClip);
    for (auto _ : state)
        saveSettings(ini, windowState(true), kClip);
}

/// The alternative design: 43 writes, each synced (data before the rename, then the folder).
void saveSyncingEveryWrite(benchmark::State &state)
{
    Folder folder;
    const std::string ini = folder.file("twl.ini");
    saveSettings(ini, windowState(true), kClip);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int key = 0; key < 43; ++key)
            writeProfileString(ini, "UserPalette", std::to_string(key),
                               std::to_string(round * 100 + key), Durability::Synced);
    }
}

/// The floor a save is measured against: 43 bare replacements of a file of the same size
/// (open, write, close, rename), with no reading, no INI text and no sync.
void bareReplacements(benchmark::State &state)
{
    Folder folder;
    const std::string path = folder.file("twl.ini");
    const std::string temporary = folder.file("twl.ini.tmp");
    const std::string bytes(1400, 'x');
    for (auto _ : state) {
        for (int key = 0; key < 43; ++key) {
            const int fd =
                    ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
            ::close(fd);
            ::rename(temporary.c_str(), path.c_str());
        }
    }
}

void replaceOnce(benchmark::State &state, Durability durability)
{
    Folder folder;
    const std::string path = folder.file("twl.ini");
    const std::string bytes(1400, 'x');
    for (auto _ : state)
        replaceFileBytes(path, bytes, durability);
}

} // namespace

BENCHMARK(fullLoad)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(fullSave)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(unchangedSave)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
BENCHMARK(bareReplacements)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
BENCHMARK(saveSyncingEveryWrite)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(replaceOnce, synced, Durability::Synced)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(replaceOnce, deferred, Durability::Deferred)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
