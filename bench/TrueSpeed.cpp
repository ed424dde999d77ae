// The true-speed run: MyProjectMain::Run as the program runs it, with every step's time recorded.
#include "bench/TrueSpeed.h"

#include "bench/BenchStage.h"
#include "game/GameFrame.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The game as the program runs it, timed: a step is recorded when the game clock moves.
class TimedGame : public MyProjectMain {
public:
    explicit TimedGame(double seconds) : duration(std::chrono::duration<double>(seconds)) {}

    // The new game is built before the clock is read, so building it takes nothing from the time
    // of play.
    void Begin() {
        ChangeState(GameState::Playing);
        start = Clock::now();
    }

    void Step() override {
        // The base Step may return without moving the game clock; such a call is not a step and is
        // not recorded.
        const int before = GetClock();
        MyProjectMain::Step();
        if (GetClock() == before)
            return;
        // Read before a lost game is replaced, so the building of the new game falls into the
        // interval up to the next step.
        const Clock::time_point now = Clock::now();
        stepTimes.push_back(now);
        if (GetState() != GameState::Playing) {
            // Lost: straight into a new game, as a player pressing Enter would be.
            ++newGames;
            ChangeState(GameState::Playing);
        }
        // Tested only after a counted step, so the run lasts at least the asked duration and ends
        // on a step; setting exitCode asks the main loop to stop.
        if (now - start >= duration)
            exitCode = 0;
    }

    void Render() override {
        const Clock::time_point before = Clock::now();
        MyProjectMain::Render();
        renderTime += Clock::now() - before;
        // Counts drawing passes, which need not match the steps; the report gives passes per step.
        ++passes;
    }

    std::chrono::duration<double> duration{0.0};  // of play, from Begin
    Clock::time_point start{};
    std::vector<Clock::time_point> stepTimes;
    Clock::duration renderTime{0};
    long passes = 0;
    int newGames = 0;
};

}  // namespace

int RunTrueSpeed(double seconds, bool sound, double scale, bool fullScreen) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0)
        unsetenv("SDL_VIDEODRIVER");  // a real window is the point of this run
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "trundle_bench --true-speed needs an X display (DISPLAY), for instance under xvfb-run\n");
        return 1;
    }
    // The last argument 0 keeps a driver that is already set; the dummy one is only the default.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EnterWorkFolder();
    QuietGameConsole();
    TimedGame game(seconds);
    game.SetDisplay(scale, fullScreen);
    if (GameFrame::Open(game) != 0)
        return 1;
    char driverName[32] = "";
    SDL_VideoDriverName(driverName, sizeof driverName);
    char audioName[32] = "none";
    if (sound) {
        game.OpenSound();
        // SDL returns null when no audio driver is initialised, so the report then says that the
        // sound could not open.
        if (SDL_AudioDriverName(audioName, sizeof audioName) == nullptr)
            std::snprintf(audioName, sizeof audioName, "%s", "none, it could not open");
    }
    // Comes after the window and the sound are open, so that their loading is not part of the time
    // of play.
    game.Begin();
    game.Run();
    game.Shutdown();

    // N steps give N - 1 intervals; with no step or a single one the list stays empty, and the
    // figures below fall back to 0.
    std::vector<double> intervals;
    for (size_t i = 1; i < game.stepTimes.size(); ++i)
        intervals.push_back(std::chrono::duration<double, std::milli>(game.stepTimes[i] - game.stepTimes[i - 1]).count());
    // From the first step to the last, which is the sum of all intervals; the time from Begin to
    // the first step is not in it.
    const double total = game.stepTimes.size() > 1
        ? std::chrono::duration<double, std::milli>(game.stepTimes.back() - game.stepTimes.front()).count()
        : 0.0;
    const double mean = intervals.empty() ? 0.0 : total / static_cast<double>(intervals.size());
    const double renderMs = std::chrono::duration<double, std::milli>(game.renderTime).count();
    int late = 0;
    // Late means more than half a millisecond over the nominal 10 ms: 10.4 is not counted, 10.6
    // is.
    for (double interval : intervals)
        late += interval > 10.5 ? 1 : 0;

    std::ostream& out = ReportStream();
    char line[200];
    const SDL_Rect shown = game.GetShownArea();
    std::snprintf(line, sizeof line,
                  "True speed in a real window (driver %s, sound %s, %s, the frame shown %d x %d), %.1f s of play\n",
                  driverName, sound ? audioName : "off", game.IsFullScreen() ? "full screen" : "window", shown.w,
                  shown.h, total / 1000.0);
    out << line;
    std::snprintf(line, sizeof line, "  steps %zu, new games %d, loop passes %ld (%.2f per step)\n",
                  game.stepTimes.size(), game.newGames, game.passes,
                  game.stepTimes.empty() ? 0.0 : static_cast<double>(game.passes) / static_cast<double>(game.stepTimes.size()));
    out << line;
    std::snprintf(line, sizeof line, "  between steps: mean %.4f ms, median %.3f, p90 %.3f, p99 %.3f, max %.3f; over 10.5 ms: %d\n",
                  mean, Percentile(intervals, 0.5), Percentile(intervals, 0.9), Percentile(intervals, 0.99),
                  Percentile(intervals, 1.0), late);
    out << line;
    // Averaged over the drawing passes, not over the steps.
    std::snprintf(line, sizeof line, "  drawing pass (Render, window update included): mean %.4f ms\n",
                  game.passes > 0 ? renderMs / static_cast<double>(game.passes) : 0.0);
    out << line;
    // 10 ms / mean * 100 is 1000 / mean: a mean of 10 ms gives 100 %, one of 12.5 ms gives 80 %.
    std::snprintf(line, sizeof line, "  speed: %.2f %% of the nominal 10 ms step\n", mean > 0.0 ? 1000.0 / mean : 0.0);
    out << line;
    out.flush();
    return 0;
}

}  // namespace bench
