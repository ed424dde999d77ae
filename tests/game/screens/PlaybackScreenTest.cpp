// A playback through the PlaybackScreen class: the player's keys only steer it, its label, its own
// pause screen, its last frame held before the table comes back, and the outcome it ends with.
#include "ScreenTestSupport.h"
#include "engine/video/SpriteSurface.h"
#include "game/Replay.h"
#include "game/screens/HighScoresScreen.h"
#include "game/screens/PlaybackScreen.h"
#include "tests/game/ReplayTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace screentest;
using namespace replaytest;

namespace {

// Where a playback's label goes: the bottom-left corner.
const InclusiveBox LabelBox{0, 640 - InGameDashboard::LabelHeight, InGameDashboard::LabelMaxWidth - 1, 639};

// The committed replay `name` (tests/game/fixtures/replays), loaded.
Replay CommittedReplay(const std::string& name) {
    Replay replay;
    std::string message;
    const std::string file = std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/replays/" + name + ".replay";
    EXPECT_EQ(Replay::Load(file, replay, message), Replay::Refusal::None) << message;
    return replay;
}

// The window after `steps` steps of the playback of `name`, watched as asked.
std::vector<uint32_t> WatchedWindow(const std::string& name, ReplayPlayer::AtEnd atEnd, bool labels, int steps) {
    TestGame game;
    EXPECT_EQ(game.StartHeadless(), 0);
    game.ShowPlaybackLabels(labels);
    game.ChangeState(HighScores);
    game.WatchReplay(CommittedReplay(name), atEnd);
    game.Steps(steps);
    game.Render();
    std::vector<uint32_t> window = harness::Pixels(game);
    game.Shutdown();
    return window;
}

}  // namespace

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

// While a replay plays, the player's keys steer only the playback: the hero reads the recorded
// keys whatever is held, p pauses the playback (its clock stands), the right arrow held makes two
// steps a pass; afterwards the hero reads the keyboard again.
TEST(Replays, WhilePlayingBackThePlayersKeysSteerOnlyThePlayback) {
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("assets/high_scores.txt", "trund\n0\n");
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    KeepMadeUpReplay("trund", 0, 5u);
    game.ChangeState(HighScores);
    ASSERT_TRUE(game.Board()->HasReplay(0));

    game.Press(KeyOfRow(0));
    ASSERT_TRUE(game.IsWatching());
    // The replay holds Left from 1010 to 1190; the player holds Right and Space meanwhile.
    game.Hold(Key::Right, false);
    game.Hold(Key::Space, true);
    game.Hold(Key::Left, false);
    game.StepOnce();
    EXPECT_EQ(game.GetClock(), 1010);
    EXPECT_EQ(game.IsKeyDown(Key::Left), 1);
    EXPECT_EQ(game.IsKeyDown(Key::Space), 0);

    game.Press(Key::P);
    EXPECT_EQ(game.GetState(), Paused);
    EXPECT_TRUE(game.Dashboard()->IsPaused());
    game.Steps(5);
    EXPECT_EQ(game.GetClock(), 1010);
    game.Press(Key::P);
    EXPECT_EQ(game.GetState(), Playing);
    EXPECT_FALSE(game.Dashboard()->IsPaused());

    game.Hold(Key::Right, true);
    game.StepOnce();
    EXPECT_EQ(game.GetClock(), 1030);
    EXPECT_EQ(game.IsKeyDown(Key::Right), 0);
    game.Hold(Key::Right, false);
    game.StepOnce();
    EXPECT_EQ(game.GetClock(), 1040);
    for (int i = 0; i < 20; ++i)
        game.StepOnce();
    EXPECT_EQ(game.IsKeyDown(Key::Left), 0);  // released at 1200 in the replay

    game.Press(Key::Escape);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.IsKeyDown(Key::Space), 1);
    game.Shutdown();
}

