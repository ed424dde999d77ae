// Game over through the GameOverScreen class: its keys, the name box and its editing, its texts and a
// new best, its sounds, and the score entered into the table with its replay.
#include "ScreenTestSupport.h"
#include "game/screens/GameOverScreen.h"
#include "tests/game/ReplayTestSupport.h"
#include "tests/game/SoundTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace screentest;
using namespace replaytest;
using namespace soundtest;
namespace fs = std::filesystem;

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

TEST(IdleDrawing, TheGameOverScreenDrawsOnlyWhenTheNameBoxChanges) {
    WorkFolder folder;
    folder.CopyAllAssets();
    CountingGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    // c starts editing, z types, / is ignored, Backspace deletes "trundz" one letter at a time,
    // and the last Backspace finds the box empty.
    const std::vector<int> keys = {Key::C, Key::Z, SDLK_SLASH, Backspace, Backspace, Backspace,
                                   Backspace, Backspace, Backspace, Backspace};
    const std::vector<int> drawn = {1, 1, 0, 1, 1, 1, 1, 1, 1, 0};
    std::vector<int> drawsAt;  // the count 49 passes after each key, and before the first
    game.script = [&](ScriptedGame& g, int pass) {
        if (pass == 1) {
            g.SetScore(5);
            g.ChangeState(GameOver);
        }
        if (pass >= 100 && pass % 50 == 0)
            drawsAt.push_back(game.draws);
        if (pass >= 100 && pass % 50 == 1) {
            const size_t index = static_cast<size_t>((pass - 101) / 50);
            if (index < keys.size())
                PushTap(keys[index]);
            else
                g.exitCode = 0;
        }
    };
    game.RunScript();
    ASSERT_EQ(drawsAt.size(), keys.size() + 1);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(drawsAt[i + 1] - drawsAt[i], drawn[i]) << "key " << i;
    EXPECT_STREQ(game.NameBox()->GetText(), "");
    game.Shutdown();
}

// A score that pushes the last entry out of a full table: its replay goes, and so does that of an
// entry no longer in the table; the others stay and the new game's is kept. A replay that cannot
// be written is only reported: the score is in the file all the same.
TEST(Replays, EnteringAScoreKeepsItsReplayAndRemovesThoseOfEntriesThatFellOut) {
    WorkFolder folder;
    folder.CopyAllAssets();
    std::string table;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i)
        table += "r" + std::to_string(i + 1) + "\n" + std::to_string(100000 - 1000 * i) + "\n";
    table = table.substr(0, table.rfind("91000\n")) + "0\n";  // the last entry: r10 with 0
    folder.WriteFile("assets/high_scores.txt", table);
    for (int i = 0; i < 9; ++i)
        KeepMadeUpReplay("r" + std::to_string(i + 1), 100000 - 1000 * i, 20u + i);
    KeepMadeUpReplay("r10", 0, 30u);
    KeepMadeUpReplay("gone", 5, 31u);
    ASSERT_EQ(KeptReplays().size(), 11u);

    TestGame game(3u);
    ASSERT_EQ(game.StartHeadless(), 0);
    game.ChangeState(Playing);
    for (int i = 0; i < 100000 && game.GetState() == Playing; ++i)
        game.StepOnce();
    ASSERT_EQ(game.GetState(), GameOver);
    const int score = game.GetScore();
    ASSERT_GE(score, 0);
    game.Press(Key::H);
    ASSERT_EQ(game.GetState(), HighScores);

    const std::vector<std::string> kept = KeptReplays();
    ASSERT_EQ(kept.size(), 10u);
    for (int i = 0; i < 9; ++i) {
        const std::string start = "r" + std::to_string(i + 1) + "-" + std::to_string(100000 - 1000 * i) + "-";
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [&](const std::string& n) { return n.rfind(start, 0) == 0; }), 1)
            << start;
    }
    const std::string own = "trund-" + std::to_string(score) + "-";
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [&](const std::string& n) { return n.rfind(own, 0) == 0; }), 1);
    for (int row = 0; row < LeaderBoard::EntryCount; ++row)
        EXPECT_TRUE(game.Board()->HasReplay(row)) << row;

    // The replays folder is taken by a file: the next game's replay cannot be kept.
    fs::remove_all(ReplaysFolder);
    folder.WriteFile(ReplaysFolder, "not a folder");
    folder.WriteFile("assets/high_scores.txt", "ann\n1\n");
    game.Press(Enter);
    for (int i = 0; i < 100000 && game.GetState() == Playing; ++i)
        game.StepOnce();
    ASSERT_EQ(game.GetState(), GameOver);
    const int second = game.GetScore();
    testing::internal::CaptureStdout();
    game.Press(Key::H);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("No replay kept in \"assets/replays\": "), std::string::npos) << said;
    EXPECT_NE(folder.ReadFile("assets/high_scores.txt").find("trund\n" + std::to_string(second) + "\n"),
              std::string::npos);
    EXPECT_EQ(folder.ReadFile(ReplaysFolder), "not a folder");
    game.Shutdown();
}

