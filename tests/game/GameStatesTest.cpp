// The game's states: the keys between them, the score entry, each state's objects, background
// and texts, and the score table released exactly once whatever the path through the states.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace gametest;

namespace {

const char* StateName(GameState state) {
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
void EnterState(TestGame& game, GameState state, int finalScore = 42) {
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

// What the object array of each state must look like.
void ExpectObjectsOf(TestGame& game, GameState state) {
    SCOPED_TRACE(StateName(state));
    switch (state) {
    case Menu:
        EXPECT_EQ(game.GetObjectCount(), 0);
        EXPECT_NE(game.Board(), nullptr);
        EXPECT_EQ(game.NameBox(), nullptr);
        break;
    case Playing:
    case Paused:
        EXPECT_EQ(game.GetObjectCount(), PebbleCount + MeteorCount + BeeCount + 4);
        EXPECT_NE(game.Board(), nullptr);
        EXPECT_NE(game.Dashboard(), nullptr);
        break;
    case GameOver:
        ASSERT_EQ(game.GetObjectCount(), 1);
        EXPECT_EQ(game.GetObject(0), game.NameBox());
        EXPECT_NE(game.Board(), nullptr);
        break;
    case HighScores:
        ASSERT_EQ(game.GetObjectCount(), 1);
        EXPECT_EQ(game.GetObject(0), game.Board());
        EXPECT_EQ(game.NameBox(), nullptr);
        break;
    }
}

struct StateKeyCase {
    GameState from;
    int key;
    GameState to;
    bool quits;
    bool rebuilds;     // a new object set (otherwise the very same array stays)
    bool entersScore;  // the high-score file is written
};

const StateKeyCase KeyCases[] = {
    // Enter
    {Menu, Enter, Playing, false, true, false},
    {Paused, Enter, Paused, false, false, false},
    {Playing, Enter, Playing, false, false, false},
    {GameOver, Enter, Playing, false, true, true},
    {HighScores, Enter, Playing, false, true, false},
    // c
    {Menu, Key::C, Menu, false, false, false},
    {Paused, Key::C, Paused, false, false, false},
    {Playing, Key::C, Playing, false, false, false},
    {GameOver, Key::C, GameOver, false, false, false},
    {HighScores, Key::C, HighScores, false, false, false},
    // h
    {Menu, Key::H, HighScores, false, true, false},
    {Paused, Key::H, Paused, false, false, false},
    {Playing, Key::H, Playing, false, false, false},
    {GameOver, Key::H, HighScores, false, true, true},
    {HighScores, Key::H, HighScores, false, false, false},
    // m
    {Menu, Key::M, Menu, false, false, false},
    {Paused, Key::M, Menu, false, true, false},
    {Playing, Key::M, Playing, false, false, false},
    {GameOver, Key::M, Menu, false, true, false},
    {HighScores, Key::M, Menu, false, true, false},
    // p
    {Menu, Key::P, Menu, false, false, false},
    {Paused, Key::P, Playing, false, false, false},
    {Playing, Key::P, Paused, false, false, false},
    {GameOver, Key::P, GameOver, false, false, false},
    {HighScores, Key::P, HighScores, false, false, false},
    // q
    {Menu, Key::Q, Menu, true, false, false},
    {Paused, Key::Q, Paused, false, false, false},
    {Playing, Key::Q, Playing, false, false, false},
    {GameOver, Key::Q, GameOver, false, false, false},
    {HighScores, Key::Q, HighScores, true, false, false},
    // s turns the sound on or off and changes no state anywhere
    {Menu, Key::S, Menu, false, false, false},
    {Paused, Key::S, Paused, false, false, false},
    {Playing, Key::S, Playing, false, false, false},
    {GameOver, Key::S, GameOver, false, false, false},
    {HighScores, Key::S, HighScores, false, false, false},
    // keys that change nothing anywhere: other letters, Backspace
    {Menu, Key::Backspace, Menu, false, false, false},
    {Playing, Key::ForCharacter('r'), Playing, false, false, false},
    {GameOver, Key::A, GameOver, false, false, false},
    {HighScores, Left, HighScores, false, false, false},
    {Paused, Space, Paused, false, false, false},
};

}  // namespace

TEST(GameStates, KeysMoveBetweenTheFiveStatesAsTheTableSays) {
    for (const StateKeyCase& c : KeyCases) {
        std::ostringstream trace;
        trace << StateName(c.from) << " + key " << c.key;
        SCOPED_TRACE(trace.str());
        WorkFolder folder;
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Steps(3);
        EnterState(game, c.from);
        const std::vector<DisplayableObject*> before = game.Objects();

        game.Press(c.key);

        EXPECT_EQ(game.GetState(), c.to);
        EXPECT_EQ(game.exitCode, c.quits ? 0 : -1);
        EXPECT_EQ(folder.Exists("assets/high_scores.txt"), c.entersScore);
        if (!c.rebuilds) {
            EXPECT_EQ(game.Objects(), before);
        }
        ExpectObjectsOf(game, c.to);
        if (c.from == Playing || c.from == Paused) {
            if (c.to == Paused) {
                EXPECT_TRUE(game.Dashboard()->IsPaused());
            }
            if (c.to == Playing) {
                EXPECT_FALSE(game.Dashboard()->IsPaused());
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
    game.Press(Key::C);
    ASSERT_TRUE(game.NameBox()->IsEditing());

    // Every state key goes to the box while it edits: none changes the state or quits.
    for (int key : {Key::Q, Key::M, Key::H, Key::P, Key::C, Backspace, Backspace, Backspace, Backspace,
                    Backspace, Backspace, Backspace, Backspace, Key::ForCharacter('b'),
                    Key::ForCharacter('e'), Key::ForCharacter('7')}) {
        game.Press(key);
        EXPECT_EQ(game.GetState(), GameOver);
        EXPECT_EQ(game.exitCode, -1);
    }
    // q, m, h, p and c are letters to the box: typed, then mostly erased again.
    EXPECT_STREQ(game.NameBox()->GetText(), "trbe7");

    game.Press(Enter);  // ends the editing only
    EXPECT_EQ(game.GetState(), GameOver);
    EXPECT_FALSE(game.NameBox()->IsEditing());
    EXPECT_FALSE(folder.Exists("assets/high_scores.txt"));
    EXPECT_STREQ(game.GetPlayerName(), "trund");

    game.Press(Enter);  // enters the score and starts a new game
    EXPECT_EQ(game.GetState(), Playing);
    EXPECT_STREQ(game.GetPlayerName(), "trbe7");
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
    game.Press(Key::C);
    game.Press(Key::Z);
    game.Press(Enter);
    EXPECT_STREQ(game.NameBox()->GetText(), "trundz");
    game.Press(Key::M);

    EXPECT_EQ(game.GetState(), Menu);
    EXPECT_FALSE(folder.Exists("assets/high_scores.txt"));
    EXPECT_STREQ(game.GetPlayerName(), "trund");
    game.Press(Enter);
    game.SetScore(5);
    game.ChangeState(GameOver);
    EXPECT_STREQ(game.NameBox()->GetText(), "trund");
    game.Shutdown();
}

TEST(GameStates, HEntersTheOfferedNameEvenWhenNothingWasTyped) {
    WorkFolder folder;
    folder.WriteFile("assets/high_scores.txt", "ann\n500\n");
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.SetPlayerName("bo");
    EnterState(game, GameOver, 90);
    game.Press(Key::H);

    EXPECT_EQ(game.GetState(), HighScores);
    ASSERT_EQ(game.GetObjectCount(), 1);
    // The table shown is read back from the file just written.
    EXPECT_STREQ(game.Board()->GetEntry(0).GetName(), "ann");
    EXPECT_STREQ(game.Board()->GetEntry(1).GetName(), "bo");
    EXPECT_EQ(game.Board()->GetEntry(1).GetScore(), 90);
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
        ASSERT_NE(game.NameBox(), nullptr);
        EXPECT_EQ(game.NameBox()->GetX(), c.beats ? 105 : 30);
        EXPECT_EQ(game.NameBox()->GetY(), c.beats ? 445 : 435);
        EXPECT_EQ(game.NameBox()->width, c.beats ? 240 : 225);
        EXPECT_EQ(game.NameBox()->height, c.beats ? 45 : 40);
        EXPECT_FALSE(game.NameBox()->IsEditing());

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
        GameState state;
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
        GameState state;
        int fill;
    } path[] = {
        {Key::H, HighScores, 0xC0B399}, {Key::M, Menu, 0x8AE2FF}, {Enter, Playing, 0xF5F0DB},
        {Key::P, Paused, 0xF5F0DB},     {Key::M, Menu, 0x8AE2FF},
    };
    game.Render();
    EXPECT_EQ(harness::PixelAt(game, 225, 320), 0x8AE2FFu);
    for (const auto& step : path) {
        game.Press(step.key);
        ASSERT_EQ(game.GetState(), step.state);
        game.Steps(2);
        game.Render();
        EXPECT_EQ(harness::PixelAt(game, 225, 600, game.background), static_cast<uint32_t>(step.fill));
    }
    game.Press(Enter);
    game.SetScore(3);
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
    game.Press(Key::P);
    EXPECT_TRUE(game.redrawPending) << "pausing changes the window";
    game.Render();
    EXPECT_GT(harness::CountColour(game, MyProjectMain::TextColour, 100, 300, 300, 330), 20);
    EXPECT_FALSE(game.redrawPending) << "a paused window stays as it is until something changes";
    EXPECT_TRUE(game.wholeRedraw);
    game.Press(Key::P);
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
    const int path[] = {Key::H, Key::M, Key::H, Enter, Key::P, Key::M, Enter, Key::P, Key::P};
    for (int round = 0; round < 40; ++round) {
        for (int key : path) {
            game.Press(key);
            ExpectObjectsOf(game, game.GetState());
            game.Steps(1);
        }
        game.SetScore(round);
        game.ChangeState(GameOver);
        ExpectObjectsOf(game, GameOver);
        game.Press(round % 2 == 0 ? Key::H : Key::M);
        ExpectObjectsOf(game, game.GetState());
        if (game.GetState() == HighScores)
            game.Press(Key::M);
    }
    game.Shutdown();
}

TEST(GameStates, EscBacksOutOfEveryStateButNeverThrowsAScoreAway) {
    struct Case {
        GameState from;
        GameState to;
        bool quits;
    };
    const Case cases[] = {
        {Menu, Menu, true},           {Playing, Paused, false}, {Paused, Playing, false},
        {HighScores, Menu, false},    {GameOver, GameOver, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StateName(c.from));
        WorkFolder folder;
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        EnterState(game, c.from);
        game.Press(Key::Escape);
        EXPECT_EQ(game.GetState(), c.to);
        EXPECT_EQ(game.exitCode, c.quits ? 0 : -1);
        EXPECT_FALSE(folder.Exists("assets/high_scores.txt")) << "Esc never enters a score";
        if (c.to == Paused || c.to == Playing) {
            EXPECT_EQ(game.Dashboard()->IsPaused(), c.to == Paused);
        }
        game.Shutdown();
    }
}

TEST(GameStates, EscInTheNameBoxPutsBackTheNameItHadBeforeEditing) {
    WorkFolder folder;
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    EnterState(game, GameOver, 30);
    // A first edit that is kept, then one that is cancelled.
    for (int key : {Key::C, Backspace, Key::Z, Enter, Key::C, Backspace, Backspace, Key::A, Key::Escape})
        game.Press(key);
    EXPECT_EQ(game.GetState(), GameOver);
    EXPECT_FALSE(game.NameBox()->IsEditing());
    EXPECT_STREQ(game.NameBox()->GetText(), "trunz");
    game.Press(Key::Escape);  // not editing: nothing at all
    EXPECT_EQ(game.GetState(), GameOver);
    game.Press(Enter);
    EXPECT_STREQ(game.GetPlayerName(), "trunz");
    game.Shutdown();
}
