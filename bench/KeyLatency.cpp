// Key latency: keys pushed from another thread at random moments, timed until the state changes.
#include "bench/KeyLatency.h"

#include "bench/BenchStage.h"
#include "engine/input/GameKeys.h"
#include "game/GameFrame.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The keys in the order that walks the states round: each one changes the state.
struct Move {
    int key;
    // The state the game should be in when the key is pushed; it picks the row of the report the
    // key's latency goes to.
    GameState from;
};
// Each move starts in the state the move before it leads to, and the last M returns to the menu,
// so the table can repeat without a break: push 8 has index 7, 7 % 7 = 0, and is H from the menu
// again. A new entry must keep this chain closed.
const Move Round[] = {
    {Key::H, GameState::Menu},      {Key::M, GameState::HighScores}, {Key::Enter, GameState::Menu},
    {Key::P, GameState::Playing},   {Key::P, GameState::Paused},     {Key::P, GameState::Playing},
    {Key::M, GameState::Paused},
};

// The game, noting when it took up a key that changed its state (before building the new
// state's objects, which is the state's own work, not waiting).
class KeyedGame : public MyProjectMain {
public:
    void OnKeyDown(int key) override {
        const Clock::time_point takenUp = Clock::now();
        const GameState before = GetState();
        MyProjectMain::OnKeyDown(key);
        // Keys that leave the state as it was are not noted, so entry i here answers push i as
        // long as every pushed key changes the state.
        if (GetState() != before) {
            std::lock_guard<std::mutex> lock(mutex);
            handled.push_back(takenUp);
        }
    }

    std::mutex mutex;
    std::vector<Clock::time_point> handled;
};

}  // namespace

int RunKeyLatency(double seconds) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The dummy driver shows no window, so the variable is dropped before the game opens its own;
    // other drivers are left as chosen.
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0)
        unsetenv("SDL_VIDEODRIVER");
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "trundle_bench --key-latency needs an X display (DISPLAY), for instance under xvfb-run\n");
        return 1;
    }
    EnterWorkFolder();
    QuietGameConsole();
    KeyedGame game;
    if (GameFrame::Open(game) != 0)
        return 1;

    std::vector<Clock::time_point> pushed;
    std::vector<GameState> pushedIn;
    std::thread pusher([&] {
        // A fixed seed gives the same series of pauses in every run, so two runs can be compared.
        std::mt19937 random(20240601u);
        std::uniform_int_distribution<int> pause(30, 90);  // ms between keys, off any step rhythm
        const Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        size_t next = 0;
        while (Clock::now() < end) {
            // The pause is 30 to 90 ms plus 0 to 999 microseconds. The end is tested before the
            // pause, so the last key may come up to about 91 ms after it.
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)) +
                                        std::chrono::microseconds(random() % 1000));
            const Move& move = Round[next % (sizeof Round / sizeof Round[0])];
            ++next;
            pushedIn.push_back(move.from);
            // Taken before the push, so the time spent in SDL_PushEvent and in the queue counts as
            // latency.
            pushed.push_back(Clock::now());
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = static_cast<SDLKey>(move.key);
            SDL_PushEvent(&event);
            // The release follows at once, so no key stays held down when the next one comes.
            event.type = SDL_KEYUP;
            event.key.type = SDL_KEYUP;
            event.key.state = SDL_RELEASED;
            SDL_PushEvent(&event);
        }
        // Gives the last key time to be taken up before the quit event joins the queue behind it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    game.Run();
    // The pusher fills pushed and pushedIn without a lock; they may be read only once it has
    // ended.
    pusher.join();
    game.Shutdown();

    // Pushes and state changes are paired by position; the smaller count keeps the loop below
    // inside both vectors.
    const size_t count = std::min(pushed.size(), game.handled.size());
    const char* names[] = {"menu", "paused", "playing", "game over", "high scores"};
    std::ostream& out = ReportStream();
    char line[200];
    std::snprintf(line, sizeof line, "Key latency in a real window: %zu keys pushed, %zu state changes\n",
                  pushed.size(), game.handled.size());
    out << line;
    for (int state = 0; state < 5; ++state) {
        std::vector<double> latencies;
        for (size_t i = 0; i < count; ++i)
            if (static_cast<int>(pushedIn[i]) == state)
                latencies.push_back(std::chrono::duration<double, std::milli>(game.handled[i] - pushed[i]).count());
        // A short run may not reach every state; an empty one gets no row, and the mean is not
        // divided by zero.
        if (latencies.empty())
            continue;
        double sum = 0.0;
        for (double latency : latencies)
            sum += latency;
        std::snprintf(line, sizeof line, "  in %-11s %3zu keys: mean %.2f ms, p99 %.2f, max %.2f\n", names[state],
                      latencies.size(), sum / static_cast<double>(latencies.size()), Percentile(latencies, 0.99),
                      Percentile(latencies, 1.0));
        out << line;
    }
    out.flush();
    // Unequal counts mean that the pairing by position does not hold, so the run then fails with
    // 1, though its figures are still printed.
    return pushed.size() == game.handled.size() ? 0 : 1;
}

}  // namespace bench
