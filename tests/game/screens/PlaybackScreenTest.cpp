// A playback through the PlaybackScreen class: the player's keys only steer it, and it ends with its outcome.
#include "ScreenTestSupport.h"
#include "game/screens/HighScoresScreen.h"
#include "game/screens/PlaybackScreen.h"

#include <string>

using namespace screentest;

TEST(PlaybackScreen, ThePlayersKeysOnlyPauseStopOrGoOnAndNeverClick) {
    const struct {
        bool paused;
        KeyCase key;
        bool stops;
    } cases[] = {
        {false, {"p pauses", Key::P, Paused, false, false}, false},
        {false, {"m stops", Key::M, HighScores, false, false}, true},
        {false, {"Esc stops", Key::Escape, HighScores, false, false}, true},
        {false, {"Enter", Key::Enter, Playing, false, false}, false},
        {false, {"q", Key::Q, Playing, false, false}, false},
        {false, {"s", Key::S, Playing, false, false}, false},
        {true, {"p goes on", Key::P, Playing, false, false}, false},
        {true, {"m stops a paused one", Key::M, HighScores, false, false}, true},
        {true, {"Esc stops a paused one", Key::Escape, HighScores, false, false}, true},
        {true, {"q paused", Key::Q, Paused, false, false}, false},
    };
    for (const auto& c : cases) {
        ScreenGame s;
        s.game.ChangeState(HighScores);
        const int tableClock = s.game.GetClock();
        s.game.WatchReplay(ShortReplay(), ReplayPlayer::AtEnd::BackToTable, 0);
        s.game.Steps(20);
        if (c.paused)
            s.game.Press(Key::P);
        PlaybackScreen* playback = ShownAs<PlaybackScreen>(s.game);
        ASSERT_NE(playback, nullptr);
        const bool muted = s.game.Choices().IsMuted();
        s.ExpectKey(*playback, c.key);
        EXPECT_EQ(s.game.Choices().IsMuted(), muted) << "s does nothing in a playback";
        EXPECT_EQ(s.game.IsWatching(), !c.stops);
        if (!c.stops)
            continue;
        EXPECT_NE(ShownAs<HighScoresScreen>(s.game), nullptr);
        ASSERT_TRUE(s.game.GetReplayOutcome().has_value());
        EXPECT_EQ(s.game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Stopped);
        EXPECT_EQ(s.game.GetDrivingKeys(), nullptr) << "the keys are the player's again";
        EXPECT_EQ(s.game.GetClock(), tableClock + 20 * BaseEngine::StepMs) << "the game's clock goes on";
    }
}

// From the command line a playback ends the loop with its verdict; the label is only for
// playbacks from the table.
TEST(PlaybackScreen, APlaybackFromTheCommandLineEndsTheLoopWithItsVerdict) {
    ScreenGame s;
    s.game.WatchReplay(ShortReplay(), ReplayPlayer::AtEnd::Quit);
    PlaybackScreen* playback = ShownAs<PlaybackScreen>(s.game);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(s.game.GetDrivingKeys() != nullptr, true) << "the replay drives the keys";
    for (int i = 0; i < 10000 && s.game.IsWatching(); ++i)
        s.game.StepOnce();
    EXPECT_EQ(s.game.GetState(), Menu);
    EXPECT_EQ(s.game.exitCode, 0);
    ASSERT_TRUE(s.game.GetReplayOutcome().has_value());
    EXPECT_EQ(s.game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Matched);
    EXPECT_EQ(s.game.GetReplayOutcome()->score, 170);
}
