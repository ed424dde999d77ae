// Any bytes as a script of keys and clock moves, played through the game's real main loop, checked.
#pragma once

#include "engine/input/GameKeys.h"
#include "game/GameFiles.h"
#include "game/GameFrame.h"
#include "game/MyProjectMain.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/WorkFolder.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// One whole game per run: a MyProjectMain on SDL's dummy driver, started once per process and
// put back for every run exactly where Start leaves a new game (the menu, game clock 0, the
// default name, no key held, no playback, a fresh score table; see StartOver), with a fixed seed
// and a clock that moves 10 ms per main-loop pass, in the working directory (pictures and font in
// its assets/, the high-score file and the replays removed first). Each byte of the script picks
// an action from a table weighted towards the keys that move between the states, so that scripts
// reach play, game over, name entry, the table and its replays; a few actions take the next byte
// as their argument. The
// script ends with a quit request. Every pass checks the state and the object array; after the
// run, Run's result and the score file are checked. Shared by the fuzzer and the tests.
class WholeGameCheck {
    // The fixed temporary name earlier versions of the game saved the score file through; a
    // stale one is removed by a save like any of the game's own, and here before every run.
    static constexpr const char* StaleTempFile = "assets/high_scores.txt.tmp";

    // The game with what each state holds in view. Drawing is most of the work of a pass and
    // has tests and a fuzz target of its own, so only the first pass of every state and one
    // pass in DrawEvery draw: every drawing path still runs, many more games run per second.
    class CheckedGame : public MyProjectMain {
    public:
        static constexpr int DrawEvery = 256;

        LeaderBoard* Board() const { return leaderBoard.get(); }
        PlayField* Field() const { return Shown().Field(); }
        TextInputObject* NameBox() const { return Shown().NameBox(); }

        void Render() override {
            if (GetState() == lastDrawnState && ++passesSinceDraw < DrawEvery)
                return;  // what is pending is drawn by a later pass
            passesSinceDraw = 0;
            lastDrawnState = GetState();
            MyProjectMain::Render();
        }

        // Back to what a new game has after Start: a run then costs no new window and background
        // (most of a fresh game's cost under the sanitizers).
        void StartAgain() {
            StartOver();
            lastDrawnState = GameState::Menu;
            passesSinceDraw = DrawEvery;
        }

    private:
        GameState lastDrawnState = GameState::Menu;
        int passesSinceDraw = DrawEvery;
    };

public:
    static constexpr size_t MaxActions = 120;  // actions taken from one script
    static constexpr int MaxPasses = 1500;      // main-loop passes before the quit request
    static constexpr unsigned Seed = 20240601u;

    // Plays the script. Returns "" when every check held, otherwise the first failure.
    std::string Run(const uint8_t* scriptBytes, size_t scriptSize) {
        data = scriptBytes;
        size = scriptSize;
        std::remove(WorkFolder::ScoreFile);
        std::remove(StaleTempFile);
        std::error_code ignored;
        std::filesystem::remove_all(GameFiles::WorkingFolder().Replays().path, ignored);

        // Made once and kept for the process (never freed: SDL and the fonts close at exit).
        static CheckedGame* shared = nullptr;
        static bool started = false;
        if (shared == nullptr) {
            shared = new CheckedGame;
            shared->SetSeedSource([] { return Seed; });
            started = GameFrame::Open(*shared) == 0;
        } else if (started) {
            shared->StartAgain();
        }
        if (!started)
            return "the game did not start";
        CheckedGame& game = *shared;
        current = &game;
        game.SetTickSource([this, &game] {
            Pass(game);
            now += 10 + jump;
            jump = 0;
            return now;
        });
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
            // Events left by an earlier run (after q ended its loop) are not this script's.
        }
        Observe(game);
        const int result = failure.empty() ? game.Run() : 0;
        if (failure.empty() && result != 0)
            Fail("Run returned " + std::to_string(result));
        if (failure.empty() && !quitPushed && !(game.exitCode == 0 && QuitsOnQ(game.GetState())))
            Fail("the main loop ended without q or a quit request");
        if (failure.empty())
            CheckScoreFile(game);
        current = nullptr;  // the game stays started for the next run
        return failure;
    }

    // Bit s is set when the state s was seen at the start of some pass.
    unsigned StatesSeen() const { return statesSeen; }
    // A replay was being played back at the start of some pass.
    bool PlaybackSeen() const { return playbackSeen; }
    int Passes() const { return passes; }