// Only a playback from the table is labelled, and only in its corner: the game's frames are
// otherwise those of the playback without a label.
TEST(Watching, APlaybackFromTheTableIsLabelledInItsCornerAndNowhereElse) {
    WorkFolder folder;
    folder.CopyAllAssets();
    const std::vector<uint32_t> unlabelled = WatchedWindow("short", ReplayPlayer::AtEnd::BackToTable, false, 150);
    struct Case {
        const char* name;
        ReplayPlayer::AtEnd atEnd;
        bool labelled;
    };
    const Case cases[] = {
        {"watched from the table", ReplayPlayer::AtEnd::BackToTable, true},
        {"played from the command line", ReplayPlayer::AtEnd::Quit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> window = WatchedWindow("short", c.atEnd, true, 150);
        const Difference difference = Compare(unlabelled, window, LabelBox, 450);
        EXPECT_EQ(difference.outside, 0);
        if (c.labelled)
            EXPECT_GT(difference.inside, 1000) << "the label's strip and its text";
        else
            EXPECT_EQ(difference.inside, 0);
    }
    // The label's strip is the status bar's colour, its text the bar's text colour.
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.WatchReplay(CommittedReplay("short"), ReplayPlayer::AtEnd::BackToTable);
    game.StepOnce();
    game.Render();
    // The strip is as wide as its text and its padding: "replay: trund, 170 points" in 11 points.
    const int strip = harness::CountColour(game, InGameDashboard::BarColour, LabelBox.x0, LabelBox.y0, LabelBox.x1, LabelBox.y1);
    EXPECT_GT(strip, 100 * InGameDashboard::LabelHeight / 2);
    EXPECT_EQ(harness::PixelAt(game, 2, 639), static_cast<uint32_t>(InGameDashboard::BarColour));
    EXPECT_NE(harness::PixelAt(game, 260, 639), static_cast<uint32_t>(InGameDashboard::BarColour));
    EXPECT_GT(harness::CountColour(game, InGameDashboard::TextColour, LabelBox.x0, LabelBox.y0, LabelBox.x1, LabelBox.y1), 20);
    game.Shutdown();
}

// Paused, a game shows the game's pause picture and a playback the playback's, whose keys are
// the ones a playback takes (p, m or Esc, the right arrow).
TEST(Watching, ThePauseScreenOfAPlaybackIsThePlaybacksOwn) {
    WorkFolder folder;
    folder.CopyAllAssets();
    struct Case {
        const char* name;
        bool watching;
        const char* picture;
    };
    const Case cases[] = {
        {"a game", false, "bg-pause.jpg"},
        {"a playback", true, "bg-pause-replay.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        if (c.watching)
            game.WatchReplay(CommittedReplay("short"), ReplayPlayer::AtEnd::BackToTable);
        else
            game.ChangeState(Playing);
        game.Steps(20);
        game.Press(Key::P);
        ASSERT_EQ(game.GetState(), Paused);
        game.Render();
        SpriteSurface picture;
        ASSERT_TRUE(picture.LoadFile(game.GetDataFolder().Picture(c.picture).c_str()));
        ASSERT_NE(picture.ConvertForOpaqueDisplay(), nullptr);
        // Below the status bar and above the label, the window is the picture.
        int differing = 0;
        for (int y = InGameDashboard::BarHeight; y < LabelBox.y0; y += 3)
            for (int x = 0; x < game.screenWidth; x += 3)
                differing += harness::PixelAt(game, x, y) != harness::PixelAt(game, x, y, picture.surface) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        game.Shutdown();
    }
}

struct LastFrameCase {
    const char* name;  // the case's name in the test list
    ReplayPlayer::AtEnd atEnd;
    int keyAfter;  // steps into the hold when a key is pressed; -1: none
};

// The case as the test list shows it.
void PrintTo(const LastFrameCase& c, std::ostream* out) {
    *out << c.name;
}

class WatchingToTheEnd : public testing::TestWithParam<LastFrameCase> {};

// A playback from the table that ends by itself keeps its last frame for EndHoldSteps steps, its
// clock standing, then the table comes back; a key cuts the wait short and does nothing else. A
// playback from the command line ends at once. One case a way of ending, each playing the replay
// in a process of its own, so that they run side by side.
TEST_P(WatchingToTheEnd, TheLastFrameOfAPlaybackStaysBeforeTheTableComesBack) {
    WorkFolder folder;
    folder.CopyAllAssets();
    const LastFrameCase& c = GetParam();
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.WatchReplay(CommittedReplay("short"), c.atEnd);
    // Up to the step that ends the game: the clock stands still from then on.
    std::vector<uint32_t> lastFrame;
    int clock = game.GetClock();
    for (int i = 0; i < 10000 && game.IsWatching(); ++i) {
        game.Render();
        lastFrame = harness::Pixels(game);
        game.StepOnce();
        if (game.GetClock() == clock)
            break;
        clock = game.GetClock();
    }
    ASSERT_TRUE(game.GetReplayOutcome().has_value() || game.IsWatching());
    if (c.atEnd == ReplayPlayer::AtEnd::Quit) {
        EXPECT_FALSE(game.IsWatching());
        ASSERT_TRUE(game.GetReplayOutcome().has_value());
        EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Matched);
        game.Shutdown();
        return;
    }
    ASSERT_TRUE(game.IsWatching()) << "the playback ended without holding its last frame";
    EXPECT_EQ(game.GetState(), Playing);
    EXPECT_FALSE(game.GetReplayOutcome().has_value()) << "the verdict comes with the table";
    game.Render();
    EXPECT_TRUE(harness::Pixels(game) == lastFrame) << "the frame shown is the game's last";

    // The step that found the clock standing was the hold's first.
    const int held = c.keyAfter >= 0 ? c.keyAfter : PlaybackScreen::EndHoldSteps - 2;
    for (int i = 0; i < held; ++i) {
        game.StepOnce();
        ASSERT_TRUE(game.IsWatching()) << "step " << i << " of the hold";
    }
    EXPECT_EQ(game.GetClock(), clock) << "nothing moves while the last frame is held";
    game.Render();
    EXPECT_TRUE(harness::Pixels(game) == lastFrame);
    if (c.keyAfter >= 0)
        game.Press(Key::Enter);  // would start a game on the table: here it only ends the hold
    else
        game.StepOnce();
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.GetState(), HighScores);
    ASSERT_TRUE(game.GetReplayOutcome().has_value());
    EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Matched);
    EXPECT_EQ(game.GetReplayOutcome()->score, 170);
    game.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Watching, WatchingToTheEnd,
    testing::Values(LastFrameCase{"WatchedToTheEnd", ReplayPlayer::AtEnd::BackToTable, -1},
                    LastFrameCase{"AKeyDuringTheHold", ReplayPlayer::AtEnd::BackToTable, 30},
                    LastFrameCase{"FromTheCommandLine", ReplayPlayer::AtEnd::Quit, -1}),
    [](const testing::TestParamInfo<LastFrameCase>& each) { return std::string(each.param.name); });
