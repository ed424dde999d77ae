// Long play: hundreds of games in one process through the real main loop, with its memory measured.
//
// Usage: trundle_longplay [games]   (default 500)
// On SDL's dummy video and audio drivers, in a temporary working folder holding a copy of the
// game's pictures, sounds and font, one game object with its sound open plays `games` games: menu, play, pause, menu; every tenth game is played
// until it is lost, a name is typed and saved and the table is shown. The resident memory (VmRSS)
// is read after game 50 (or the last game, when fewer are played) and after the last one. Under
// AddressSanitizer the heap the game holds, as the sanitizer's allocator counts it, is compared
// instead: there resident memory also holds the sanitizer's own records (a stack trace for every
// place that allocated, shadow pages), which vary by up to a MiB from run to run on their own.
// Exit status: 0 when the memory grew by at most 1 MiB between the two readings, 1 when it grew
// more, 2 when the game did not go where the keys should have taken it, 3 when it could not start.
// The game's own console chatter is dropped; the figures go to standard output.
#include "engine/input/GameKeys.h"
#include "game/GameFrame.h"
#include "game/MyProjectMain.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/WorkFolder.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

// The sanitizer's count of the bytes allocated and not yet freed; only there under AddressSanitizer.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

constexpr int WarmUpGames = 50;        // memory is compared from the end of this game on
constexpr long GrowthLimitKb = 1024;   // 1 MiB
constexpr int PlayPasses = 30;         // passes of play in a short game, 10 ms of game time each
constexpr int LosePassLimit = 20000;   // a game played to its end must be lost within this

bool UnderAddressSanitizer() {
    return __sanitizer_get_current_allocated_bytes != nullptr;
}

// Resident memory of this process in kB, from /proc/self/status; -1 when it cannot be read.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The memory compared: the heap held under AddressSanitizer, else the resident memory; in kB.
long MeasuredKb() {
    if (UnderAddressSanitizer())
        return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
    return ResidentKb();
}

using harness::PushKey;

void Tap(int key) {
    harness::PushTap(key);
}

// The keys of all games, given one main-loop pass at a time. Each game starts and ends in the
// menu; a phase checks where the previous keys took the game before it presses the next ones.
class LongPlayScript {
public:
    LongPlayScript(MyProjectMain& playedGame, int games) : game(playedGame), gameCount(games) {}

    // Called at the start of every pass, before the pass reads its events.
    void Pass() {
        ++passes;
        switch (phase) {
        case Phase::InMenu:
            if (!Expect(GameState::Menu, "menu"))
                return;
            if (gameNumber == gameCount) {
                Tap(Key::Q);
                phase = Phase::Quitting;
                return;
            }
            ++gameNumber;
            Tap(Key::Enter);
            phase = Phase::Playing;
            phaseStart = passes;
            break;
        case Phase::Playing:
            Play();
            break;
        case Phase::Paused:
            if (!Expect(GameState::Paused, "pause"))
                return;
            Tap(Key::M);
            phase = Phase::BackInMenu;
            break;
        case Phase::GameOver:
            if (!Expect(GameState::GameOver, "game over"))
                return;
            // Change the name, then save it and look at the table.
            Tap(Key::C);
            for (int i = 0; i < 6; ++i)
                Tap(Key::Backspace);
            for (const char* c = "long"; *c != '\0'; ++c)
                Tap(Key::ForCharacter(*c));
            Tap(Key::Digit0 + gameNumber % 10);
            Tap(Key::Enter);  // ends the editing only
            Tap(Key::H);
            phase = Phase::Table;
            phaseStart = passes;
            break;
        case Phase::Table:
            if (!Expect(GameState::HighScores, "high-score table"))
                return;
            if (passes - phaseStart >= 3) {
                ++savedGames;
                Tap(Key::M);
                phase = Phase::BackInMenu;
            }
            break;
        case Phase::BackInMenu:
            if (!Expect(GameState::Menu, "menu after the game"))
                return;
            Measure();
            phase = Phase::InMenu;
            break;
        case Phase::Quitting:
            Fail("q in the menu did not end the main loop");
            break;
        }
    }

    bool Failed() const { return !failure.empty(); }
    const std::string& Failure() const { return failure; }
    long HeldAfterWarmUp() const { return heldAfterWarmUp; }
    int WarmUpGame() const { return warmUpGame; }
    long HeldAtEnd() const { return heldAtEnd; }
    int Passes() const { return passes; }
    int SavedGames() const { return savedGames; }

private:
    enum class Phase { InMenu, Playing, Paused, GameOver, Table, BackInMenu, Quitting };

    bool PlayedToTheEnd() const { return gameNumber % 10 == 0; }

