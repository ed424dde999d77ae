// The real game for tests: started on the dummy driver with a fixed seed and a hand-moved clock,
// its play-step operations reachable, plus scripted runs of the real main loop, the states reached by keys,
// windows compared and small fixtures.
#pragma once

#include "engine/input/GameKeys.h"
#include "engine/input/GamePads.h"
#include "game/GameRandom.h"
#include "game/MyProjectMain.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/KeyEvents.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <ostream>

// States and motions in test messages, by their numbers.
inline std::ostream& operator<<(std::ostream& out, GameState state) {
    return out << static_cast<int>(state);
}
inline std::ostream& operator<<(std::ostream& out, HeroMotion motion) {
    return out << static_cast<int>(motion);
}

namespace gametest {

// The keys the tests press most, by their short names.
using Key::Backspace;
using Key::Enter;
using Key::Left;
using Key::Right;
using Key::Space;

// The states by their short names, for tables of cases.
constexpr GameState Menu = GameState::Menu;
constexpr GameState Paused = GameState::Paused;
constexpr GameState Playing = GameState::Playing;
constexpr GameState GameOver = GameState::GameOver;
constexpr GameState HighScores = GameState::HighScores;

constexpr int PebbleCount = PlayField::PebbleCount;
constexpr int MeteorCount = PlayField::MeteorCount;
constexpr int BeeCount = PlayField::BeeCount;

// MyProjectMain with its steps opened up and a clock the test moves.
class TestGame : public MyProjectMain {
public:
    explicit TestGame(unsigned seed = 20240601u) {
        SetSeedSource([seed] { return seed; });
        SetTickSource(clock.Source());
    }

    using MyProjectMain::ChangeState;
    using MyProjectMain::Shown;

    // What the screen shown holds: the score table (every screen has one), the play field of a
    // game in play or paused, the name box at game over; null where the screen has none.
    LeaderBoard* Board() const { return leaderBoard.get(); }
    PlayField* Field() const { return Shown().Field(); }
    TextInputObject* NameBox() const { return Shown().NameBox(); }

    // The game's own values, set as a situation needs them (the play field keeps the game's
    // score and level: setting them here sets the field's).
    void SetClock(int value) { gameClock = value; }
    void SetScore(int value) { score = value; }
    void SetLevel(int value) { level = value; }
    void SetPlayerName(const char* name) { std::snprintf(playerName, sizeof playerName, "%s", name); }

    // The parts of the play field's step, called one at a time.
    PlayField::Loss CheckCollisions() { return Field()->CheckCollisions(); }
    void ScrollScene() { Field()->ScrollScene(); }
    void RecyclePebbles() { Field()->RecyclePebbles(); }
    void RecycleMeteors() { Field()->RecycleMeteors(); }
    void WrapBackgrounds() { Field()->WrapBackgrounds(); }
    void UpdateBees() { Field()->UpdateBees(); }
    SDL_Rect& PlacementRect() { return Field()->placementRect; }
    // Starts the play field's random sequence again from `seed` (see Draws).
    void Seed(unsigned seed) { Field()->Random().Seed(seed); }

    int StartHeadless() { return harness::StartEngine(*this); }

    // The engine's list of objects, in drawing order.
    std::vector<DisplayableObject*> Objects() const {
        std::vector<DisplayableObject*> list;
        for (int i = 0; i < GetObjectCount(); ++i)
            list.push_back(GetObject(i));
        return list;
    }

    // The play field's objects, or null when no game is in play.
    HeroObject* Hero() const { return Field() != nullptr ? Field()->hero.get() : nullptr; }
    InGameDashboard* Dashboard() const { return Field() != nullptr ? Field()->dashboard.get() : nullptr; }
    PebbleObject* Pebble(int i) const { return Field()->pebbles[static_cast<size_t>(i)].get(); }
    MeteorObject* Meteor(int i) const { return Field()->meteors[static_cast<size_t>(i)].get(); }
    ObstacleObject* Bee(int i) const { return Field()->bees[static_cast<size_t>(i)].get(); }
    ScrollingBgObject* Background(int i) const { return Field()->backgrounds[static_cast<size_t>(i)].get(); }

    // One due step: moves the clock on by 10 ms, as a pass of the main loop would see it.
    void StepOnce() {
        clock.now += 10;
        tickTime = clock.now;
        Step();
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            StepOnce();
    }
    // A key press as the main loop delivers it: key table first, then the hook.
    void Press(int key) {
        if (keyTable && static_cast<unsigned>(key) < KeyTableSize)
            keyTable[key] = 1;
        OnKeyDown(key);
        if (keyTable && static_cast<unsigned>(key) < KeyTableSize)
            keyTable[key] = 0;
    }
    void Hold(int key, bool held) { keyTable[key] = held ? 1 : 0; }

    // Parks every pebble but the given one well inside the window, out of everyone's way.
    void ParkPebblesExcept(int keep) {
        for (int i = 0; i < PebbleCount; ++i)
            if (i != keep)
                Pebble(i)->MoveTo(0, 200);
    }

    harness::ManualClock clock;
};

// The draws of the game's random sequence after `seed`, in order: the draws a game makes can be
// replayed.
inline std::vector<int> Draws(unsigned seed, int count) {
    GameRandom random(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.Next());
    return values;
}

using harness::PushKey;
using harness::PushTap;

// A pad's button by the number the SDL library the tests run with gives it.
inline int ButtonOf(GamePads::Button button) {
    return GamePads::ButtonNumber(button, GamePads::DetectOrder());
}

// The game run by its real main loop: every pass is one step (the clock moves 10 ms per pass),
// and the script is called before each pass's events are read, with the pass number. The run
// ends when the script or the game ends it, or after passLimit passes.
class ScriptedGame : public TestGame {
public:
    using TestGame::TestGame;

