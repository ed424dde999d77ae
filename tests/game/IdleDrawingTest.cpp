// A game at rest: a pass draws only when something changed, and the loop waits for the next step.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gametest;

namespace {

// Taps the keys one per pass, from pass `start` on.
void TapFrom(int pass, int start, const std::vector<int>& keys) {
    // Called on each pass, this taps nothing before `start` or after the last key. With start 55
    // and four keys it taps on passes 55 to 58.
    const int index = pass - start;
    if (index >= 0 && index < static_cast<int>(keys.size()))
        PushTap(keys[static_cast<size_t>(index)]);
}

}  // namespace

TEST(IdleDrawing, StaticScreensDrawNothingUntilAKeyChangesThem) {
    struct Case {
        const char* name;
        std::vector<int> toState;    // keys from the menu, one per pass
        GameState state;
        std::vector<int> quietKeys;  // keys that change nothing on that screen
        int changingKey;             // a key that changes what the screen shows
    };
    const Case cases[] = {
        {"menu", {}, Menu, {Key::ForCharacter('x'), Key::C, Key::P, Left}, Key::H},
        {"high scores", {Key::H}, HighScores, {Key::C, Key::P, Key::H, Left}, Key::M},
        {"paused", {Enter, Key::P}, Paused, {Key::C, Key::H, Space, Enter}, Key::P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.CopyAllAssets();
        CountingGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        // Five passes beyond the last tap let the screen settle: the paused case taps on passes 0
        // and 1 and is first read on pass 7.
        const int settled = static_cast<int>(c.toState.size()) + 5;
        // No case expects GameOver or a count of -1, so a run that stops before the settled pass
        // fails the checks below.
        GameState settledState = GameOver;
        int drawsWhenSettled = -1, drawsAfterQuiet = -1, drawsAfterChange = -1;
        game.script = [&](ScriptedGame& g, int pass) {
            TapFrom(pass, 0, c.toState);
            if (pass == settled) {
                settledState = g.GetState();
                drawsWhenSettled = game.draws;
            }
            TapFrom(pass, settled + 50, c.quietKeys);
            // The quiet keys went in from settled + 50, one per pass, so their effect would show
            // in this count. It is read before the changing key is pushed, which keeps that key's
            // draw out of it.
            if (pass == settled + 100) {
                drawsAfterQuiet = game.draws;
                PushTap(c.changingKey);
            }
            if (pass == settled + 101) {
                drawsAfterChange = game.draws;
                g.exitCode = 0;
            }
        };
        game.RunScript();
        EXPECT_EQ(settledState, c.state);
        EXPECT_GE(drawsWhenSettled, 1) << "the screen was drawn";
        EXPECT_EQ(drawsAfterQuiet, drawsWhenSettled) << "100 steps and keys that change nothing draw nothing";
        EXPECT_EQ(drawsAfterChange, drawsAfterQuiet + 1) << "a key that changes the screen draws it once";
        game.Shutdown();
    }
}

TEST(IdleDrawing, PlayDrawsOncePerStepAndWaitsForTheNextWhileAPausedGameWaitsForKeys) {
    WorkFolder folder;
    folder.CopyAllAssets();
    CountingGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    int drawsAtPlay = -1, drawsAfterPlay = -1;
    game.script = [&](ScriptedGame& g, int pass) {
        if (pass == 0)
            PushTap(Enter);
        if (pass == 10)
            drawsAtPlay = game.draws;
        // The count is taken before P is pushed, so passes 10 to 60 are all play and must differ
        // by exactly 50 draws.
        if (pass == 60) {
            drawsAfterPlay = game.draws;
            PushTap(Key::P);
        }
        if (pass == 80)
            PushTap(Key::P);
        if (pass == 90)
            g.exitCode = 0;
    };
    game.RunScript();
    EXPECT_EQ(drawsAfterPlay - drawsAtPlay, 50) << "one drawing pass per step of play";

    // Each recorded wait is judged by the state it was made in. Waits in other states, such as the
    // menu before Enter works, are passed over.
    int played = 0, paused = 0;
    for (const auto& wait : game.waits) {
        if (wait.state == Playing) {
            ++played;
            EXPECT_GT(wait.dueTick, 0) << "in play the loop waits for the next step";
        } else if (wait.state == Paused) {
            ++paused;
            EXPECT_EQ(wait.dueTick, PassWaiter::NoStepDue) << "paused, only a key can bring work";
        }
    }
    // These minimums keep the loop above from passing on an empty list. Play covers about passes 1
    // to 60 and 80 to 90, the pause about 60 to 80, so both limits leave some slack.
    EXPECT_GE(played, 60);
    EXPECT_GE(paused, 15);
    game.Shutdown();
}
