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
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PlayObjectCount = 2 + 6 + 25 + 2 + 1 + 1;

// A play field's worth of objects with their real pictures, in drawing order, lent to the engine.
std::vector<std::unique_ptr<DisplayableObject>> BuildPlaySet(BaseEngine& engine) {
    std::vector<std::unique_ptr<DisplayableObject>> set;
    set.push_back(std::make_unique<ScrollingBgObject>(&engine));
    set.push_back(std::make_unique<ScrollingBgObject>(&engine));
    set.back()->MoveTo(0, -640);
    for (int i = 0; i < 6; ++i)
        set.push_back(std::make_unique<MeteorObject>(&engine, 60 * i, 400 - 200 * i));
    for (int i = 0; i < 25; ++i)
        set.push_back(std::make_unique<PebbleObject>(&engine, (i * 97) % 361, 600 - 60 * i));
    for (int i = 0; i < 2; ++i)
        set.push_back(std::make_unique<ObstacleObject>(&engine, 100, 100));
    set.push_back(std::make_unique<HeroObject>(&engine, 150, 512));
    set.push_back(std::make_unique<InGameDashboard>(&engine, 0, 1));
    std::vector<DisplayableObject*> lent;
    for (const auto& object : set)
        lent.push_back(object.get());
    engine.SetObjects(lent);
    return set;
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
        auto set = BuildPlaySet(engine);
        ASSERT_EQ(engine.GetObjectCount(), PlayObjectCount);
        // Wake a bee and slide a pebble so that every kind of object draws something.
        static_cast<ObstacleObject*>(set[33].get())->Activate(SDL_Rect{0, 300, 0, 0});
        static_cast<PebbleObject*>(set[8].get())->StartSliding();
        engine.AdvanceObjects(10 * round);
        engine.wholeRedraw = true;
        engine.redrawPending = true;
        engine.Render();
        if (round == 1)
            blankAfterFirstDraw = stage.Count(objtest::Stage::Blank);
        engine.DestroyObjects();
        EXPECT_EQ(engine.GetObjectCount(), 0);
        set.clear();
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
