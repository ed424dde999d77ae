// The pad's hints over the menu's key panel: shown once the pad gave the game something, gone after a key press, and nothing for a button without a meaning.
#include "tests/game/ScriptedSteps.h"
#include "engine/video/FrameChecksum.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace gametest;

// The menu shows the pad's buttons once the pad gave the game something, the keys again after a
// key press: the frame with the keys is the one shown before the pad was used, pixel for pixel.
// A control that means nothing to the game (a button no action has) changes nothing.
TEST(PadHints, ShownOnceThePadIsUsedAndGoneAfterAKeyPress) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(5u);
    ASSERT_EQ(game.StartHeadless(), 0);
    uint64_t keys = 0;
    uint64_t pad = 0;
    Steps s;
    s.Add("the keys' frame", [&keys](ScriptedGame& g) {
        keys = FrameChecksum::Of(g);
        return true;
    });
    s.Add("a button without a meaning", [](ScriptedGame&) {
        PushPadTap(31);
        return true;
    });
    s.Expect("no hints for it", [&keys](ScriptedGame& g) { return !g.IsPadInHand() && FrameChecksum::Of(g) == keys; });
    s.Hat(SDL_HAT_DOWN);  // nothing to choose in the menu, but the pad is in hand
    s.Add("the pad's frame", [&pad, &keys](ScriptedGame& g) {
        pad = FrameChecksum::Of(g);
        EXPECT_TRUE(g.IsPadInHand());
        EXPECT_NE(pad, keys);
        return true;
    });
    s.Key(Key::Left);  // nothing in the menu either
    s.Expect("the keys again", [&keys](ScriptedGame& g) { return !g.IsPadInHand() && FrameChecksum::Of(g) == keys; });
    s.Key(Key::Q);
    s.Run(game);
    EXPECT_TRUE(s.Finished()) << "stopped at: " << s.Current();
    game.Shutdown();
}
