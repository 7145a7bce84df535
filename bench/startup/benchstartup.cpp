// bench_startup: time from starting tintwell to the first painted frame of its main window and the
// peak resident memory at that moment, each beside a minimal Qt Widgets program with as many
// controls, measured in the same run on a private Xvfb display with openbox; then the CPU time
// and wake-ups of both over some seconds of idling. Prints figures; it is not a test.
//
//   bench_startup [--runs N] [--idle SECONDS] [--snapshot FOLDER]
//
// --snapshot writes what each window showed at the detected first frame (PPM), to look at.
//
// The first frame is seen from outside through the X DAMAGE extension (FirstFrameWatch), so the
// program under test carries no measuring code.

#include "bench/desktop/childprocess.h"
#include "bench/desktop/xserver.h"
#include "bench/startup/firstframewatch.h"
#include "bench/startup/procstats.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using tintwell::bench::ChildProcess;
using tintwell::bench::FirstFrameWatch;
using tintwell::bench::ProcStats;
using tintwell::bench::XServer;
using Clock = FirstFrameWatch::Clock;

struct Sample
{
    double firstFrameMs = 0;
    std::int64_t peakKiB = 0;
};

struct Idle
{
    double cpuMs = 0;
    std::int64_t wakeUps = 0;
};

struct Subject
{
    std::string name;
    std::filesystem::path executable; // a copy in a program folder of its own
    std::vector<Sample> samples;
    Idle idle;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template<typename Field>
std::vector<double> column(const Subject &subject, Field field)
{
    std::vector<double> values;
    for (const Sample &sample : subject.samples)
        values.push_back(static_cast<double>(sample.*field));
    return values;
}

/// One start of the subject: the first frame and the peak memory, and with idleSeconds > 0 the
/// CPU time and wake-ups over that long, counted from one second after the first frame.
Sample startOnce(const XServer &server, FirstFrameWatch &watch, Subject &subject, int idleSeconds,
                 const std::string &snapshot = {})
{
    watch.reset();
    const auto started = Clock::now();
    ChildProcess child({ subject.executable.string() }, server.environment(),
                       subject.executable.parent_path().string());
    const auto frame = watch.waitForFirstFrame(child.pid(), started + std::chrono::seconds(30));
    if (!frame)
        throw std::runtime_error(subject.name + " showed no painted window within 30 s");
    Sample sample;
    sample.peakKiB = ProcStats::peakResidentKiB(child.pid());
    sample.firstFrameMs = std::chrono::duration<double, std::milli>(frame->time - started).count();
    if (!snapshot.empty())
        watch.saveImage(frame->window, snapshot);
    if (idleSeconds > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpu = ProcStats::cpuMilliseconds(child.pid());
        const std::int64_t switches = ProcStats::contextSwitches(child.pid());
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        subject.idle.cpuMs = ProcStats::cpuMilliseconds(child.pid()) - cpu;
        subject.idle.wakeUps = ProcStats::contextSwitches(child.pid()) - switches;
    }
    child.terminate();
    return sample;
}

std::filesystem::path programFolderCopy(const XServer &server, const std::string &name,
                                        const std::filesystem::path &executable)
{
    const std::filesystem::path folder = server.folder() / (name + "-program");
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / executable.filename();
    std::filesystem::copy_file(executable, copy);
    return copy;
}

int run(int runs, int idleSeconds, const std::string &snapshotFolder)
{
    XServer server(1280, 1024, TINTWELL_OPENBOX_CONFIG);
    FirstFrameWatch watch(server.display());
    std::vector<Subject> subjects {
        { "tintwell", programFolderCopy(server, "tintwell", TINTWELL_EXE), {}, {} },
        { "minimal", programFolderCopy(server, "minimal", TINTWELL_MINIMAL_EXE), {}, {} },
    };

    // One start of each warms the file cache and lets tintwell write its two files, so the
    // measured starts are ordinary starts with the files present.
    for (Subject &subject : subjects)
        startOnce(server, watch, subject, 0);
    if (!snapshotFolder.empty()) {
        for (Subject &subject : subjects)
            startOnce(server, watch, subject, 0,
                      snapshotFolder + "/" + subject.name + "-first-frame.ppm");
    }
    for (int i = 0; i < runs; ++i) {
        // Interleaved, and the order alternates, so drift of the machine hits both alike.
        for (int k = 0; k < 2; ++k) {
            Subject &subject = subjects[static_cast<size_t>((i + k) % 2)];
            subject.samples.push_back(startOnce(server, watch, subject, 0));
        }
    }
    if (idleSeconds > 0) {
        for (Subject &subject : subjects)
            startOnce(server, watch, subject, idleSeconds);
    }

    std::printf("bench_startup: %d starts of each, interleaved, on Xvfb 1280x1024x24 at 96 dpi "
                "with openbox (%s)\n",
                runs, server.display().c_str());
    std::printf(
            "first frame = the first X DAMAGE report on the program's new top-level window\n\n");
    std::printf("%-10s %18s %10s %10s %18s\n", "", "first frame ms", "min", "max", "VmHWM KiB");
    for (const Subject &subject : subjects) {
        const auto frames = column(subject, &Sample::firstFrameMs);
        std::printf("%-10s %18.1f %10.1f %10.1f %18.0f\n", subject.name.c_str(), median(frames),
                    *std::min_element(frames.begin(), frames.end()),
                    *std::max_element(frames.begin(), frames.end()),
                    median(column(subject, &Sample::peakKiB)));
    }
    const double frameRatio = median(column(subjects[0], &Sample::firstFrameMs))
            / median(column(subjects[1], &Sample::firstFrameMs));
    const double memoryRatio = median(column(subjects[0], &Sample::peakKiB))
            / median(column(subjects[1], &Sample::peakKiB));
    // Tintwell is to start no slower and no larger than a bare window with its controls.
    constexpr double target = 1.00;
    std::printf("\nstart-up ratio (medians) %.3f  target <= %.2f  %s\n", frameRatio, target,
                frameRatio <= target ? "met" : "MISSED");
    std::printf("memory ratio (medians)   %.3f  target <= %.2f  %s\n", memoryRatio, target,
                memoryRatio <= target ? "met" : "MISSED");
    if (idleSeconds > 0) {
        std::printf("\nidle for %d s, from 1 s after the first frame:\n", idleSeconds);
        for (const Subject &subject : subjects)
            std::printf("%-10s CPU %.0f ms, %lld context switches (all threads)\n",
                        subject.name.c_str(), subject.idle.cpuMs,
                        static_cast<long long>(subject.idle.wakeUps));
    }
    return 0;
}

constexpr const char *kUsage =
        "Usage: bench_startup [--runs N] [--idle SECONDS] [--snapshot FOLDER]\n";

void printHelp()
{
    std::printf("%s", kUsage);
    std::printf(
            "The time from starting tintwell to the first painted frame of its main window and\n"
            "its peak resident memory then, each beside a minimal Qt Widgets program with as\n"
            "many controls, in interleaved starts on a private Xvfb display with openbox; then\n"
            "the CPU time and context switches of both while idle.\n\n"
            "Options:\n"
            "  --runs N           starts of each program (15)\n"
            "  --idle SECONDS     how long both idle after their first frame (10; 0 skips it)\n"
            "  --snapshot FOLDER  write what each window showed at its first frame (PPM)\n"
            "  -h, --help         print this help and exit\n\n"
            "Targets (medians): start-up and peak memory each at most 1.00 times the minimal\n"
            "program's.\n");
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15;
    int idleSeconds = 10;
    std::string snapshotFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idleSeconds = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc)
            snapshotFolder = argv[++i];
        else {
            std::fprintf(stderr, "bench_startup: unknown option or missing value '%s'\n%s", argv[i],
                         kUsage);
            return 2;
        }
    }
    try {
        return run(runs, idleSeconds, snapshotFolder);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
}
