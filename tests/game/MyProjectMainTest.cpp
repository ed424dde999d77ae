// The game's shell: the step handed to the screen with its pacing, the screen each change of state shows, and StartOver.
#include "GameTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/HighScoresScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/OptionsScreen.h"
#include "game/screens/PlayScreen.h"
#include "game/screens/PlaybackScreen.h"
#include "scores/TextInputObject.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

using namespace gametest;
using screentest::ShortReplay;

namespace {

// The class of the screen shown (a call of its own, so that typeid sees a plain reference).
const std::type_info& KindOf(const Screen& screen) {
    return typeid(screen);
}

// Where StartOver is called from: a situation a tool may leave a game in.
enum class Situation { Menu, InPlay, Paused, GameOver, Table, Playback, PausedPlayback, HeldLastFrame };

void Reach(TestGame& game, Situation situation) {
    switch (situation) {
    case Situation::Menu:
        break;
    case Situation::InPlay:
    case Situation::Paused:
        game.Press(Enter);
        game.Hold(Right, true);
        game.Steps(30);
        if (situation == Situation::Paused)
            game.Press(Key::P);
        break;
    case Situation::GameOver:
        game.Press(Enter);
        game.Steps(5);
        game.SetScore(12);
        game.ChangeState(GameOver);
        game.Press(Key::C);
        game.Press(Key::Z);  // editing the name
        break;
    case Situation::Table:
        game.Press(Key::H);
        break;
    case Situation::Playback:
    case Situation::PausedPlayback:
        game.ChangeState(HighScores);
        game.WatchReplay(ShortReplay(), ReplayPlayer::AtEnd::BackToTable, 0);
        game.Steps(40);
        if (situation == Situation::PausedPlayback)
            game.Press(Key::P);
        break;
    case Situation::HeldLastFrame: {
        game.ChangeState(HighScores);
        game.WatchReplay(ShortReplay(), ReplayPlayer::AtEnd::BackToTable, 0);
        int clock = -1;
        for (int i = 0; i < 10000 && game.GetClock() != clock; ++i) {
            clock = game.GetClock();
            game.StepOnce();
        }
        ASSERT_TRUE(game.IsWatching()) << "the playback holds its last frame";
        ASSERT_FALSE(game.GetReplayOutcome().has_value());
        break;
    }
    }
}

}  // namespace

