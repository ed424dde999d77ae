// No trap for a player with a pad alone: B asks before quitting, "back to defaults" keeps the display, held directions repeat, every window-size step takes effect.
#include "engine/input/GameKeys.h"
#include "engine/input/KeyRepeat.h"
#include "game/screens/HighScoresScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/OptionsPanel.h"
#include "game/screens/PadNamePicker.h"
#include "../game/GameTestSupport.h"
#include "../support/KeyEvents.h"
#include "../support/PadEvents.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace padtraps {

using Button = GamePads::Button;

// Passes of the real main loop, each one game step (the clock moves 10 ms a pass).
void Passes(gametest::TestGame& game, int count) {
    for (int pass = 0; pass < count; ++pass) {
        game.clock.now += 10;
        ASSERT_TRUE(game.RunPass());
    }
}

void Tap(gametest::TestGame& game, Button button) {
    harness::PushPadTap(gametest::ButtonOf(button));
    Passes(game, 1);
}

const MenuScreen* MenuShown(gametest::TestGame& game) {
    return dynamic_cast<const MenuScreen*>(&game.Shown());
}

// How many presses a direction held for `steps` steps gives: its own, then the repeats.
int PressesOfAHold(int steps) {
    return 1 + (steps >= KeyRepeat::DelaySteps ? 1 + (steps - KeyRepeat::DelaySteps) / KeyRepeat::IntervalSteps : 0);
}

}  // namespace padtraps

using namespace padtraps;

TEST(PadTraps, BInTheMenuAsksBeforeQuittingAndOnlyBOrAConfirms) {
    struct Case {
        const char* name;
        std::function<void()> answer;  // pushes the player's answer to the question
        bool quits;
    };
    const Case cases[] = {
        {"B again", [] { harness::PushPadTap(gametest::ButtonOf(Button::B)); }, true},
        {"A", [] { harness::PushPadTap(gametest::ButtonOf(Button::A)); }, true},
        {"X", [] { harness::PushPadTap(gametest::ButtonOf(Button::X)); }, false},
        {"Start", [] { harness::PushPadTap(gametest::ButtonOf(Button::Start)); }, false},
        {"the D-pad down",
         [] {
             harness::PushPadHat(SDL_HAT_DOWN);
             harness::PushPadHat(SDL_HAT_CENTERED);
         },
         false},
        {"a key", [] { harness::PushTap(Key::Down); }, false},
    };
    WorkFolder folder;
    folder.CopyAllAssets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        Tap(game, Button::B);
        ASSERT_NE(MenuShown(game), nullptr);
        EXPECT_TRUE(MenuShown(game)->IsAskingToQuit());
        EXPECT_EQ(game.exitCode, -1) << "B alone never quits";
        c.answer();
        game.clock.now += 10;
        const bool goesOn = game.RunPass();
        EXPECT_EQ(!goesOn, c.quits);
        if (goesOn) {
            ASSERT_NE(MenuShown(game), nullptr);
            EXPECT_FALSE(MenuShown(game)->IsAskingToQuit());
            EXPECT_EQ(game.GetState(), gametest::Menu);
        }
        game.Shutdown();
    }
}

TEST(PadTraps, BackToDefaultsKeepsTheDisplayAsItIs) {
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("settings", "music-volume=3\nfullscreen=on\n");
    gametest::TestGame game;
    game.Choices().UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
    game.AssumeDesktopSize(1280, 800);
    ASSERT_EQ(game.StartHeadless(), 0);
    ASSERT_TRUE(game.IsFullScreen());
    const double scale = game.GetDisplayScale();
    Tap(game, Button::Back);  // the options
    const OptionsPanel* panel = game.Shown().Options();
    ASSERT_NE(panel, nullptr);
    for (int row = 0; row < panel->RowCount() - 1; ++row)
        game.Press(Key::Down);  // "back to defaults", the last row
    Tap(game, Button::A);
    EXPECT_EQ(game.Choices().GetMusicVolume(), 10) << "the other options went back";
    EXPECT_TRUE(game.IsFullScreen());
    EXPECT_EQ(game.GetDisplayScale(), scale);
    EXPECT_NE(folder.ReadFile("settings").find("fullscreen=on"), std::string::npos) << folder.ReadFile("settings");
    game.Shutdown();
}

