// Bees on a real engine: activation, the crossing and its turns, the weave and drawing (boxes: ObjectBoxesTest).
#include "objects/ObstacleObject.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// Drives one bee by hand on an engine whose clock the tests set themselves, and checks where it is
// after steps of 10 ms. Activate starts a crossing at the clock's present value, and Step moves
// the clock on before it calls Advance, so the first position seen after an activation at 1000 is
// that of 1010. Sideways the bee follows a PathMotion between 425 and 0, while its row changes by
// WeaveStep of the clock and by ShiftDown. The stage is declared before the bee, so the bee is
// destroyed while its engine still exists.
class BeeTest : public ::testing::Test {
protected:
    void Build() { bee = std::make_unique<ObstacleObject>(&stage.engine, 100, 100); }
    void Step() {
        stage.engine.clock += 10;
        bee->Advance(stage.engine.clock);
    }

    objtest::Stage stage;
    std::unique_ptr<ObstacleObject> bee;
};

TEST_F(BeeTest, StartsInactiveAndDoesNothingUntilActivated) {
    objtest::WritePicture("assets/bee.png", 25, 25, 0xFFCC00, 0x000001);
    Build();
    EXPECT_FALSE(bee->IsActive());
    // Cleared after building, so that a request seen below can come from the 20 steps and from
    // nothing earlier.
    stage.engine.redrawPending = false;
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(bee->GetX(), 100);
    EXPECT_EQ(bee->GetY(), 100);
    EXPECT_FALSE(stage.engine.redrawPending);
    bee->Draw();
    // 450 * 640 is the whole window, so a full count of Blank means that Draw changed no pixel.
    EXPECT_EQ(stage.Count(objtest::Stage::Blank), 450 * 640);
    EXPECT_EQ(bee->drawnWidth, 0) << "an inactive bee records no drawn area";
}

TEST_F(BeeTest, ActivateUsesOnlyTheRowOfTheRectangle) {
    Build();
    stage.engine.clock = 2000;
    bee->Activate(SDL_Rect{7, 300, 99, 99});
    EXPECT_TRUE(bee->IsActive());
    // The bee flies 40 px above the top of the rectangle: 300 - 40 = 260. The x of 7 and the sizes
    // of 99 leave no trace in the path.
    EXPECT_EQ(bee->GetY(), 260);
    EXPECT_EQ(bee->GetX(), 425) << "at the start of its path at once, not where it waited";
    const PathMotion& path = bee->GetPath();
    EXPECT_EQ(path.fromX, 425);
    EXPECT_EQ(path.fromY, 260);
    EXPECT_EQ(path.toX, 0);
    EXPECT_EQ(path.toY, 260);
    EXPECT_EQ(path.startTime, 2000);
    // A crossing lasts 3000 ms from the clock at activation: 2000 + 3000 = 5000.
    EXPECT_EQ(path.endTime, 5000);
    EXPECT_EQ(path.currentX, 425);

    // A bee that is already active takes the new row as well: -20 - 40 = -60, above the window.
    bee->Activate(SDL_Rect{0, -20, 0, 0});
    EXPECT_EQ(bee->GetY(), -60) << "the row is a signed value";
}

TEST_F(BeeTest, CrossesTheWindowAndTurnsAtEachEnd) {
    Build();
    stage.engine.clock = 1000;
    bee->Activate(SDL_Rect{0, 300, 0, 0});
    // Worked from 425 px in 3000 ms, with the distance truncated toward zero. At 2500, 425 * 1500
    // / 3000 = 212.5 becomes 212, and 425 - 212 = 213. At 4000 the bee is on 0 and turns, and 10
    // ms later it has gone 1 px back. New entries need multiples of 10, since the loop sees no
    // other times.
    const std::map<int, int> expected = {{1010, 424}, {2500, 213}, {4000, 0}, {4010, 1}, {7000, 425}, {7010, 424}};
    int found = 0;
    while (stage.engine.clock < 7050) {
        Step();
        ASSERT_GE(bee->GetX(), 0);
        ASSERT_LE(bee->GetX(), 425);
        const auto it = expected.find(stage.engine.clock);
        if (it != expected.end()) {
            EXPECT_EQ(bee->GetX(), it->second) << "at " << it->first;
            ++found;
        }
    }
    // Without this count, an expected time the clock does not land on would be passed over in
    // silence.
    EXPECT_EQ(found, static_cast<int>(expected.size()));
}