TEST(MyProjectMain, TheClockAdvancesTenPerDueStepOnEveryScreenButAPausedGame) {
    const struct {
        GameState state;
        int advance;
    } cases[] = {{Menu, 10}, {Playing, 10}, {Paused, 0}, {GameOver, 10}, {HighScores, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        WorkFolder folder;
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        if (c.state == Playing || c.state == Paused)
            game.Press(Enter);
        if (c.state == Paused)
            game.Press(Key::P);
        if (c.state == HighScores)
            game.Press(Key::H);
        if (c.state == GameOver) {
            game.Press(Enter);
            game.ChangeState(GameOver);
        }
        game.Steps(2);
        const int clock = game.GetClock();
        const int nextStep = game.nextStepTime;
        game.tickTime = game.clock.now + 35;  // a late pass: one step, not three
        game.Step();
        EXPECT_EQ(game.GetClock(), clock + c.advance);
        EXPECT_EQ(game.nextStepTime, c.advance != 0 ? game.tickTime + 10 : nextStep);
        game.tickTime += 5;  // not yet due
        game.Step();
        EXPECT_EQ(game.GetClock(), clock + c.advance);
        EXPECT_EQ(game.GetState(), c.state);
        game.Shutdown();
    }
}

// Each state is shown by its own screen class; pausing and going on keep the screen of the game
// (and of a playback) with its play field, every other change makes a new screen.
TEST(MyProjectMain, EachStateIsShownByItsScreenAndAPauseKeepsTheGamesScreen) {
    WorkFolder folder;
    folder.CopyAllAssets();
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    EXPECT_EQ(KindOf(game.Shown()), typeid(MenuScreen));
    game.ChangeState(HighScores);
    EXPECT_EQ(KindOf(game.Shown()), typeid(HighScoresScreen));
    game.ChangeState(Playing);
    EXPECT_EQ(KindOf(game.Shown()), typeid(PlayScreen));
    const Screen* playing = &game.Shown();
    PlayField* field = game.Field();
    game.ChangeState(Paused);
    game.ChangeState(Playing);
    EXPECT_EQ(&game.Shown(), playing) << "the game goes on on its own screen";
    EXPECT_EQ(game.Field(), field) << "with its own play field";
    game.ChangeState(Playing);
    EXPECT_NE(game.Field(), nullptr);
    EXPECT_NE(&game.Shown(), playing) << "a new game is a new screen";
    game.ChangeState(GameOver);
    EXPECT_EQ(KindOf(game.Shown()), typeid(GameOverScreen));
    EXPECT_EQ(game.Field(), nullptr);
    game.ChangeState(Menu);
    EXPECT_EQ(KindOf(game.Shown()), typeid(MenuScreen));

    game.WatchReplay(ShortReplay(), ReplayPlayer::AtEnd::BackToTable, 0);
    EXPECT_EQ(KindOf(game.Shown()), typeid(PlaybackScreen));
    EXPECT_EQ(game.GetState(), Playing);
    const Screen* playback = &game.Shown();
    game.Press(Key::P);
    EXPECT_EQ(game.GetState(), Paused);
    game.Press(Key::P);
    EXPECT_EQ(&game.Shown(), playback) << "a playback pauses on its own screen";
    EXPECT_TRUE(game.IsWatching());
    game.Shutdown();
}

// StartOver, from wherever a game stands, leaves it as Start leaves a new one: the menu, clocks
// and values of a new game, no playback, no outcome, no key driven, drawing not held; the next
// game then plays as the first game of a new process does.
TEST(MyProjectMain, StartOverFromAnySituationLeavesTheGameAsStartDoes) {
    WorkFolder folder;
    folder.CopyAllAssets();
    // The first steps of a first game, as a new process plays them.
    std::vector<int> firstGame;
    {
        TestGame fresh;
        ASSERT_EQ(fresh.StartHeadless(), 0);
        fresh.Press(Enter);
        for (int i = 0; i < 60; ++i) {
            fresh.StepOnce();
            firstGame.push_back(fresh.Hero()->GetY());
        }
        fresh.Shutdown();
    }
    const struct {
        const char* name;
        Situation situation;
    } cases[] = {
        {"menu", Situation::Menu},
        {"a game in play", Situation::InPlay},
        {"a paused game", Situation::Paused},
        {"game over while typing a name", Situation::GameOver},
        {"the table", Situation::Table},
        {"a playback", Situation::Playback},
        {"a paused playback", Situation::PausedPlayback},
        {"a playback holding its last frame", Situation::HeldLastFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        Reach(game, c.situation);
        game.StartOver();
        EXPECT_EQ(game.GetState(), Menu);
        EXPECT_EQ(KindOf(game.Shown()), typeid(MenuScreen));
        EXPECT_FALSE(game.IsWatching());
        EXPECT_FALSE(game.GetReplayOutcome().has_value());
        EXPECT_EQ(game.GetClock(), 0);
        EXPECT_EQ(game.GetScore(), 0);
        EXPECT_EQ(game.GetLevel(), 1);
        EXPECT_STREQ(game.GetPlayerName(), "trund");
        EXPECT_EQ(game.GetDrivingKeys(), nullptr) << "the keys are the player's again";
        EXPECT_EQ(game.GetObjectCount(), 0);
        EXPECT_EQ(game.exitCode, -1);
        game.clock.now = 0;
        game.Press(Enter);
        ASSERT_EQ(game.GetState(), Playing);
        bool same = true;
        for (int i = 0; i < 60; ++i) {
            game.StepOnce();
            same = same && game.Hero()->GetY() == firstGame[static_cast<size_t>(i)];
        }
        EXPECT_TRUE(same) << "the next game plays as a first game";
        EXPECT_EQ(game.GetClock(), 600) << "every step is taken: nothing is held";
        game.Shutdown();
    }
}

// s switches the sound off and on, remembered, on every screen (the game takes it before the
// screen), but for a screen that takes every key for itself: a name being typed gets the letter,
// a playback holding its last frame only ends the hold.
TEST(MyProjectMain, SSwitchesTheSoundOnEveryScreenButOneThatTakesEveryKey) {
    WorkFolder folder;
    folder.CopyAllAssets();
    const struct {
        const char* name;
        Situation situation;
        bool options;    // the options opened from there (o)
        bool switches;
    } cases[] = {
        {"menu", Situation::Menu, false, true},
        {"options", Situation::Menu, true, true},
        {"a game in play", Situation::InPlay, false, true},
        {"a paused game", Situation::Paused, false, true},
        {"a paused game's options", Situation::Paused, true, true},
        {"game over while typing a name", Situation::GameOver, false, false},
        {"the table", Situation::Table, false, true},
        {"a playback", Situation::Playback, false, true},
        {"a paused playback", Situation::PausedPlayback, false, true},
        {"a playback holding its last frame", Situation::HeldLastFrame, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        Reach(game, c.situation);
        if (c.options) {
            game.Press(Key::O);
            ASSERT_NE(game.Shown().Options(), nullptr);
        }
        const Screen* shown = &game.Shown();
        const std::string name = game.NameBox() != nullptr ? game.NameBox()->GetText() : "";
        const bool muted = game.Choices().IsMuted();
        game.Press(Key::S);
        EXPECT_EQ(game.Choices().IsMuted(), c.switches ? !muted : muted);
        if (!c.switches)
            continue;
        EXPECT_EQ(&game.Shown(), shown) << "the screen stays as it was";
        EXPECT_EQ(game.Shown().Options() != nullptr, c.options);
        if (game.NameBox() != nullptr) {
            EXPECT_EQ(game.NameBox()->GetText(), name);
        }
        game.Press(Key::S);
        EXPECT_EQ(game.Choices().IsMuted(), muted) << "and back";
    }
    // The name box took the letter, and the held frame let go.
    TestGame typing;
    ASSERT_EQ(typing.StartHeadless(), 0);
    Reach(typing, Situation::GameOver);
    ASSERT_NE(typing.NameBox(), nullptr);
    const std::string typed = typing.NameBox()->GetText();
    typing.Press(Key::S);
    EXPECT_EQ(typing.NameBox()->GetText(), typed + "s");
    TestGame holding;
    ASSERT_EQ(holding.StartHeadless(), 0);
    Reach(holding, Situation::HeldLastFrame);
    holding.Press(Key::S);
    EXPECT_TRUE(holding.GetReplayOutcome().has_value()) << "the hold ended";
}