// A direction held on the pad moves the options' rows, the table's rows and the name picker's
// letters again and again; held on the keyboard it still moves them once.
TEST(PadTraps, HeldDirectionsRepeatAfterAShortDelayAtASteadyRate) {
    WorkFolder folder;
    folder.CopyAllAssets();
    const int holds[] = {10, KeyRepeat::DelaySteps, 150};
    for (const int steps : holds) {
        SCOPED_TRACE("held for " + std::to_string(steps) + " steps");
        gametest::TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        Tap(game, Button::Back);
        const OptionsPanel* panel = game.Shown().Options();
        ASSERT_NE(panel, nullptr);
        harness::PushPadHat(SDL_HAT_DOWN);
        Passes(game, steps);
        harness::PushPadHat(SDL_HAT_CENTERED);
        Passes(game, 50);
        EXPECT_EQ(panel->Chosen(), PressesOfAHold(steps) % panel->RowCount());

        // The keyboard's arrow, held as long, moves one row.
        const int before = panel->Chosen();
        harness::PushKey(Key::Down, true);
        Passes(game, steps);
        harness::PushKey(Key::Down, false);
        Passes(game, 1);
        EXPECT_EQ(panel->Chosen(), (before + 1) % panel->RowCount());
        game.Shutdown();
    }

    // The options over a paused game (which takes no step of its own).
    {
        gametest::TestGame paused;
        ASSERT_EQ(paused.StartHeadless(), 0);
        Tap(paused, Button::A);      // play
        Tap(paused, Button::Start);  // pause
        Tap(paused, Button::Back);   // the options
        const OptionsPanel* panel = paused.Shown().Options();
        ASSERT_NE(panel, nullptr);
        harness::PushPadHat(SDL_HAT_DOWN);
        Passes(paused, 150);
        harness::PushPadHat(SDL_HAT_CENTERED);
        Passes(paused, 1);
        EXPECT_EQ(panel->Chosen(), PressesOfAHold(150) % panel->RowCount()) << "in the pause";
        paused.Shutdown();
    }

    // The name picker: up from 'a' goes back through the characters.
    gametest::TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.SetScore(10);
    game.ChangeState(gametest::GameOver);
    Passes(game, 1);
    ASSERT_NE(game.NameBox(), nullptr);
    Tap(game, Button::X);  // picks the name with the pad
    harness::PushPadHat(SDL_HAT_DOWN);
    Passes(game, 150);
    harness::PushPadHat(SDL_HAT_CENTERED);
    Passes(game, 1);
    Tap(game, Button::A);  // adds the character offered
    const std::string name = game.NameBox()->GetText();
    ASSERT_FALSE(name.empty());
    const std::string characters = PadNamePicker::Characters;
    EXPECT_EQ(name.back(), characters[static_cast<size_t>(PressesOfAHold(150)) % characters.size()]) << name;

    // The table: the rows chosen with the pad.
    game.ChangeState(gametest::HighScores);
    Passes(game, 1);
    harness::PushPadHat(SDL_HAT_DOWN);
    Passes(game, KeyRepeat::DelaySteps + KeyRepeat::IntervalSteps);
    harness::PushPadHat(SDL_HAT_CENTERED);
    Passes(game, 1);
    const auto* table = dynamic_cast<const HighScoresScreen*>(&game.Shown());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ChosenRow(), 2) << "the first press chooses row 0, two repeats move on twice";
    game.Shutdown();
}

// Stepping through the window sizes with the pad, round and round, on a desktop where several
// fit and on one where only the smallest does (starting in full screen, as the game does there):
// every step changes the window.
TEST(PadTraps, EveryWindowSizeStepTakesEffect) {
    struct Case {
        const char* name;
        int width, height;
        const char* settings;
    };
    const Case cases[] = {
        {"1920 x 1200, in a window", 1920, 1200, ""},
        {"1280 x 800, in full screen", 1280, 800, "fullscreen=on\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.CopyAllAssets();
        folder.WriteFile("settings", c.settings);
        gametest::TestGame game;
        game.Choices().UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
        game.AssumeDesktopSize(c.width, c.height);
        ASSERT_EQ(game.StartHeadless(), 0);
        Tap(game, Button::Back);
        ASSERT_NE(game.Shown().Options(), nullptr);
        for (int row = 0; row < 3; ++row)
            game.Press(Key::Down);  // "window size"
        // What the player sees of the display: full screen or not, the scale, the window's width.
        const auto display = [&game] {
            return std::to_string(game.IsFullScreen()) + " " + std::to_string(game.GetDisplayScale()) + " " +
                   std::to_string(SDL_GetVideoSurface() != nullptr ? SDL_GetVideoSurface()->w : 0);
        };
        int unchanged = 0;
        for (int step = 0; step < 30; ++step) {
            const std::string before = display();
            harness::PushPadHat(step % 7 == 6 ? SDL_HAT_LEFT : SDL_HAT_RIGHT);
            harness::PushPadHat(SDL_HAT_CENTERED);
            Passes(game, 2);
            unchanged += display() == before ? 1 : 0;
        }
        EXPECT_EQ(unchanged, 0) << unchanged << " of 30 steps did nothing";
        game.Shutdown();
    }
}
