// The game's five states as one: the keys between them, each state's objects and background, Esc
// in every state, and the score table released exactly once whatever the path through them.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace gametest;

namespace {

// What the object array of each state must look like.
void ExpectObjectsOf(TestGame& game, GameState state) {
    // Failures below are reported at this helper's lines, so the trace tells which state was being
    // checked.
    SCOPED_TRACE(StateName(state));
    switch (state) {
    case Menu:
        EXPECT_EQ(game.GetObjectCount(), 0);
        // The menu holds its score table without listing it among the engine's objects, so an
        // empty list and a non-null Board() belong together here.
        EXPECT_NE(game.Board(), nullptr);
        EXPECT_EQ(game.NameBox(), nullptr);
        break;
    case Playing:
    case Paused:
        // Pausing keeps the play objects, so both states share one count.
        EXPECT_EQ(game.GetObjectCount(), PebbleCount + MeteorCount + BeeCount + 4);
        EXPECT_NE(game.Board(), nullptr);
        EXPECT_NE(game.Dashboard(), nullptr);
        break;
    case GameOver:
        // Fatal because GetObject(0) is read next. The failure leaves this helper only; the
        // calling test goes on.
        ASSERT_EQ(game.GetObjectCount(), 1);
        EXPECT_EQ(game.GetObject(0), game.NameBox());
        // The table exists at game over but is not in the list, whose single entry is the name
        // box. In HighScores the table itself is that entry.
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
    // Only false is tested directly, by comparing the lists of pointers. Differing pointers are
    // not demanded of a true row, since a new object may land on a freed address; ExpectObjectsOf
    // checks the new set's shape instead.
    bool rebuilds;     // a new object set (otherwise the very same array stays)
    // True for Enter and h at game over; m leaves that state without writing.
    bool entersScore;  // the high-score file is written
};

// Each row is one key pressed in one state. A key that does nothing has equal from and to and
// three false flags; q in the menu or the table also keeps the state but sets quits.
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
        // A fresh folder for each row means a score file found later was written in this row.
        // Declared before the game, it is also destroyed after it.
        WorkFolder folder;
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Steps(3);
        EnterState(game, c.from);
        // Taken after EnterState, which may itself build a new set: for Paused it presses Enter
        // and then p. Only the key under test can then change the list.
        const std::vector<DisplayableObject*> before = game.Objects();

        game.Press(c.key);

        EXPECT_EQ(game.GetState(), c.to);
        // exitCode stays -1 while the game is to go on and becomes 0 on a normal quit.
        EXPECT_EQ(game.exitCode, c.quits ? 0 : -1);
        EXPECT_EQ(folder.Exists("assets/high_scores.txt"), c.entersScore);
        if (!c.rebuilds) {
            EXPECT_EQ(game.Objects(), before);
        }
        ExpectObjectsOf(game, c.to);
        // The dashboard is asked only when play goes on or is paused. After Paused + m there is no
        // play field, so Dashboard() would be null, and neither inner check runs.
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

TEST(GameStates, EachStatePaintsItsFillAndItsPicture) {
    // Small one-colour pictures stand for the real ones: the picture's corner shows its colour,
    // the rest of the background keeps the state's fill.
    struct Case {
        GameState state;
        const char* picture;
        int fill;
        const char* scores;
        // The final score handed to EnterState, which uses it for GameOver alone.
        int score;
    };
    // The two GameOver rows differ only in score: against the stored 99, 12 gets the plain picture
    // and 100 the new-high-score one.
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
        // The files must exist before the start, because EnterState does nothing for Menu and its
        // background is already painted by then.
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
        // Walks the list in the order used for writing, adding the same step: bg-game-over.jpg is
        // third, so its colour is 0x100000 + 2 * 0x000101 = 0x100202.
        uint32_t expected = 0x100000;
        for (const char* name : all) {
            if (std::strcmp(name, c.picture) == 0)
                break;
            expected += 0x000101;
        }
        EXPECT_EQ(harness::PixelAt(game, 0, 0, game.background), expected);
        // The pictures are 40 by 30, so (39, 29) is their last pixel and (40, 0) the first one to
        // the right. Reading game.background needs no Render and keeps drawn objects out of the
        // way.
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
    // The keys are pressed in one running game, so each entry starts from the state before it. The
    // walk begins and ends in the menu.
    const struct {
        int key;
        GameState state;
        int fill;
    } path[] = {
        {Key::H, HighScores, 0xC0B399}, {Key::M, Menu, 0x8AE2FF}, {Enter, Playing, 0xF5F0DB},
        {Key::P, Paused, 0xF5F0DB},     {Key::M, Menu, 0x8AE2FF},
    };
    // Checks the window itself before any key; the loop below reads the background instead.
    game.Render();
    EXPECT_EQ(harness::PixelAt(game, 225, 320), 0x8AE2FFu);
    for (const auto& step : path) {
        game.Press(step.key);
        ASSERT_EQ(game.GetState(), step.state);
        game.Steps(2);
        game.Render();
        EXPECT_EQ(harness::PixelAt(game, 225, 600, game.background), static_cast<uint32_t>(step.fill));
    }
    // From the menu, Enter starts a new game. Losing has no key, so the score is set and the state
    // changed directly.
    game.Press(Enter);
    game.SetScore(3);
    game.ChangeState(GameOver);
    game.Render();
    EXPECT_EQ(harness::PixelAt(game, 225, 600), 0xC0B399u);
    game.Shutdown();
}

TEST(GameStates, ScoreTableIsReleasedExactlyOnceOnEveryPathThroughTheStates) {
    // Run under the sanitizer build, a table freed twice or never shows as a failure there;
    // here each state must hold its table where it belongs.
    WorkFolder folder;
    folder.WriteFile("assets/high_scores.txt", "ann 5\n");
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    // From the menu this goes to the table, menu, table, play, pause, menu, play, pause and back
    // to play, so the table is left both for the menu and for a game.
    const int path[] = {Key::H, Key::M, Key::H, Enter, Key::P, Key::M, Enter, Key::P, Key::P};
    for (int round = 0; round < 40; ++round) {
        for (int key : path) {
            game.Press(key);
            // Checked before the step, so the objects are seen just as the key left them.
            ExpectObjectsOf(game, game.GetState());
            game.Steps(1);
        }
        // The round number is the score: rounds 0 to 4 stay below the stored 5, and rounds 6 to 39
        // beat it.
        game.SetScore(round);
        game.ChangeState(GameOver);
        ExpectObjectsOf(game, GameOver);
        // Even rounds leave by h, which enters the score and shows the table; odd rounds leave by
        // m, which drops it.
        game.Press(round % 2 == 0 ? Key::H : Key::M);
        ExpectObjectsOf(game, game.GetState());
        // Brings even rounds back to the menu, where the next round's key path has to begin.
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
    // Esc toggles between play and pause, leads from the table to the menu and quits only from the
    // menu. At game over it does nothing, so the score waiting there is kept.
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
        // Holds for every row, and matters most for GameOver, where EnterState has left a score of
        // 42 waiting.
        EXPECT_FALSE(folder.Exists("assets/high_scores.txt")) << "Esc never enters a score";
        // The other end states have no dashboard to ask.
        if (c.to == Paused || c.to == Playing) {
            EXPECT_EQ(game.Dashboard()->IsPaused(), c.to == Paused);
        }
        game.Shutdown();
    }
}