    std::function<void(ScriptedGame&, int)> script;
    int passes = 0;
    int passLimit = 100000;
    bool hitLimit = false;
    // What the loop waited for after each pass (it never really waits here), with the state.
    struct Wait {
        int dueTick;
        GameState state;
    };
    std::vector<Wait> waits;

    int RunScript() {
        SetTickSource([this] {
            if (script)
                script(*this, passes);
            ++passes;
            if (passes > passLimit) {
                hitLimit = true;
                exitCode = 0;
            }
            clock.now += 10;
            return clock.now;
        });
        SetWaiter([this](int dueTick) { waits.push_back({dueTick, GetState()}); });
        return Run();
    }
};

// The scripted game, counting its drawing passes (each one ends in one window update).
class CountingGame : public ScriptedGame {
public:
    using ScriptedGame::ScriptedGame;

    void RedrawWhole() override {
        ++draws;
        ScriptedGame::RedrawWhole();
    }
    void RedrawChanged() override {
        ++draws;
        ScriptedGame::RedrawChanged();
    }

    int draws = 0;
};

// A state's name, for test messages.
inline const char* StateName(GameState state) {
    switch (state) {
    case Menu: return "Menu";
    case Paused: return "Paused";
    case Playing: return "Playing";
    case GameOver: return "GameOver";
    case HighScores: return "HighScores";
    default: return "?";
    }
}

// Brings a started game into the state by the keys a player would use (GameOver by losing).
inline void EnterState(TestGame& game, GameState state, int finalScore = 42) {
    switch (state) {
    case Menu:
        break;
    case Playing:
        game.Press(Enter);
        break;
    case Paused:
        game.Press(Enter);
        game.Press(Key::P);
        break;
    case GameOver:
        game.Press(Enter);
        game.SetScore(finalScore);
        game.ChangeState(GameOver);
        break;
    case HighScores:
        game.Press(Key::H);
        break;
    }
    ASSERT_EQ(game.GetState(), state);
}

// A box of the window, its corners included.
struct InclusiveBox {
    int x0, y0, x1, y1;  // inclusive
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// How two windows differ: pixels changed inside the box and outside it.
struct Difference {
    int inside = 0;
    int outside = 0;
};

// Two windows `width` pixels wide compared pixel for pixel (harness::Pixels).
inline Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const InclusiveBox& box,
                          int width) {
    Difference difference;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const int x = static_cast<int>(i) % width;
        const int y = static_cast<int>(i) / width;
        (box.Holds(x, y) ? difference.inside : difference.outside) += 1;
    }
    return difference;
}

// A player that keeps the hero climbing: it steers towards the centre of the nearest pebble above
// the hero's feet (or, while falling, the one just below them) and, unless told not to, arms the
// super jump whenever it may. It reads only where things are, so it takes the same decisions in every build that
// plays the same.
inline void SteerUpward(TestGame& game, bool superJumps = true) {
    const SDL_Rect hero = game.Hero()->GetBox();
    const int feet = hero.y + hero.h;
    const int centre = hero.x + hero.w / 2;
    const bool falling = game.Hero()->GetMotion() == HeroMotion::Falling;
    int bestX = centre;
    int bestDistance = 1 << 30;
    for (int i = 0; i < PebbleCount; ++i) {
        const SDL_Rect pebble = game.Pebble(i)->GetBox();
        const int rise = feet - pebble.y;  // > 0: the pebble's top is above the feet
        if (pebble.y < 40 || pebble.y > game.screenHeight)
            continue;
        const int distance = falling ? (rise < 0 ? -rise : 1000 + rise) : (rise > 20 ? rise : 2000 - rise);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestX = pebble.x + pebble.w / 2;
        }
    }
    const bool goLeft = bestX < centre - 12;
    const bool goRight = bestX > centre + 12;
    if (game.IsKeyDown(Left) != (goLeft ? 1 : 0))
        PushKey(Left, goLeft);
    if (game.IsKeyDown(Right) != (goRight ? 1 : 0))
        PushKey(Right, goRight);
    if (superJumps && game.IsKeyDown(Space) == 0)
        PushKey(Space, true);
}

// Writes a BMP of the given size in one colour; IMG_Load reads it whatever its file name.
inline bool WriteColourPicture(const std::string& path, int width, int height, uint32_t colour) {
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000,
                                                0x0000FF00, 0x000000FF, 0);
    if (surface == nullptr)
        return false;
    SDL_FillRect(surface, nullptr, colour);
    const bool saved = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

// The 0xRRGGBB pixel of a loaded picture (any format), or -1 outside it.
inline long PicturePixel(SDL_Surface* picture, int x, int y) {
    if (picture == nullptr || x < 0 || y < 0 || x >= picture->w || y >= picture->h)
        return -1;
    SDL_Surface* converted = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0x00FF0000, 0x0000FF00,
                                                  0x000000FF, 0);
    SDL_Rect source{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
    SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE);
    SDL_BlitSurface(picture, &source, converted, nullptr);
    const long value = static_cast<long>(*static_cast<uint32_t*>(converted->pixels) & 0xFFFFFFu);
    SDL_FreeSurface(converted);
    return value;
}

}  // namespace gametest