TEST_F(BeeTest, DeactivateThenActivateRestartsFromTheRightEdge) {
    Build();
    stage.engine.clock = 1000;
    bee->Activate(SDL_Rect{0, 300, 0, 0});
    for (int i = 0; i < 120; ++i)
        Step();
    bee->Deactivate();
    EXPECT_FALSE(bee->IsActive());
    const int x = bee->GetX();
    const int y = bee->GetY();
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(bee->GetX(), x);
    EXPECT_EQ(bee->GetY(), y);

    bee->Activate(SDL_Rect{0, 500, 0, 0});
    // The clock is at 2300 by now. The old crossing is not resumed: the new one begins here, so
    // the step to 2310 gives 425 - 1.
    EXPECT_EQ(bee->GetPath().startTime, stage.engine.clock);
    Step();
    EXPECT_EQ(bee->GetX(), 424);
}

TEST_F(BeeTest, WeaveStepsAreSmallAndStartAtTime30) {
    const std::vector<std::pair<int, int>> known = {{0, 0}, {10, 0}, {20, 0}, {30, 1}};
    for (const auto& [time, step] : known)
        EXPECT_EQ(ObstacleObject::WeaveStep(time), step) << "at " << time;
    for (int time = 0; time < 200000; time += 10) {
        const int step = ObstacleObject::WeaveStep(time);
        ASSERT_TRUE(step >= -1 && step <= 1) << "at " << time;
    }
}

TEST_F(BeeTest, WeaveRoundsInSinglePrecision) {
    // At these times the rounding of the step sits on its edge: single precision, as the game
    // computes it, lands on one side, double precision throughout would land on the other.
    const std::vector<std::pair<int, int>> edges = {
        {360930, 1}, {396430, -1}, {680430, -1}, {735790, 0}, {1386660, -1}};
    for (const auto& [time, step] : edges)
        EXPECT_EQ(ObstacleObject::WeaveStep(time), step) << "at " << time;
}

TEST_F(BeeTest, WeaveMovesDownHoldsMovesUpHolds) {
    Build();
    stage.engine.clock = 0;
    bee->Activate(SDL_Rect{0, 300, 0, 0});
    // Runs of equal steps: (step, length), from the activation at clock 0.
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < 1000; ++i) {
        const int before = bee->GetY();
        Step();
        const int step = bee->GetY() - before;
        ASSERT_TRUE(step >= -1 && step <= 1);
        // The test for an empty list must come first, because back() on an empty vector is
        // undefined.
        if (!runs.empty() && runs.back().first == step)
            ++runs.back().second;
        else
            runs.emplace_back(step, 1);
    }
    ASSERT_GE(runs.size(), 10u);
    EXPECT_EQ(runs[0], std::make_pair(0, 2)) << "steps at 10 and 20 hold; the first move is at 30";
    EXPECT_EQ(runs[1].first, 1);
    int expectedMove = 1;
    // Run 0 is left out because it lasts only 2 steps, and the last run because the end of the
    // 1000 steps may cut it short. In between, odd runs move and even runs hold.
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        const auto& [step, length] = runs[i];
        if (i % 2 == 1) {
            EXPECT_EQ(step, expectedMove) << "run " << i;
            EXPECT_TRUE(length == 24 || length == 25) << "run " << i << " has " << length;
            expectedMove = -expectedMove;
        } else {
            EXPECT_EQ(step, 0) << "run " << i;
            EXPECT_TRUE(length == 6 || length == 7) << "run " << i << " has " << length;
        }
    }
}

TEST_F(BeeTest, ScrollingAddsToTheWeave) {
    Build();
    stage.engine.clock = 0;
    bee->Activate(SDL_Rect{0, 300, 0, 0});
    int weave = 0;
    for (int i = 0; i < 100; ++i) {
        bee->ShiftDown(3);
        Step();
        weave += ObstacleObject::WeaveStep(stage.engine.clock);
    }
    // 100 shifts of 3 px add 300 to the starting row of 260. The sum holds because Advance adds
    // the weave to the present row; taking the row from the path, whose ends both lie at 260,
    // would lose the scrolling.
    EXPECT_EQ(bee->GetY(), 260 + 300 + weave);
}

TEST_F(BeeTest, ActiveBeeDrawsItsPictureAt25By25) {
    // The file is 40 by 40, so a bee drawn at its picture's own size would not pass for 25 by 25.
    objtest::WritePicture("assets/bee.png", 40, 40, 0xFFCC00, 0x000001);
    Build();
    stage.engine.clock = 1000;
    bee->Activate(SDL_Rect{0, 340, 0, 0});
    bee->Draw();
    // Its first frame shows it at the right edge, where its path starts.
    objtest::ExpectPictureAt(stage, 425, 300, 25, 25, 0xFFCC00, 0x000001);
    stage.Clear();
    Step();
    bee->Draw();
    // x is known, 425 - 1, but the row is asked of the bee because the weave may have moved it in
    // this step.
    objtest::ExpectPictureAt(stage, 424, bee->GetY(), 25, 25, 0xFFCC00, 0x000001);
}
