// The score table through the HighScoresScreen class: its keys, and a row without a replay.
#include "ScreenTestSupport.h"
#include "game/screens/HighScoresScreen.h"

using namespace screentest;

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
