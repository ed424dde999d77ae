// The score table through the HighScoresScreen class: its keys, the marks of the rows with a
// replay, and the keys that play them back or say why not.
#include "ScreenTestSupport.h"
#include "game/screens/HighScoresScreen.h"
#include "tests/game/ReplayTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <array>
#include <string>
#include <vector>

using namespace screentest;
using namespace replaytest;

TEST(HighScoresScreen, KeysPlayGoToTheMenuOrQuitAndARowWithoutAReplayDoesNothing) {
    const KeyCase cases[] = {
        {"Enter plays", Key::Enter, Playing, false, true},
        {"m to the menu", Key::M, Menu, false, true},
        {"Esc to the menu", Key::Escape, Menu, false, true},
        {"q quits", Key::Q, HighScores, true, false},
        {"h", Key::H, HighScores, false, false},
        {"p", Key::P, HighScores, false, false},
        {"1: a row without a replay", Key::Digit0 + 1, HighScores, false, false},
        {"0: the tenth row, without one", Key::Digit0, HighScores, false, false},
    };
    for (const KeyCase& c : cases) {
        ScreenGame s;
        s.folder.WriteFile("assets/high_scores.txt", "ann 42\n");
        s.game.ChangeState(HighScores);
        HighScoresScreen* table = ShownAs<HighScoresScreen>(s.game);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(s.game.GetObject(0), s.game.Board()) << "the table is the screen's one object";
        s.ExpectKey(*table, c);
        EXPECT_FALSE(s.game.IsWatching());
    }
}

// Rows 1, 2, 3 and 10 have a replay (that of row 2 damaged); the others none. The marked rows
// show a marker and nothing else moves; each key plays back its row's replay, or says why not,
// or does nothing for a row without one; m and Esc stop a playback, and one that ends otherwise
// than recorded says so under the table.
TEST(Replays, TheTableMarksTheRowsWithAReplayAndItsKeysPlayThemBack) {
    WorkFolder folder;
    folder.CopyAllAssets();
    std::string table;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i)
        table += "r" + std::to_string(i + 1) + "\n" + std::to_string(1000 - 100 * i) + "\n";
    folder.WriteFile("assets/high_scores.txt", table);
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);

    // The table without any replay, to compare with.
    game.ChangeState(HighScores);
    game.Render();
    const std::vector<uint32_t> plain = harness::Pixels(game);

    KeepMadeUpReplay("r1", 1000, 11u);
    const std::string damaged = KeepMadeUpReplay("r2", 900, 12u);
    KeepMadeUpReplay("r3", 800, 13u);
    KeepMadeUpReplay("r10", 100, 14u);
    KeepMadeUpReplay("r4", 555, 15u);  // a score the table does not hold
    folder.WriteFile(damaged, "trundlebeak replay\nversion 1\nseed 1\n");

    game.ChangeState(HighScores);
    game.Render();
    const std::array<bool, LeaderBoard::EntryCount> marked{true, true, true, false, false,
                                                           false, false, false, false, true};
    for (int row = 0; row < LeaderBoard::EntryCount; ++row) {
        EXPECT_EQ(game.Board()->HasReplay(row), marked[row]) << "row " << row + 1;
        if (marked[row])
            EXPECT_GT(MarkerPixels(game, row), 30) << "row " << row + 1;
        else
            EXPECT_EQ(MarkerPixels(game, row), 0) << "row " << row + 1;
    }
    // Everything but the markers is as before.
    const std::vector<uint32_t> withMarkers = harness::Pixels(game);
    int changedElsewhere = 0;
    for (int y = 0; y < game.screenHeight; ++y) {
        for (int x = 0; x < game.screenWidth; ++x) {
            bool inMarker = false;
            for (int row = 0; row < LeaderBoard::EntryCount; ++row) {
                const SDL_Rect box = game.Board()->MarkerBox(row);
                inMarker = inMarker || (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h);
            }
            const size_t at = static_cast<size_t>(y * game.screenWidth + x);
            changedElsewhere += !inMarker && withMarkers[at] != plain[at] ? 1 : 0;
        }
    }
    EXPECT_EQ(changedElsewhere, 0);
    EXPECT_EQ(NoticePixels(game), 0);

    // Row 4 has no replay: nothing happens.
    game.Press(KeyOfRow(3));
    EXPECT_EQ(game.GetState(), HighScores);
    EXPECT_FALSE(game.IsWatching());

    // Row 2's replay is damaged: it is not played, and the table says so.
    testing::internal::CaptureStdout();
    game.Press(KeyOfRow(1));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.GetState(), HighScores);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.Board()->GetNotice(), "Replay 2 cannot be played: it is damaged");
    EXPECT_NE(said.find("cannot be played: truncated"), std::string::npos) << said;
    game.Render();
    EXPECT_GT(NoticePixels(game), 20);

    // Row 3 plays back from its own clock; m stops it and the game's own clock goes on.
    const int clockBefore = game.GetClock();
    game.Press(KeyOfRow(2));
    EXPECT_TRUE(game.IsWatching());
    EXPECT_EQ(game.GetState(), Playing);
    game.Steps(5);
    EXPECT_EQ(game.GetClock(), 1000 + 5 * Replay::StepMs);
    game.Press(Key::M);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.GetState(), HighScores);
    EXPECT_EQ(game.GetClock(), clockBefore + 5 * Replay::StepMs);
    EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Stopped);
    EXPECT_EQ(game.Board()->GetNotice(), "");

    // Key 0 plays row 10; Esc stops it.
    game.Press(Key::Digit0);
    EXPECT_TRUE(game.IsWatching());
    game.StepOnce();
    game.Press(Key::Escape);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.GetState(), HighScores);

    // Row 1's replay holds another game than its score says: played to its end, it says so.
    game.Press(KeyOfRow(0));
    testing::internal::CaptureStdout();
    for (int i = 0; i < 10000 && game.IsWatching(); ++i)
        game.StepOnce();
    const std::string differed = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(game.IsWatching());
    EXPECT_EQ(game.GetState(), HighScores);
    EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Differed);
    EXPECT_EQ(game.Board()->GetNotice().rfind("Replay 1 played differently: ", 0), 0u) << game.Board()->GetNotice();
    EXPECT_NE(differed.find("Replay of row 1 played differently: "), std::string::npos) << differed;
    game.Render();
    EXPECT_GT(NoticePixels(game), 20);
    // Leaving the table takes the notice with it.
    game.Press(Key::M);
    game.Press(Key::H);
    EXPECT_EQ(game.Board()->GetNotice(), "");
    game.Shutdown();
}
