// A full set of play objects, built, drawn and destroyed over and over: nothing may stay behind.
#include "objects/HeroObject.h"
#include "objects/InGameDashboard.h"
#include "objects/MeteorObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PebbleObject.h"
#include "objects/ScrollingBgObject.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <string>

namespace {

constexpr int PlayObjectCount = 2 + 6 + 25 + 2 + 1 + 1;

// Hands the engine a play field's worth of objects with their real pictures, in drawing order.
void BuildPlaySet(BaseEngine& engine) {
    auto** objects = new DisplayableObject*[PlayObjectCount + 1];
    int n = 0;
    objects[n++] = new ScrollingBgObject(&engine);
    objects[n] = new ScrollingBgObject(&engine);
    objects[n++]->MoveTo(0, -640);
    for (int i = 0; i < 6; ++i)
        objects[n++] = new MeteorObject(&engine, i, 60 * i, 400 - 200 * i);
    for (int i = 0; i < 25; ++i)
        objects[n++] = new PebbleObject(&engine, i, (i * 97) % 361, 600 - 60 * i);
    for (int i = 0; i < 2; ++i)
        objects[n++] = new ObstacleObject(&engine, 100, 100);
    objects[n++] = new HeroObject(&engine, 150, 512);
    objects[n++] = new InGameDashboard(&engine, 0, 1);
    objects[n] = nullptr;
    engine.objects = objects;
}

}  // namespace

TEST(PlayObjectSet, ThousandBuildsLeaveNoMemoryBehind) {
    objtest::Stage stage;
    stage.folder.CopyAllAssets();
    BaseEngine& engine = stage.engine;
    engine.defaultFont = engine.fonts.GetFont("assets/smileymonster.ttf", 14);

    size_t inUseAfterRound100 = 0;
    int blankAfterFirstDraw = -1;
    testing::internal::CaptureStdout();
    for (int round = 1; round <= 1000; ++round) {
        BuildPlaySet(engine);
        // Wake a bee and slide a pebble so that every kind of object draws something.
        static_cast<ObstacleObject*>(engine.objects[33])->Activate(SDL_Rect{0, 300, 0, 0});
        static_cast<PebbleObject*>(engine.objects[8])->StartSliding();
        engine.AdvanceObjects(10 * round);
        engine.wholeRedraw = true;
        engine.redrawPending = true;
        engine.Render();
        if (round == 1)
            blankAfterFirstDraw = stage.Count(objtest::Stage::Blank);
        engine.DestroyObjects();
        EXPECT_EQ(engine.objects, nullptr);
        if (round == 100)
            inUseAfterRound100 = mallinfo2().uordblks;
    }
    const size_t inUseAfterRound1000 = mallinfo2().uordblks;
    std::fflush(stdout);
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(blankAfterFirstDraw, 0) << "the sky covers the window";
    std::string expected;
    for (int i = 0; i < 6000; ++i)
        expected += "Meteor Object Loaded \n";
    EXPECT_EQ(console, expected) << "one line per meteor built, nothing else";
    // Pictures dwarf this slack: one lost pebble picture per round would leave megabytes behind.
    const size_t slack = 16 * 1024;
    EXPECT_LE(inUseAfterRound1000, inUseAfterRound100 + slack);
    EXPECT_GE(inUseAfterRound1000 + slack, inUseAfterRound100);
}