    void Play() {
        const int t = passes - phaseStart;
        if (PlayedToTheEnd()) {
            // Holding the right arrow sends the hero off its pebbles until it falls.
            if (game.GetState() == GameState::GameOver) {
                PushKey(Key::Right, false);
                phase = Phase::GameOver;
                return;
            }
            if (!Expect(GameState::Playing, "play to the end"))
                return;
            if (t == 3)
                PushKey(Key::Right, true);
            if (t > LosePassLimit)
                Fail("a game held to the right was not lost");
            return;
        }
        if (!Expect(GameState::Playing, "play"))
            return;
        // A little steering, as a player would.
        if (t == 5)
            PushKey(Key::Left, true);
        if (t == 12)
            PushKey(Key::Left, false);
        if (t == PlayPasses) {
            Tap(Key::P);
            phase = Phase::Paused;
        }
    }

    void Measure() {
        const int warmUp = gameCount < WarmUpGames ? gameCount : WarmUpGames;
        if (gameNumber == warmUp) {
            heldAfterWarmUp = MeasuredKb();
            warmUpGame = gameNumber;
        }
        if (gameNumber == gameCount)
            heldAtEnd = MeasuredKb();
    }

    bool Expect(GameState state, const char* where) {
        if (game.GetState() == state)
            return true;
        Fail(std::string("game ") + std::to_string(gameNumber) + ", " + where + ": state " +
             std::to_string(static_cast<int>(game.GetState())) + " instead of " +
             std::to_string(static_cast<int>(state)));
        return false;
    }

    void Fail(const std::string& what) {
        if (failure.empty())
            failure = what;
        game.exitCode = 0;  // ends the main loop after this pass
    }

    MyProjectMain& game;
    int gameCount = 0;
    int gameNumber = 0;  // the game in progress, from 1; 0 before the first
    Phase phase = Phase::InMenu;
    int phaseStart = 0;  // pass at which the current phase began
    int passes = 0;
    int savedGames = 0;
    long heldAfterWarmUp = -1;
    int warmUpGame = 0;
    long heldAtEnd = -1;
    std::string failure;
};

}  // namespace

int main(int argc, char* argv[]) {
    int games = 500;
    if (argc > 1) {
        games = std::atoi(argv[1]);
        if (games < 1) {
            std::fprintf(stderr, "usage: %s [games, at least 1]\n", argv[0]);
            return 3;
        }
    }
    // The figures go to the original standard output; the game's chatter goes nowhere.
    std::fflush(stdout);
    const int reportFd = dup(STDOUT_FILENO);
    std::FILE* report = reportFd >= 0 ? fdopen(reportFd, "w") : nullptr;
    if (report == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fprintf(stderr, "cannot set up the output: %s\n", std::strerror(errno));
        return 3;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    int status = 0;
    {
        // A fresh working folder with the game's pictures, sounds and font, never a score file.
        std::unique_ptr<WorkFolder> folder;
        try {
            folder = std::make_unique<WorkFolder>();
            folder->CopyAllAssets();
        } catch (const std::exception& error) {
            std::fprintf(report, "cannot make a working folder: %s\n", error.what());
            std::fclose(report);
            return 3;
        }
        MyProjectMain game;
        game.SetSeedSource([] { return 20240601u; });
        LongPlayScript script(game, games);
        int now = 0;
        game.SetTickSource([&script, &now] {
            script.Pass();
            now += 10;  // every pass is one step of play
            return now;
        });
        if (GameFrame::Open(game) != 0) {
            std::fprintf(report, "the game could not start\n");
            std::fclose(report);
            return 3;
        }
        game.OpenSound();  // as the program does: every game's sounds are played and stopped
        const int result = game.Run();
        game.Shutdown();

        if (script.Failed() || result != 0) {
            std::fprintf(report, "long play failed: %s (Run returned %d)\n",
                         script.Failed() ? script.Failure().c_str() : "-", result);
            status = 2;
        } else {
            const long growth = script.HeldAtEnd() - script.HeldAfterWarmUp();
            std::fprintf(report, "long play: %d games, %d of them saved, %d passes\n", games,
                         script.SavedGames(), script.Passes());
            const char* measured = UnderAddressSanitizer() ? "heap held" : "VmRSS";
            std::fprintf(report, "%s after game %d: %ld kB\n", measured, script.WarmUpGame(),
                         script.HeldAfterWarmUp());
            std::fprintf(report, "%s after game %d: %ld kB\n", measured, games, script.HeldAtEnd());
            std::fprintf(report, "growth: %ld kB (limit %ld kB)\n", growth, GrowthLimitKb);
            if (script.HeldAfterWarmUp() < 0 || script.HeldAtEnd() < 0) {
                std::fprintf(report, "%s could not be read\n", measured);
                status = 2;
            } else if (growth > GrowthLimitKb) {
                std::fprintf(report, "memory grew by more than %ld kB\n", GrowthLimitKb);
                status = 1;
            }
        }
    }
    std::fclose(report);
    return status;
}
