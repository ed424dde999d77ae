// Watching a kept game as a player sees it: the playback's label, its pause screen with its own
// keys, its last frame held before the table comes back; and the sound-off mark.
#include "GameTestSupport.h"
#include "engine/video/SpriteSurface.h"
#include "game/Replay.h"
#include "game/screens/PlaybackScreen.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace gametest;

namespace {

struct InclusiveBox {
    int x0, y0, x1, y1;  // inclusive
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// How two windows differ: pixels changed inside the box and outside it.
struct Difference {
    int inside = 0;
    int outside = 0;
};

Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const InclusiveBox& box,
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

const InclusiveBox LabelBox{0, 640 - InGameDashboard::LabelHeight, InGameDashboard::LabelMaxWidth - 1, 639};
const InclusiveBox MarkBox{450 - SoundOffMark::Inset - SoundOffMark::Size, SoundOffMark::Inset,
                           450 - SoundOffMark::Inset - 1, SoundOffMark::Inset + SoundOffMark::Size - 1};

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

// Muted, a small mark sits in the top-right corner of the menu and of the status bar (paused
// too); with sound on nothing of it is drawn, and the rest of the window never changes.
TEST(Watching, TheSoundOffMarkShowsInTheMenuAndTheStatusBarOnlyWhileMuted) {
    WorkFolder folder;
    folder.CopyAllAssets();
    struct Case {
        const char* name;
        GameState state;
    };
    const Case cases[] = {{"menu", Menu}, {"play", Playing}, {"paused", Paused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        if (c.state != Menu)
            game.ChangeState(Playing);
        if (c.state == Paused)
            game.Press(Key::P);
        ASSERT_EQ(game.GetState(), c.state);
        game.Render();
        const std::vector<uint32_t> soundOn = harness::Pixels(game);
        game.Press(Key::S);
        ASSERT_TRUE(game.Choices().IsMuted());
        game.Render();
        const Difference muted = Compare(soundOn, harness::Pixels(game), MarkBox, 450);
        EXPECT_EQ(muted.outside, 0);
        EXPECT_GT(muted.inside, 100) << "the mark is drawn";
        game.Press(Key::S);
        game.Render();
        EXPECT_TRUE(harness::Pixels(game) == soundOn) << "sound on again: the mark is gone";
        game.Shutdown();
    }
    // A game started while muted has the mark from its first frame; the table and the game-over
    // screen never show it.
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Choices().SetMuted(true);
    game.ChangeState(Playing);
    game.Render();
    EXPECT_TRUE(game.Dashboard()->IsSoundOffShown());
    for (const GameState other : {HighScores, GameOver}) {
        game.ChangeState(other);
        game.Render();
        const std::vector<uint32_t> muted = harness::Pixels(game);
        game.Choices().SetMuted(false);
        game.Render();
        EXPECT_TRUE(harness::Pixels(game) == muted) << static_cast<int>(other);
        game.Choices().SetMuted(true);
    }
    game.Shutdown();
}
