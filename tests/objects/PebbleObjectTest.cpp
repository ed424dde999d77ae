// Pebbles on a real engine: sliding across and back, stopping and the drawn picture (boxes: ObjectBoxesTest).
#include "objects/PebbleObject.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

// Slides a pebble with a clock the tests move by hand, and checks its place, its redraw requests
// and its picture. StartSliding takes its start time from the engine's clock, so the clock is set
// first; Step then adds 10 ms and calls Advance. While sliding, x comes from a PathMotion between
// 0 and 361 and the place the pebble was built at no longer counts. The row belongs to ShiftDown
// alone.
class PebbleTest : public ::testing::Test {
protected:
    void Build(int x, int y) { pebble = std::make_unique<PebbleObject>(&stage.engine, x, y); }
    void Step() {
        stage.engine.clock += 10;
        pebble->Advance(stage.engine.clock);
    }

    objtest::Stage stage;
    std::unique_ptr<PebbleObject> pebble;
};

TEST_F(PebbleTest, SlidesAcrossTurnsAndComesBack) {
    Build(200, 300);
    stage.engine.clock = 1000;
    pebble->StartSliding();
    EXPECT_TRUE(pebble->IsSliding());
    EXPECT_EQ(pebble->GetX(), 200) << "starting to slide does not move the pebble yet";
    EXPECT_EQ(pebble->GetPath().startTime, 1000);
    EXPECT_EQ(pebble->GetPath().endTime, 4000);
    // 361 is 450 - 89, the window's width less the drawn width, so a pebble turns while it is
    // still wholly in view.
    EXPECT_EQ(pebble->GetPath().toX, 361);

    // 3000 ms out and 3000 back. At 5500 the way back has covered 361 * 1500 / 3000 = 180.5, cut
    // to 180, so x is 361 - 180 = 181.
    const std::map<int, int> expected = {{1010, 1}, {2500, 180}, {4000, 361}, {4010, 360},
                                         {5500, 181}, {7000, 0}, {7010, 1}, {10000, 361}};
    int previous = 0;
    int found = 0;
    while (stage.engine.clock < 10050) {
        Step();
        const int x = pebble->GetX();
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 361);
        // The first step is exempt, because it jumps from 200 to the path's own 1. After it, 10 ms
        // are worth about 1.2 px, which truncation shows as 1 or 2.
        if (stage.engine.clock > 1010) {
            EXPECT_LE(std::abs(x - previous), 2) << "at " << stage.engine.clock;
        }
        EXPECT_EQ(pebble->GetY(), 300) << "sliding never changes y";
        previous = x;
        const auto it = expected.find(stage.engine.clock);
        if (it != expected.end()) {
            EXPECT_EQ(x, it->second) << "at " << it->first;
            ++found;
        }
    }
    EXPECT_EQ(found, static_cast<int>(expected.size()));
}

TEST_F(PebbleTest, ScrollingMovesASlidingPebbleDownWithoutDisturbingItsPath) {
    Build(50, 100);
    stage.engine.clock = 0;
    pebble->StartSliding();
    for (int i = 0; i < 150; ++i) {
        pebble->ShiftDown(2);
        Step();
    }
    EXPECT_EQ(pebble->GetY(), 400);
    // 150 steps reach 1500, half a crossing: 361 / 2, truncated. The 50 it was built at plays no
    // part.
    EXPECT_EQ(pebble->GetX(), 180);
}

TEST_F(PebbleTest, StopAndRestart) {
    Build(200, 300);
    stage.engine.clock = 1000;
    pebble->StartSliding();
    for (int i = 0; i < 150; ++i)
        Step();
    ASSERT_EQ(pebble->GetX(), 180);
    pebble->StopSliding();
    EXPECT_FALSE(pebble->IsSliding());
    // These steps take the clock to 3000, where a pebble still sliding would be at 240.
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_EQ(pebble->GetX(), 180) << "a stopped pebble stays where it is";

    pebble->StartSliding();
    EXPECT_EQ(pebble->GetPath().startTime, stage.engine.clock);
    Step();
    EXPECT_EQ(pebble->GetX(), 1) << "a new slide starts again from the left edge";
}

TEST_F(PebbleTest, EveryStepAsksForARedrawSlidingOrNot) {
    Build(120, 300);
    for (bool sliding : {false, true}) {
        if (sliding)
            pebble->StartSliding();
        for (int i = 0; i < 3; ++i) {
            // Cleared before each step, so that one request cannot stand in for the next.
            stage.engine.redrawPending = false;
            Step();
            EXPECT_TRUE(stage.engine.redrawPending);
        }
    }
    EXPECT_EQ(pebble->GetY(), 300);
}

TEST_F(PebbleTest, StillPebbleDoesNotMove) {
    Build(120, 300);
    // 5000 ms, longer than a whole crossing, so a slide begun by mistake would show.
    for (int i = 0; i < 500; ++i)
        Step();
    EXPECT_EQ(pebble->GetX(), 120);
    EXPECT_EQ(pebble->GetY(), 300);
}

TEST_F(PebbleTest, DrawsItsPictureAt89By24) {
    objtest::WritePicture("assets/pebble.png", 120, 40, 0x33AA55, 0xEE1122);
    Build(100, 300);
    pebble->Draw();
    objtest::ExpectPictureAt(stage, 100, 300, 89, 24, 0x33AA55, 0xEE1122);
    EXPECT_EQ(pebble->drawnX, 100);
    EXPECT_EQ(pebble->drawnWidth, 89);
    EXPECT_EQ(pebble->drawnHeight, 24);
}

TEST_F(PebbleTest, WithoutAPictureDrawsNothing) {
    Build(100, 300);
    pebble->Draw();
    EXPECT_EQ(stage.Count(objtest::Stage::Blank), 450 * 640);
}
