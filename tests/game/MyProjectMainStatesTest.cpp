// The game's states: the keys between them, the score entry, each state's objects, background
// and texts, and the score table released exactly once whatever the path through the states.
#include "GameTestSupport.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace gametest;

namespace {

const char* StateName(int state) {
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
void EnterState(TestGame& game, int state, int finalScore = 42) {
    switch (state) {
    case Menu:
        break;
    case Playing:
        game.Press(Enter);
        break;
    case Paused:
        game.Press(Enter);
        game.Press(KeyP);
        break;
    case GameOver:
        game.Press(Enter);
        game.score = finalScore;
        game.ChangeState(GameOver);
        break;
    case HighScores:
        game.Press(KeyH);
        break;
    }
    ASSERT_EQ(game.state, state);
}

// What the object array of each state must look like.
void ExpectObjectsOf(TestGame& game, int state) {
    SCOPED_TRACE(StateName(state));
    switch (state) {
    case Menu:
        EXPECT_EQ(game.ObjectCount(), 0);
        EXPECT_NE(game.leaderBoard, nullptr);
        EXPECT_EQ(game.nameBox, nullptr);
        break;
    case Playing:
    case Paused:
        EXPECT_EQ(game.ObjectCount(), game.pebbleCount + game.meteorCount + game.beeCount + 4);
        EXPECT_EQ(game.leaderBoard, nullptr);
        EXPECT_NE(game.dashboard, nullptr);
        break;
    case GameOver:
        ASSERT_EQ(game.ObjectCount(), 1);
        EXPECT_EQ(game.objects[0], game.nameBox);
        EXPECT_NE(game.leaderBoard, nullptr);
        break;
    case HighScores:
        ASSERT_EQ(game.ObjectCount(), 1);
        EXPECT_EQ(game.objects[0], game.leaderBoard);
        EXPECT_EQ(game.nameBox, nullptr);
        break;
    }
}

struct KeyCase {
    int from;
    int key;
    int to;
    bool quits;
    bool rebuilds;     // a new object set (otherwise the very same array stays)
    bool entersScore;  // the high-score file is written
};

const KeyCase KeyCases[] = {
    // Enter
    {Menu, Enter, Playing, false, true, false},
    {Paused, Enter, Paused, false, false, false},
    {Playing, Enter, Playing, false, false, false},
    {GameOver, Enter, Playing, false, true, true},
    {HighScores, Enter, Playing, false, true, false},
    // c
    {Menu, KeyC, Menu, false, false, false},
    {Paused, KeyC, Paused, false, false, false},
    {Playing, KeyC, Playing, false, false, false},
    {GameOver, KeyC, GameOver, false, false, false},
    {HighScores, KeyC, HighScores, false, false, false},
    // h
    {Menu, KeyH, HighScores, false, true, false},
    {Paused, KeyH, Paused, false, false, false},
    {Playing, KeyH, Playing, false, false, false},
    {GameOver, KeyH, HighScores, false, true, true},
    {HighScores, KeyH, HighScores, false, false, false},
    // m
    {Menu, KeyM, Menu, false, false, false},
    {Paused, KeyM, Menu, false, true, false},
    {Playing, KeyM, Playing, false, false, false},
    {GameOver, KeyM, Menu, false, true, false},
    {HighScores, KeyM, Menu, false, true, false},
    // p
    {Menu, KeyP, Menu, false, false, false},
    {Paused, KeyP, Playing, false, false, false},
    {Playing, KeyP, Paused, false, false, false},
    {GameOver, KeyP, GameOver, false, false, false},
    {HighScores, KeyP, HighScores, false, false, false},
    // q
    {Menu, KeyQ, Menu, true, false, false},
    {Paused, KeyQ, Paused, false, false, false},
    {Playing, KeyQ, Playing, false, false, false},
    {GameOver, KeyQ, GameOver, false, false, false},
    {HighScores, KeyQ, HighScores, true, false, false},
    // keys that change nothing anywhere: below 13, above 113, letters between
    {Menu, 8, Menu, false, false, false},
    {Playing, 114, Playing, false, false, false},
    {GameOver, 97, GameOver, false, false, false},
    {HighScores, Left, HighScores, false, false, false},
    {Paused, Space, Paused, false, false, false},
};

}  // namespace

TEST(GameStates, KeysMoveBetweenTheFiveStatesAsTheTableSays) {
    for (const KeyCase& c : KeyCases) {
        std::ostringstream trace;
        trace << StateName(c.from) << " + key " << c.key;
        SCOPED_TRACE(trace.str());
        WorkFolder folder;
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Steps(3);
        EnterState(game, c.from);
        DisplayableObject** before = game.objects;
        DisplayableObject* firstBefore = before[0];

        game.Press(c.key);

        EXPECT_EQ(game.state, c.to);
        EXPECT_EQ(game.exitCode, c.quits ? 0 : -1);
        EXPECT_EQ(folder.Exists("assets/high_scores.txt"), c.entersScore);
        if (!c.rebuilds) {
            EXPECT_EQ(game.objects, before);
            EXPECT_EQ(game.objects[0], firstBefore);
        }
        ExpectObjectsOf(game, c.to);
        if (c.from == Playing || c.from == Paused) {
            if (c.to == Paused) {
                EXPECT_TRUE(game.dashboard->IsPaused());
            }
            if (c.to == Playing) {
                EXPECT_FALSE(game.dashboard->IsPaused());
            }
        }
        game.Shutdown();
    }
}

TEST(GameStates, EditingNameBoxTakesEveryKeyAndTheSecondEnterSavesTheScore) {
    WorkFolder folder;
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    EnterState(game, GameOver, 321);
    game.Press(KeyC);
    ASSERT_TRUE(game.nameBox->IsEditing());

    // Every state key goes to the box while it edits: none changes the state or quits.
    for (int key : {KeyQ, KeyM, KeyH, KeyP, KeyC, Backspace, Backspace, Backspace, Backspace,
                    Backspace, Backspace, Backspace, Backspace, int{'b'}, int{'e'}, int{'7'}}) {
        game.Press(key);
        EXPECT_EQ(game.state, GameOver);
        EXPECT_EQ(game.exitCode, -1);
    }
    // q, m, h, p and c are letters to the box: typed, then mostly erased again.
    EXPECT_STREQ(game.nameBox->GetText(), "trbe7");

    game.Press(Enter);  // ends the editing only
    EXPECT_EQ(game.state, GameOver);
    EXPECT_FALSE(game.nameBox->IsEditing());
    EXPECT_FALSE(folder.Exists("assets/high_scores.txt"));
    EXPECT_STREQ(game.playerName, "trund");

    game.Press(Enter);  // enters the score and starts a new game
    EXPECT_EQ(game.state, Playing);
    EXPECT_STREQ(game.playerName, "trbe7");
    const std::string saved = folder.ReadFile("assets/high_scores.txt");
    EXPECT_NE(saved.find("trbe7"), std::string::npos) << saved;
    EXPECT_NE(saved.find("321"), std::string::npos) << saved;
    game.Shutdown();
}

TEST(GameStates, LeavingGameOverWithMKeepsTheScoreOutAndOffersTheOldNameAgain) {
    WorkFolder folder;
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    EnterState(game, GameOver, 77);
    game.Press(KeyC);
    game.Press('z');
    game.Press(Enter);
    EXPECT_STREQ(game.nameBox->GetText(), "trundz");
    game.Press(KeyM);

    EXPECT_EQ(game.state, Menu);
    EXPECT_FALSE(folder.Exists("assets/high_scores.txt"));
    EXPECT_STREQ(game.playerName, "trund");
    game.Press(Enter);
    game.score = 5;
    game.ChangeState(GameOver);
    EXPECT_STREQ(game.nameBox->GetText(), "trund");
    game.Shutdown();
}

TEST(GameStates, HEntersTheOfferedNameEvenWhenNothingWasTyped) {
    WorkFolder folder;
    folder.WriteFile("assets/high_scores.txt", "ann\n500\n");
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    std::strcpy(game.playerName, "bo");
    EnterState(game, GameOver, 90);
    game.Press(KeyH);

    EXPECT_EQ(game.state, HighScores);
    ASSERT_EQ(game.ObjectCount(), 1);
    // The table shown is read back from the file just written.
    EXPECT_STREQ(game.leaderBoard->GetEntry(0).GetName(), "ann");
    EXPECT_STREQ(game.leaderBoard->GetEntry(1).GetName(), "bo");
    EXPECT_EQ(game.leaderBoard->GetEntry(1).GetScore(), 90);
    game.Shutdown();
}

TEST(GameStates, GameOverBoxAndBestScoreDependOnBeatingTheBest) {
    struct Case {
        const char* file;  // nullptr: no high-score file
        int score;
        bool beats;
    };
    const Case cases[] = {
        {nullptr, 0, true},         // no file: best -1, even 0 beats it
        {"", 0, true},              // empty file
        {"ann 50\n", 51, true},
        {"ann 50\n", 50, false},    // equal does not beat
        {"ann 50\nbob 10\n", 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "(no file)") + " score " + std::to_string(c.score));
        WorkFolder folder;
        folder.CopyAsset("smileymonster.ttf");
        if (c.file != nullptr)
            folder.WriteFile("assets/high_scores.txt", c.file);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        EnterState(game, GameOver, c.score);
        ASSERT_NE(game.nameBox, nullptr);
        EXPECT_EQ(game.nameBox->GetX(), c.beats ? 105 : 30);
        EXPECT_EQ(game.nameBox->GetY(), c.beats ? 445 : 435);
        EXPECT_EQ(game.nameBox->width, c.beats ? 240 : 225);
        EXPECT_EQ(game.nameBox->height, c.beats ? 45 : 40);
        EXPECT_FALSE(game.nameBox->IsEditing());

        game.Render();
        // The final score in the large font around (95, 300); the best one at (285, 445) only
        // when it was not beaten.
        EXPECT_GT(harness::CountColour(game, MyProjectMain::TextColour, 95, 300, 449, 380), 50);
        const int bestPixels = harness::CountColour(game, MyProjectMain::TextColour, 285, 445, 449, 475);
        if (c.beats)
            EXPECT_EQ(bestPixels, 0);
        else
            EXPECT_GT(bestPixels, 0);
        game.Shutdown();
    }
}