// A game ends with a sting or a fall; the game-over screen follows 600 ms of game time later
// with the fanfare for a new best or the plain end, unless the player has left it by then.
TEST(GameSound, AGameEndsWithStingOrFallThenTheFanfareOrThePlainEnd) {
    enum class Loss { Fall, Sting };
    struct Case {
        const char* name;
        const char* scores;  // the score file before the game; null: none
        Loss loss;
        int leaveAt;         // game clock at which m leaves the game-over screen; -1: stays
        std::vector<Heard> expected;
    };
    const Case cases[] = {
        {"a fall with the best beaten", nullptr, Loss::Fall, -1,
         {{10, "fall"}, {10, "music off"}, {610, "new-best"}}},
        {"a fall below the best", "ann\n900\n", Loss::Fall, -1,
         {{10, "fall"}, {10, "music off"}, {610, "game-over"}}},
        {"a sting with the best beaten", nullptr, Loss::Sting, -1,
         {{10, "sting"}, {10, "music off"}, {610, "new-best"}}},
        {"a sting below the best", "ann\n900\n", Loss::Sting, -1,
         {{10, "sting"}, {10, "music off"}, {610, "game-over"}}},
        {"leaving before the end sound", nullptr, Loss::Fall, 300,
         {{10, "fall"}, {10, "music off"}, {300, "music-calm"}, {300, "click"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        if (c.scores != nullptr)
            folder.WriteFile("assets/high_scores.txt", c.scores);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        const auto log = Listen(game);
        game.Press(Enter);  // at game clock 0: the hero stands on its pebble until 50
        const size_t mark = log->heard.size();
        if (c.loss == Loss::Fall) {
            game.Hero()->MoveTo(game.Hero()->GetX(), game.screenHeight + 60);
        } else {
            // A bee flies in from the right edge at the height of the hero's body.
            game.Hero()->MoveTo(game.screenWidth - 50, 300);
            game.Bee(0)->Activate(SDL_Rect{0, 370, 0, 0});
        }
        game.StepOnce();
        ASSERT_EQ(game.GetState(), GameOver);
        for (int i = 0; i < 100; ++i) {
            if (game.GetClock() == c.leaveAt)
                game.Press(Key::M);
            game.StepOnce();
        }
        EXPECT_EQ(Since(*log, mark), c.expected);
        game.Shutdown();
    }
}

// Each character typed into the name box ticks (s too, which types there); Backspace, a full box
// and Enter ending the editing do not; the score's entry pops when it gets in and is written.
TEST(GameSound, TypingTicksPerCharacterAndASavedScorePops) {
    struct Case {
        const char* name;
        std::string scores;  // the score file before; "" : none
        bool tempBlocked;    // the score file cannot be written
        bool saved;
    };
    std::string tenBest;
    for (int i = 0; i < 10; ++i)
        tenBest += "best\n" + std::to_string(1000 + i) + "\n";
    const Case cases[] = {
        {"a score that gets in", "", false, true},
        {"a score below the ten best", tenBest, false, false},
        {"a score that gets in but cannot be written", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        if (!c.scores.empty())
            folder.WriteFile("assets/high_scores.txt", c.scores);
        if (c.tempBlocked)  // a folder where the file should be: it can be neither read nor written
            std::filesystem::create_directory(folder.Path() + "/" + WorkFolder::ScoreFile);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        const auto log = Listen(game);
        game.Press(Enter);
        game.SetScore(42);
        game.ChangeState(GameOver);
        const size_t mark = log->heard.size();

        game.Press(Key::C);  // editing starts: no state change, no click
        for (char typed : std::string("ks7"))
            game.Press(Key::ForCharacter(typed));
        EXPECT_FALSE(game.Choices().IsMuted()) << "s is a letter while the box edits";
        game.Press(Backspace);
        std::vector<Heard> expected(3, Heard{0, "type-tick"});
        // "trundks" is left: twelve more characters fill the box's nineteen, a thirteenth is refused.
        for (int i = 0; i < 13; ++i)
            game.Press(Key::ForCharacter('a'));
        expected.insert(expected.end(), 12, Heard{0, "type-tick"});
        ASSERT_EQ(std::string(game.NameBox()->GetText()).size(), 19u);
        game.Press(Enter);  // ends the editing
        game.Press(Enter);  // enters the score and plays again
        if (c.saved)
            expected.push_back({0, "saved"});
        expected.push_back({0, "music-play"});
        expected.push_back({0, "click"});
        EXPECT_EQ(Since(*log, mark), expected);
        game.Shutdown();
    }
}
