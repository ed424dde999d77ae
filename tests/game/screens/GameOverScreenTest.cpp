// Game over through the GameOverScreen class: its keys, the name box, its texts and a new best.
#include "ScreenTestSupport.h"
#include "game/screens/GameOverScreen.h"

using namespace screentest;

namespace {

void ToGameOver(ScreenGame& s, int score) {
    s.game.ChangeState(Playing);
    s.game.SetScore(score);
    s.game.ChangeState(GameOver);
}

}  // namespace

TEST(GameOverScreen, KeysEnterTheScoreOrLeaveWithoutItAndEscThrowsNothingAway) {
    const KeyCase cases[] = {
        {"Enter enters it and plays", Key::Enter, Playing, false, true},
        {"h enters it and shows the table", Key::H, HighScores, false, true},
        {"m leaves without it", Key::M, Menu, false, true},
        {"Esc", Key::Escape, GameOver, false, false},
        {"q", Key::Q, GameOver, false, false},
        {"p", Key::P, GameOver, false, false},
        {"c starts editing", Key::C, GameOver, false, false},
    };
    for (const KeyCase& c : cases) {
        ScreenGame s;
        ToGameOver(s, 33);
        GameOverScreen* over = ShownAs<GameOverScreen>(s.game);
        ASSERT_NE(over, nullptr);
        s.ExpectKey(*over, c);
        s.game.ChangeState(HighScores);  // the table as the file holds it now
        const bool entered = c.key == Key::Enter || c.key == Key::H;
        EXPECT_EQ(s.game.Board()->GetBest().GetScore() == 33, entered) << c.name;
    }
}

TEST(GameOverScreen, WhileTheNameIsEditedEveryKeyGoesToTheBox) {
    ScreenGame s;
    ToGameOver(s, 5);
    GameOverScreen* over = ShownAs<GameOverScreen>(s.game);
    ASSERT_NE(over, nullptr);
    over->OnKey(Key::C);
    ASSERT_TRUE(over->NameBox()->IsEditing());
    for (const int key : {static_cast<int>(Key::H), static_cast<int>(Key::M), static_cast<int>(Key::Q)})
        over->OnKey(key);
    EXPECT_EQ(s.game.GetState(), GameOver);
    EXPECT_STREQ(over->NameBox()->GetText(), "trundhmq");
    over->OnKey(Key::Enter);  // ends the editing only
    EXPECT_EQ(s.game.GetState(), GameOver);
    over->OnKey(Key::Enter);
    EXPECT_EQ(s.game.GetState(), Playing);
    EXPECT_STREQ(s.game.GetPlayerName(), "trundhmq");
}

// A score that beats the table's best gets the large box and no best score drawn; one that does
// not (equal included) gets the small box and the best drawn beside it.
TEST(GameOverScreen, ANewBestDecidesTheBoxThePictureAndTheBestScoreShown) {
    const struct {
        int score;
        bool newBest;
    } cases[] = {{41, false}, {42, false}, {43, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        ScreenGame s;
        s.folder.WriteFile("assets/high_scores.txt", "ann 42\n");
        ToGameOver(s, c.score);
        GameOverScreen* over = ShownAs<GameOverScreen>(s.game);
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(over->NameBox()->GetX(), c.newBest ? 105 : 30);
        EXPECT_EQ(s.game.Board()->IsNewBest(c.score), c.newBest);
        s.game.FillBackground(0xFFFFFF);
        over->DrawTexts();
        const int best = harness::CountColour(s.game, MyProjectMain::TextColour, 285, 445, 449, 475);
        if (c.newBest)
            EXPECT_EQ(best, 0);
        else
            EXPECT_GT(best, 10);
        EXPECT_GT(harness::CountColour(s.game, MyProjectMain::TextColour, 95, 300, 449, 380), 50) << "the score";
    }
}