TEST(GameStates, FinalScoreIsRightAlignedInSixCharacters) {
    // The leftmost column of the score text moves right as the number gets shorter.
    int leftmost[2] = {0, 0};
    const int scores[2] = {123456, 7};
    for (int i = 0; i < 2; ++i) {
        WorkFolder folder;
        folder.CopyAsset("smileymonster.ttf");
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        EnterState(game, GameOver, scores[i]);
        game.Render();
        leftmost[i] = -1;
        for (int x = 95; x < 450 && leftmost[i] < 0; ++x)
            if (harness::CountColour(game, MyProjectMain::TextColour, x, 300, x + 1, 380) > 0)
                leftmost[i] = x;
        game.Shutdown();
    }
    ASSERT_GE(leftmost[0], 95);
    EXPECT_LT(leftmost[0], 110);
    // Five leading spaces of a 50-point font push the single digit far to the right.
    EXPECT_GT(leftmost[1], leftmost[0] + 40);
}

TEST(GameStates, EachStatePaintsItsFillAndItsPicture) {
    // Small one-colour pictures stand for the real ones: the picture's corner shows its colour,
    // the rest of the background keeps the state's fill.
    struct Case {
        int state;
        const char* picture;
        int fill;
        const char* scores;
        int score;
    };
    const Case cases[] = {
        {Menu, "bg-home.jpg", 0x8AE2FF, nullptr, 0},
        {Playing, "bg-pause.jpg", 0xF5F0DB, nullptr, 0},
        {GameOver, "bg-game-over.jpg", 0xC0B399, "ann 99\n", 12},
        {GameOver, "bg-newhighscore.jpg", 0xC0B399, "ann 99\n", 100},
        {HighScores, "bg-highscore.jpg", 0xC0B399, nullptr, 0},
    };
    const char* const all[] = {"bg-home.jpg", "bg-pause.jpg", "bg-game-over.jpg",
                               "bg-newhighscore.jpg", "bg-highscore.jpg"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        WorkFolder folder;
        uint32_t colour = 0x100000;
        for (const char* name : all) {
            // Each picture its own colour, so a wrong choice shows.
            ASSERT_TRUE(WriteColourPicture(folder.Path() + "/assets/" + name, 40, 30, colour));
            colour += 0x000101;
        }
        if (c.scores != nullptr)
            folder.WriteFile("assets/high_scores.txt", c.scores);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        EnterState(game, c.state, c.score);
        uint32_t expected = 0x100000;
        for (const char* name : all) {
            if (std::strcmp(name, c.picture) == 0)
                break;
            expected += 0x000101;
        }
        EXPECT_EQ(harness::PixelAt(game, 0, 0, game.background), expected);
        EXPECT_EQ(harness::PixelAt(game, 39, 29, game.background), expected);
        EXPECT_EQ(harness::PixelAt(game, 40, 0, game.background), static_cast<uint32_t>(c.fill));
        EXPECT_EQ(harness::PixelAt(game, 449, 639, game.background), static_cast<uint32_t>(c.fill));
        game.Shutdown();
    }
}

