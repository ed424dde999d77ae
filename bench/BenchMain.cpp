// trundle_bench: the benchmark suite (Google Benchmark), the true-speed run in a real window, and
// single scenes run a given number of times for callgrind's instruction counts.
#include "bench/BenchStage.h"
#include "bench/FrameScenes.h"
#include "bench/GameScenes.h"
#include "bench/KeyLatency.h"
#include "bench/RatioReporter.h"
#include "bench/Scene.h"
#include "bench/TrueSpeed.h"
#include "engine/video/WindowScale.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

namespace bench {

// Built on the first call and kept for the rest of the process, so listing, single passes and the
// suite all see the same scenes in the same order.
const std::vector<SceneMaker>& AllScenes() {
    static const std::vector<SceneMaker> scenes = [] {
        std::vector<SceneMaker> list;
        AddFrameScenes(list);  // the floor first: every ratio is taken to it
        AddGameScenes(list);
        return list;
    }();
    return scenes;
}

}  // namespace bench

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: trundle_bench [Google Benchmark flags]   the suite, on the dummy video driver\n"
                 "       trundle_bench --true-speed SECONDS [--silent] [--scale N] [--fullscreen]\n"
                 "                                                the real main loop in a real window (DISPLAY),\n"
                 "                                                with sound (SDL_AUDIODRIVER, dummy if unset) unless --silent,\n"
                 "                                                N times as large (1 to 4, whole or between, default 1)\n"
                 "                                                or full screen\n"
                 "       trundle_bench --key-latency SECONDS      keys pushed at random, timed until they act (DISPLAY)\n"
                 "       trundle_bench --passes SCENE COUNT       one scene COUNT times, for callgrind:\n"
                 "           valgrind --tool=callgrind --toggle-collect='bench::MeasuredPasses*' trundle_bench --passes SCENE COUNT\n"
                 "       trundle_bench --scenes                   the scene names\n");
}

// Google Benchmark may call this several times for one scene while it settles on an iteration
// count, and each call makes a fresh scene. Making it before the loop keeps the set-up out of the
// timing.
void RunBenchmark(benchmark::State& state, const bench::SceneMaker& maker) {
    bench::Scene scene = maker.make();
    // The loop resets only after a run, so this gives the first run the same starting point as the
    // later ones.
    if (scene.reset)
        scene.reset();
    for (auto _ : state) {
        scene.run();
        if (scene.reset) {
            // Stops the clock around the reset, so that only run() is counted.
            state.PauseTiming();
            scene.reset();
            state.ResumeTiming();
        }
    }
    // Read once after the loop; where the scene has a reset, that has already followed the last
    // run.
    if (scene.note)
        state.counters[scene.noteName] = scene.note();
}

// The name must match exactly; an unknown one gives exit code 2. Making and resetting the scene
// stay outside MeasuredPasses, so callgrind does not count them, and no reset comes between
// passes.
int RunPasses(const char* name, int count) {
    for (const bench::SceneMaker& maker : bench::AllScenes()) {
        if (maker.name != name)
            continue;
        bench::Scene scene = maker.make();
        if (scene.reset)
            scene.reset();
        bench::MeasuredPasses(scene.run, count);
        // Standard output may already lead to /dev/null here, so the line goes through the report
        // stream.
        bench::ReportStream() << maker.name << ": " << count << " passes\n";
        bench::ReportStream().flush();
        return 0;
    }
    std::fprintf(stderr, "trundle_bench: no scene named %s (see --scenes)\n", name);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The two modes that need a real display return before the dummy drivers are set further down.
    if (argc >= 2 && std::strcmp(argv[1], "--true-speed") == 0) {
        // atof gives 0 for text that is no number, so "--true-speed --silent" reads 0 seconds and
        // ends in the usage text.
        const double seconds = argc >= 3 ? std::atof(argv[2]) : 60.0;
        bool silent = false;
        bool fullScreen = false;
        double scale = 1.0;
        bool understood = seconds > 0.0;
        for (int i = 3; i < argc && understood; ++i) {
            // A --scale with no value after it fails its test and falls through to the last
            // branch, which ends the loop as not understood.
            if (std::strcmp(argv[i], "--silent") == 0)
                silent = true;
            else if (std::strcmp(argv[i], "--fullscreen") == 0)
                fullScreen = true;
            else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
                scale = WindowScale::Read(argv[++i]).value_or(0.0);
            else
                understood = false;
        }
        // A scale that could not be read arrives as 0.0 and is turned away here with those below
        // 1.
        if (!understood || scale < 1) {
            Usage();
            return 2;
        }
        return bench::RunTrueSpeed(seconds, !silent, scale, fullScreen);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--key-latency") == 0) {
        const double seconds = argc >= 3 ? std::atof(argv[2]) : 30.0;
        if (seconds <= 0.0) {
            Usage();
            return 2;
        }
        return bench::RunKeyLatency(seconds);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--scenes") == 0) {
        for (const bench::SceneMaker& maker : bench::AllScenes())
            std::printf("%s%s\n", maker.name.c_str(), maker.forCallgrind ? "   (counted with callgrind)" : "");
        return 0;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage();
        return 0;
    }

    // The final 0 keeps a value already in the environment, so a caller can still choose another
    // driver. This must come before a scene starts SDL.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // the mixer runs in real time, heard by no one
    // Scenes load their pictures by relative paths such as assets/bee.png, so the working
    // directory must change before any scene is made.
    bench::EnterWorkFolder();
    bench::QuietGameConsole();
    if (argc >= 2 && std::strcmp(argv[1], "--passes") == 0) {
        // atoi gives 0 for text that is no number, so the one test covers both a bad count and one
        // below 1.
        if (argc < 4 || std::atoi(argv[3]) <= 0) {
            Usage();
            return 2;
        }
        return RunPasses(argv[2], std::atoi(argv[3]));
    }

    // Registers the makers in list order; a scene is made only when its benchmark runs.
    for (const bench::SceneMaker& maker : bench::AllScenes())
        benchmark::RegisterBenchmark(maker.name.c_str(), RunBenchmark, maker)->Unit(benchmark::kMicrosecond);
    // Takes the library's own flags out of argv, so whatever is left for the next check is unknown
    // and ends the run with 2.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    bench::RatioReporter reporter(bench::FloorName);
    reporter.SetOutputStream(&bench::ReportStream());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