private:
    enum class Op { Tap, Press, Release, Letter, Digit, OtherKey, Wait, PlayUntilOver, ClockJump,
                    Mouse, Quit };
    struct Action {
        Op op;
        int key;
    };

    static constexpr int Backspace = Key::Backspace;
    static constexpr int Enter = Key::Enter;
    static constexpr int Space = Key::Space;
    static constexpr int Right = Key::Right;
    static constexpr int Left = Key::Left;

    static bool QuitsOnQ(GameState state) { return state == GameState::Menu || state == GameState::HighScores; }

    static Action ActionOf(uint8_t byte) {
        static const Action table[] = {
            {Op::Tap, Enter},       {Op::Tap, Enter},         {Op::Tap, Enter},
            {Op::Tap, Key::C},      {Op::Tap, Key::H},        {Op::Tap, Key::H},
            {Op::Tap, Key::M},      {Op::Tap, Key::P},        {Op::Tap, Key::P},
            {Op::Tap, Key::Q},      {Op::Press, Left},        {Op::Release, Left},
            {Op::Press, Right},     {Op::Release, Right},     {Op::Tap, Space},
            {Op::Press, Space},     {Op::Release, Space},     {Op::Letter, 0},
            {Op::Letter, 0},        {Op::Digit, 0},           {Op::Tap, Backspace},
            {Op::OtherKey, 0},      {Op::Wait, 0},            {Op::Wait, 0},
            {Op::Wait, 0},          {Op::PlayUntilOver, 0},   {Op::PlayUntilOver, 0},
            {Op::PlayUntilOver, 0}, {Op::ClockJump, 0},       {Op::Mouse, 0},
            {Op::Quit, 0},          {Op::Tap, Enter},
        };
        return table[byte % (sizeof table / sizeof table[0])];
    }

    // Keys the game has no use for, and codes at and beyond the end of the key table. A key
    // event's symbol is an SDLKey, which holds 0 to 511 (no SDL event carries more); larger
    // values would make the event itself invalid.
    static int OtherKey(uint8_t byte) {
        constexpr int LargestSymbol = (1 << 9) - 1;
        constexpr int UpperCaseA = Key::A - ('a' - 'A');  // a code SDL never sends
        static const int keys[] = {0, SDLK_TAB, Key::Escape, UpperCaseA, SDLK_DELETE, SDLK_WORLD_40,
                                   SDLK_KP0, SDLK_KP_ENTER, SDLK_UP, SDLK_DOWN, SDLK_F1, SDLK_LSHIFT,
                                   Key::Last, Key::Last + 1, (Key::Last + LargestSymbol) / 2,
                                   LargestSymbol};
        return keys[byte % (sizeof keys / sizeof keys[0])];
    }

    static void PushKey(int key, bool down) { harness::PushKey(key, down); }
    static void PushTap(int key) { harness::PushTap(key); }

    void PushQuit() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        quitPushed = true;
    }

    int NextByte() { return cursor < size ? data[cursor++] : 0; }

    // Called at the start of every main-loop pass, before the pass reads its events.
    void Pass(CheckedGame& game) {
        ++passes;
        Observe(game);
        if (!failure.empty())
            return;
        if (quitPushed) {
            if (passes > quitPass + 2)
                Fail("the loop went on after the quit request");
            return;
        }
        if (holdPasses > 0) {
            // Holding the right arrow until the game is lost (or the hold runs out).
            if (game.GetState() == GameState::Playing && --holdPasses > 0)
                return;
            holdPasses = 0;
            PushKey(Right, false);
            return;
        }
        if (waitPasses > 0) {
            --waitPasses;
            return;
        }
        if (cursor >= size || actions >= MaxActions || passes >= MaxPasses) {
            PushQuit();
            quitPass = passes;
            return;
        }
        ++actions;
        const Action action = ActionOf(static_cast<uint8_t>(NextByte()));
        switch (action.op) {
        case Op::Tap:
            PushTap(action.key);
            break;
        case Op::Press:
            PushKey(action.key, true);
            break;
        case Op::Release:
            PushKey(action.key, false);
            break;
        case Op::Letter:
            PushTap(Key::A + NextByte() % 26);
            break;
        case Op::Digit:
            PushTap(Key::Digit0 + NextByte() % 10);
            break;
        case Op::OtherKey: {
            const int key = OtherKey(static_cast<uint8_t>(NextByte()));
            PushKey(key, true);
            PushKey(key, false);
            break;
        }
        case Op::Wait:
            waitPasses = NextByte() % 64;
            break;
        case Op::PlayUntilOver:
            if (game.GetState() == GameState::Playing) {
                PushKey(Right, true);
                holdPasses = 600;
            }
            break;
        case Op::ClockJump:
            jump = NextByte() * 37;  // a slow pass: the game makes one step, not several
            break;
        case Op::Mouse: {
            const int value = NextByte();
            SDL_Event event{};
            event.type = value % 3 == 0 ? SDL_MOUSEMOTION
                                        : value % 3 == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            if (event.type == SDL_MOUSEMOTION) {
                event.motion.x = static_cast<Uint16>(value * 2);
                event.motion.y = static_cast<Uint16>(value * 3);
            } else {
                event.button.button = static_cast<Uint8>(1 + value % 3);
                event.button.x = static_cast<Uint16>(value * 2);
                event.button.y = static_cast<Uint16>(value * 3);
            }
            SDL_PushEvent(&event);
            break;
        }
        case Op::Quit:
            PushQuit();
            quitPass = passes;
            break;
        }
    }

    // The state and the object array as the pass finds them.
    void Observe(CheckedGame& game) {
        const GameState state = game.GetState();
        const int number = static_cast<int>(state);
        if (number < static_cast<int>(GameState::Menu) || number > static_cast<int>(GameState::HighScores)) {
            Fail("state " + std::to_string(number));
            return;
        }
        statesSeen |= 1u << number;
        const int playObjects = PlayField::PebbleCount + PlayField::MeteorCount + PlayField::BeeCount + 4;
        int count = 0;
        for (int i = 0; i < game.GetObjectCount(); ++i)
            count += game.GetObject(i) != nullptr ? 1 : 0;
        if (count != game.GetObjectCount())
            Fail("a null object in the list");
        int expected = 0;
        switch (state) {
        case GameState::Playing:
        case GameState::Paused:
            expected = playObjects;
            if (game.Field() == nullptr || !game.Field()->hero || !game.Field()->dashboard)
                Fail("a game in play without its hero or dashboard");
            else if (game.Field()->dashboard->IsPaused() != (state == GameState::Paused))
                Fail("the dashboard's pause flag disagrees with the state");
            break;
        case GameState::GameOver:
            expected = 1;
            if (count >= 1 && game.GetObject(0) != game.NameBox())
                Fail("the game-over object is not the name box");
            break;
        case GameState::HighScores:
            expected = 1;
            if (count >= 1 && game.GetObject(0) != game.Board())
                Fail("the high-score object is not the score table");
            break;
        default:
            break;
        }
        if (count != expected)
            Fail("state " + std::to_string(number) + " with " + std::to_string(count) +
                 " objects instead of " + std::to_string(expected));
        // A replay plays at its own clock; the game's own clock goes on from where it was.
        const bool watching = game.IsWatching();
        playbackSeen = playbackSeen || watching;
        if (!watching) {
            if (game.GetClock() < lastOwnClock)
                Fail("the game clock went back");
            lastOwnClock = game.GetClock();
        } else if (lastWatching && game.GetClock() < lastClock) {
            Fail("the replay's clock went back");
        }
        if (state == GameState::Paused && lastState == GameState::Paused && game.GetClock() != lastClock)
            Fail("the game clock moved during a pause");
        lastClock = game.GetClock();
        lastState = state;
        lastWatching = watching;
    }

    // A file the game saved holds whole pairs, at most ten, best first.
    void CheckScoreFile(MyProjectMain& game) {
        std::ifstream in(WorkFolder::ScoreFile, std::ios::binary);
        if (!in)
            return;  // no score was entered
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LeaderBoard board(&game);
        if (!board.Load()) {
            Fail("the saved score file cannot be read");
            return;
        }
        int filled = 0;
        for (int i = 0; i < LeaderBoard::EntryCount; ++i) {
            if (board.GetEntry(i).GetScore() < 0)
                break;
            if (i > 0 && board.GetEntry(i - 1).GetScore() < board.GetEntry(i).GetScore())
                Fail("the saved score file is not best first");
            ++filled;
        }
        int lines = 0;
        for (char c : text)
            lines += c == '\n';
        if (filled == 0 || lines != 2 * filled)
            Fail("the saved score file holds " + std::to_string(lines) + " lines for " +
                 std::to_string(filled) + " entries");
    }

    void Fail(const std::string& what) {
        if (failure.empty())
            failure = what + " (pass " + std::to_string(passes) + ")";
        quitPushed = true;  // stop scripting; the loop ends at once
        if (current != nullptr)
            current->exitCode = 0;
    }

    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t cursor = 0;
    size_t actions = 0;
    int passes = 0;
    int now = 0;          // ms, the tick time of the last pass
    int jump = 0;         // ms added to the next pass's tick time
    int waitPasses = 0;
    int holdPasses = 0;
    bool quitPushed = false;
    int quitPass = 0;
    int lastClock = 0;
    int lastOwnClock = 0;  // outside playbacks
    bool lastWatching = false;
    GameState lastState = GameState::Menu;
    unsigned statesSeen = 0;
    bool playbackSeen = false;
    CheckedGame* current = nullptr;
    std::string failure;
};