TEST(GameStates, MissingPicturesAndFontLeaveThePlainFillsAndNothingBreaks) {
    WorkFolder folder;  // no pictures, no font, no score file
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    const struct {
        int key;
        int state;
        int fill;
    } path[] = {
        {KeyH, HighScores, 0xC0B399}, {KeyM, Menu, 0x8AE2FF}, {Enter, Playing, 0xF5F0DB},
        {KeyP, Paused, 0xF5F0DB},     {KeyM, Menu, 0x8AE2FF},
    };
    game.Render();
    EXPECT_EQ(harness::PixelAt(game, 225, 320), 0x8AE2FFu);
    for (const auto& step : path) {
        game.Press(step.key);
        ASSERT_EQ(game.state, step.state);
        game.Steps(2);
        game.Render();
        EXPECT_EQ(harness::PixelAt(game, 225, 600, game.background), static_cast<uint32_t>(step.fill));
    }
    game.Press(Enter);
    game.score = 3;
    game.ChangeState(GameOver);
    game.Render();
    EXPECT_EQ(harness::PixelAt(game, 225, 600), 0xC0B399u);
    game.Shutdown();
}

TEST(GameStates, PausedTextIsDrawnOnlyWhilePaused) {
    // Only the font: no sky or pause picture covers the text drawn under the objects.
    WorkFolder folder;
    folder.CopyAsset("smileymonster.ttf");
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Press(Enter);
    game.Steps(1);
    game.Render();
    EXPECT_EQ(harness::CountColour(game, MyProjectMain::TextColour, 100, 300, 300, 330), 0);
    game.Press(KeyP);
    game.Render();
    EXPECT_GT(harness::CountColour(game, MyProjectMain::TextColour, 100, 300, 300, 330), 20);
    EXPECT_TRUE(game.redrawPending);
    EXPECT_TRUE(game.wholeRedraw);
    game.Press(KeyP);
    game.Render();
    EXPECT_EQ(harness::CountColour(game, MyProjectMain::TextColour, 100, 300, 300, 330), 0);
    game.Shutdown();
}

TEST(GameStates, ScoreTableIsReleasedExactlyOnceOnEveryPathThroughTheStates) {
    // Run under the sanitizer build, a table freed twice or never shows as a failure there;
    // here each state must hold its table where it belongs.
    WorkFolder folder;
    folder.WriteFile("assets/high_scores.txt", "ann 5\n");
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    const int path[] = {KeyH, KeyM, KeyH, Enter, KeyP, KeyM, Enter, KeyP, KeyP};
    for (int round = 0; round < 40; ++round) {
        for (int key : path) {
            game.Press(key);
            ExpectObjectsOf(game, game.state);
            game.Steps(1);
        }
        game.score = round;
        game.ChangeState(GameOver);
        ExpectObjectsOf(game, GameOver);
        game.Press(round % 2 == 0 ? KeyH : KeyM);
        ExpectObjectsOf(game, game.state);
        if (game.state == HighScores)
            game.Press(KeyM);
    }
    game.Shutdown();
}
