// The hero on a real engine: jump curves, the stand, the super jump, steering, wrap-around, death, drawing.
#include "objects/HeroObject.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Steps a hero through 10 ms ticks of a clock the test owns and compares position, speed, motion
// and drawn area with exact numbers. The fixture holds one engine and one hero at a time; jump
// tests build the hero, set the clock, land it, stand out the 50 ms and then count steps from the
// start of the jump. Keys are written straight into the engine's key table and stay held until
// released. Rounds of a case table share the engine, so each builds a new hero and sets the clock
// again.
constexpr int MovingColour = 0x2040F0;
constexpr int MovingCorner = 0x00FF00;
constexpr int IdleColour = 0xF04020;
constexpr int IdleCorner = 0x0000FF;

// Steps count from 0, the step in which the jump begins. The speed drops by 1 after step 0 and
// then every five steps, so the last rising step is 5 * (firstSpeed - 1): 5 * 8 = 40 and 5 * 29 =
// 145. Nine steps at speed 0 follow before the fall begins.
struct JumpCase {
    const char* name;
    bool super;
    int firstSpeed;
    int lastRisingStep;
    int firstFallingStep;
    // Sum of the rising speeds: 9 + 5 * (8 + 7 + ... + 1) = 189, and 30 + 5 * (29 + 28 + ... + 1)
    // = 2205.
    int heightGained;
};

}  // namespace

class HeroTest : public ::testing::Test {
protected:
    // `y` is the row the hero is placed above, not its own y: it starts 155 px higher, so 512
    // gives 357 and 455 gives 300.
    void Build(int x, int y) { hero = std::make_unique<HeroObject>(&stage.engine, x, y); }
    // One step of play: the clock moves on by 10 ms and the hero is advanced with it.
    void Step() {
        // The clock moves first, so that the engine's GetClock and the time handed to Advance
        // agree within the step.
        stage.engine.clock += 10;
        hero->Advance(stage.engine.clock);
    }
    // One step, returning how far the hero rose in it (negative when it fell).
    int Rise() {
        const int before = hero->GetY();
        Step();
        return before - hero->GetY();
    }
    // Lands at the present clock and stands the 50 ms out; the next Step begins a jump.
    void LandAndStand() {
        // Landing at time T, the five steps run at T + 10 to T + 50 and are all spent standing;
        // the step at T + 60 is step 0 of the jump.
        hero->LandOn();
        for (int i = 0; i < 5; ++i)
            Step();
    }
    void SetKey(int key, bool held) {
        if (held)
            stage.Press(key);
        else
            stage.Release(key);
    }

    objtest::Stage stage;
    // Declared after the stage, so it is destroyed first, while the engine it was given is still
    // running.
    std::unique_ptr<HeroObject> hero;
};

TEST_F(HeroTest, JumpCurves) {
    const JumpCase cases[] = {
        {"normal jump", false, 9, 40, 50, 189},
        {"super jump", true, 30, 145, 155, 2205},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 3000 puts the hero at y 2845, so even the super jump's 2205 px end at 640 and the
        // whole curve stays at positive y.
        Build(100, 3000);
        hero->SetSuperJumpAvailable(c.super);
        SetKey(Key::Space, c.super);
        stage.engine.clock = 1000;
        LandAndStand();

        std::vector<int> speed;
        std::vector<HeroMotion> motion;
        for (int k = 0; k <= c.firstFallingStep + 10; ++k) {
            speed.push_back(Rise());
            motion.push_back(hero->GetMotion());
        }
        EXPECT_EQ(hero->IsSuperJumpArmed(), c.super);
        EXPECT_EQ(speed[0], c.firstSpeed);
        EXPECT_EQ(speed[1], c.firstSpeed - 1);
        EXPECT_EQ(speed[5], c.firstSpeed - 1);
        EXPECT_EQ(speed[6], c.firstSpeed - 2);
        EXPECT_EQ(speed[10], c.firstSpeed - 2);
        EXPECT_EQ(speed[11], c.firstSpeed - 3);
        for (int k = 0; k <= c.lastRisingStep; ++k) {
            EXPECT_GT(speed[k], 0) << "step " << k;
            EXPECT_EQ(motion[k], HeroMotion::Rising) << "step " << k;
        }
        // Speed 0 alone does not end the rise: steps 41 to 49 of the normal jump stand still in
        // the air, and the motion changes only with the first step down.
        for (int k = c.lastRisingStep + 1; k < c.firstFallingStep; ++k) {
            EXPECT_EQ(speed[k], 0) << "step " << k;
            EXPECT_EQ(motion[k], HeroMotion::Rising) << "top of the jump stays Rising, step " << k;
        }
        EXPECT_EQ(speed[c.firstFallingStep], -1);
        EXPECT_EQ(motion[c.firstFallingStep], HeroMotion::Falling);
        EXPECT_EQ(speed[c.firstFallingStep + 4], -1);
        EXPECT_EQ(speed[c.firstFallingStep + 5], -2);
        EXPECT_EQ(speed[c.firstFallingStep + 10], -3) << "the fall keeps speeding up";
        EXPECT_EQ(std::accumulate(speed.begin(), speed.begin() + c.lastRisingStep + 1, 0), c.heightGained);
    }
}

// The stand freezes everything: position, sideways speed (no coasting either) and redraw requests.
// The Left key held meanwhile would change the carried speed if it were read, and it is released
// before the jump so that only that speed moves the hero.
TEST_F(HeroTest, StandsFrozenAfterALandingThenJumps) {
    Build(100, 512);
    stage.engine.clock = 1000;
    LandAndStand();
    // Pick up some sideways speed in the air, then land with it.
    stage.Press(Key::Right);
    for (int i = 0; i < 20; ++i)
        Step();
    stage.Release(Key::Right);
    const float carried = hero->GetHorizontalSpeed();
    ASSERT_GT(carried, 1.0f);

    hero->LandOn();
    EXPECT_EQ(hero->GetLandTime(), stage.engine.clock);
    const int x = hero->GetX();
    const int y = hero->GetY();
    stage.Press(Key::Left);  // held through the stand: must not be read
    for (int i = 1; i <= 5; ++i) {
        stage.engine.redrawPending = false;
        Step();
        EXPECT_EQ(hero->GetMotion(), HeroMotion::Standing) << "stand step " << i;
        EXPECT_EQ(hero->GetX(), x);
        EXPECT_EQ(hero->GetY(), y);
        EXPECT_EQ(hero->GetHorizontalSpeed(), carried);
        EXPECT_FALSE(stage.engine.redrawPending);
    }
    stage.Release(Key::Left);
    stage.engine.redrawPending = false;
    EXPECT_EQ(Rise(), 9);
    EXPECT_EQ(hero->GetMotion(), HeroMotion::Rising);
    EXPECT_EQ(hero->GetJumpStartTime(), stage.engine.clock);
    EXPECT_EQ(hero->GetLandTime(), 0);
    EXPECT_GT(hero->GetX(), x) << "the speed kept over the stand carries into the jump";
    EXPECT_TRUE(stage.engine.redrawPending);
}

// The land time also reads 0 when there is no landing, so the time alone cannot tell a landing at
// clock 0 from none. IsLandingPending makes the difference, and the jump starts at 60 as after any
// other landing.
TEST_F(HeroTest, LandingAtClockZeroIsNotLost) {
    // A play field built before the first step lands its hero at game time 0.
    Build(150, 512);
    stage.engine.clock = 0;
    hero->LandOn();
    EXPECT_TRUE(hero->IsLandingPending());
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(Rise(), 0) << "stand step " << i;
        EXPECT_EQ(hero->GetMotion(), HeroMotion::Standing);
    }
    EXPECT_EQ(Rise(), 9);
    EXPECT_EQ(hero->GetMotion(), HeroMotion::Rising);
    EXPECT_EQ(hero->GetJumpStartTime(), 60);
    EXPECT_FALSE(hero->IsLandingPending());
}

// A new hero reports Standing, yet only LandOn starts the timed stand: the first step without it
// already leaves that motion.
TEST_F(HeroTest, WithoutALandingTheHeroDoesNotStand) {
    Build(150, 512);
    stage.engine.clock = 500;
    Step();
    EXPECT_NE(hero->GetMotion(), HeroMotion::Standing);
    EXPECT_FALSE(hero->IsLandingPending());
}

TEST_F(HeroTest, ConstructionPlacesTheHeroAboveTheRowAndStanding) {
    Build(150, 512);
    EXPECT_EQ(hero->GetX(), 150);
    EXPECT_EQ(hero->GetY(), 357);
    EXPECT_EQ(hero->GetMotion(), HeroMotion::Standing);
    EXPECT_EQ(hero->GetLandTime(), 0);
    hero->Draw();
    // The previous position is the starting one, so the first draw changes just the box.
    EXPECT_EQ(hero->drawnX, 150);
    EXPECT_EQ(hero->drawnY, 357);
    EXPECT_EQ(hero->drawnWidth, 60);
    EXPECT_EQ(hero->drawnHeight, 75);
}

namespace {
// Space is held from step pressFrom to pressTo, both included, and the outcome is read at
// checkStep, where the loop ends.
struct ArmCase {
    const char* name;
    bool available;
    int pressFrom;  // steps relative to the jump's start; -5 to -1 are the stand
    int pressTo;
    int checkStep;
    bool armed;
    int speed;
};
}  // namespace

// Arming swaps the curve but keeps the jump's start time, so the speed is the one the super jump
// has at that step. At step 20 four drops have passed: 30 - 4 = 26 armed, 9 - 4 = 5 not armed. At
// step 45 it is 30 - 9 = 21, which sends a hero resting at the top upwards again.
TEST_F(HeroTest, ArmingTheSuperJump) {
    const ArmCase cases[] = {
        {"mid-rise switches to the super curve at once", true, 20, 20, 20, true, 26},
        {"unavailable: space does nothing", false, 0, 60, 20, false, 5},
        {"at the top, speed 0, still Rising", true, 45, 45, 45, true, 21},
        {"not while falling", true, 60, 60, 60, false, -3},
        {"held only during the stand is not seen", true, -5, -1, 0, false, 9},
        {"held in the step the jump begins arms that jump", true, 0, 0, 0, true, 30},
    };
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(200, 3000);
        hero->SetSuperJumpAvailable(c.available);
        stage.engine.clock = 1000;
        hero->LandOn();
        for (int k = -5; k <= c.checkStep; ++k) {
            SetKey(Key::Space, k >= c.pressFrom && k <= c.pressTo);
            const int speed = Rise();
            if (k == c.checkStep) {
                EXPECT_EQ(hero->IsSuperJumpArmed(), c.armed);
                EXPECT_EQ(speed, c.speed);
            }
        }
        stage.Release(Key::Space);
    }
}

// The flag belongs to one whole jump, including its fall and the stand after it. Step 160 lies
// past step 155, where the super jump starts to fall; the next jump, begun without Space, is a
// normal one at speed 9.
TEST_F(HeroTest, ArmedFlagLastsThroughTheFallAndClearsWhenTheNextJumpBegins) {
    Build(200, 5000);
    hero->SetSuperJumpAvailable(true);
    stage.engine.clock = 1000;
    LandAndStand();
    stage.Press(Key::Space);
    EXPECT_EQ(Rise(), 30);
    stage.Release(Key::Space);
    for (int k = 1; k <= 160; ++k)
        Step();
    EXPECT_EQ(hero->GetMotion(), HeroMotion::Falling);
    EXPECT_TRUE(hero->IsSuperJumpArmed());
    LandAndStand();
    EXPECT_TRUE(hero->IsSuperJumpArmed()) << "still set during the stand";
    EXPECT_EQ(Rise(), 9);
    EXPECT_FALSE(hero->IsSuperJumpArmed());
}

namespace {
struct SteerCase {
    const char* name;
    bool left;
    bool right;
    int startX;
    std::vector<int> firstMoves;  // px per step from rest
    int usualMove;                // then, over the next 60 steps
    int usualCount;
    int otherMove;
    int otherCount;
};
}  // namespace

// Moves are whole pixels and differ by direction: from rest, Left moves 1 px in its first step
// while Right needs four steps. Over the last 60 steps Right covers 180 px and Left 50 * 4 + 10 *
// 3 = 230. Right ends at x 292 and Left at 97, so wrapping at the sides never disturbs the moves.
TEST_F(HeroTest, SteeringWithHeldArrows) {
    const SteerCase cases[] = {
        {"right", false, true, 100, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, 3, 60, 3, 60},
        {"left", true, false, 350, {-1, -1, -1, -2, -2, -2, -2, -3, -3, -3, -3}, -4, 50, -3, 10},
        {"both cancel out", true, true, 200, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 60, 0, 60},
    };
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.startX, 3000);
        stage.engine.clock = 1000;
        LandAndStand();
        SetKey(Key::Left, c.left);
        SetKey(Key::Right, c.right);
        std::vector<int> moves;
        for (int i = 0; i < 11 + 60; ++i) {
            const int before = hero->GetX();
            Step();
            moves.push_back(hero->GetX() - before);
        }
        EXPECT_EQ(std::vector<int>(moves.begin(), moves.begin() + 11), c.firstMoves);
        EXPECT_EQ(std::count(moves.begin() + 11, moves.end(), c.usualMove), c.usualCount);
        EXPECT_EQ(std::count(moves.begin() + 11, moves.end(), c.otherMove), c.otherCount);
        if (c.left && !c.right) {
            // The shorter step comes once in every six.
            for (int i = 11; i + 6 <= static_cast<int>(moves.size()); i += 6)
                EXPECT_EQ(std::count(moves.begin() + i, moves.begin() + i + 6, -3), 1) << "from step " << i;
        }
        stage.Release(Key::Left);
        stage.Release(Key::Right);
    }
}

TEST_F(HeroTest, ReleasedArrowLeavesTheHeroCoastingToAStop) {
    Build(20, 3000);
    stage.engine.clock = 1000;
    LandAndStand();
    stage.Press(Key::Right);
    for (int i = 0; i < 30; ++i)
        Step();
    stage.Release(Key::Right);
    int previousMove = 3;
    for (int i = 0; i < 70; ++i) {
        const int before = hero->GetX();
        const float speed = hero->GetHorizontalSpeed();
        Step();
        const int move = hero->GetX() - before;
        EXPECT_LE(move, previousMove) << "coasting never speeds up";
        EXPECT_GE(move, 0);
        // Each step takes 0.05 off the speed, but a speed already below 0.05 gains 0.05 instead.
        // It therefore hovers below 0.1 rather than settling at 0, too little to move the hero a
        // pixel to the right.
        EXPECT_FLOAT_EQ(hero->GetHorizontalSpeed(), speed < 0.05f ? speed + 0.05f : speed - 0.05f);
        previousMove = move;
    }
    EXPECT_EQ(previousMove, 0);
    EXPECT_LT(hero->GetHorizontalSpeed(), 0.1f);
}

// Both limits, -50 and 450, still count as inside. Past them the hero goes to a fixed x, 390 or
// 10, however far out it was.
TEST_F(HeroTest, WrapsAroundTheSides) {
    const struct {
        int x;
        int expected;
    } cases[] = {{-50, -50}, {-51, 390}, {-400, 390}, {0, 0}, {450, 450}, {451, 10}, {1000, 10}};
    for (const auto& c : cases) {
        Build(0, 500);
        hero->MoveTo(c.x, 300);
        stage.engine.clock = 10;
        hero->Advance(10);
        EXPECT_EQ(hero->GetX(), c.expected) << "from x " << c.x;
    }
}

TEST_F(HeroTest, DeadHeroFallsOnePixelPerStepIgnoringKeysAndLandings) {
    Build(200, 455);
    hero->SetSuperJumpAvailable(true);
    stage.engine.clock = 1000;
    hero->SetMotion(HeroMotion::Dead);
    stage.Press(Key::Left);
    stage.Press(Key::Space);
    for (int i = 1; i <= 12; ++i) {
        // A landing in the middle of the fall must neither start a stand nor stop the 1 px steps.
        if (i == 4)
            hero->LandOn();
        stage.engine.redrawPending = false;
        Step();
        EXPECT_EQ(hero->GetY(), 300 + i);
        EXPECT_EQ(hero->GetX(), 200);
        EXPECT_EQ(hero->GetMotion(), HeroMotion::Dead);
        EXPECT_TRUE(stage.engine.redrawPending);
    }
    EXPECT_EQ(hero->GetHorizontalSpeed(), 0.0f);
    EXPECT_FALSE(hero->IsSuperJumpArmed());
}

// The pictures are 70 x 85 px, larger than the hero, which shows that they are scaled to its 60 x
// 75 box.
TEST_F(HeroTest, DrawsTheIdlePictureWhileStandingAndTheMovingOneOtherwise) {
    objtest::WritePicture("assets/trund.png", 70, 85, MovingColour, MovingCorner);
    objtest::WritePicture("assets/trund-idle.png", 70, 85, IdleColour, IdleCorner);
    Build(100, 455);
    hero->Draw();
    objtest::ExpectPictureAt(stage, 100, 300, 60, 75, IdleColour, IdleCorner);
    EXPECT_EQ(stage.Count(MovingColour), 0);

    stage.engine.clock = 1000;
    LandAndStand();
    Step();
    ASSERT_EQ(hero->GetMotion(), HeroMotion::Rising);
    stage.Clear();
    hero->Draw();
    objtest::ExpectPictureAt(stage, 100, 291, 60, 75, MovingColour, MovingCorner);
    EXPECT_EQ(stage.Count(IdleColour), 0);
    // The drawn area spans the old and the new place.
    EXPECT_EQ(hero->drawnY, 291);
    // The hero rose from 300 to 291, so the area reaches from 291 down to the old bottom edge at
    // 375: 84 rows.
    EXPECT_EQ(hero->drawnHeight, 75 + 9);

    hero->SetMotion(HeroMotion::Dead);
    stage.Clear();
    hero->Draw();
    objtest::ExpectPictureAt(stage, 100, 291, 60, 75, MovingColour, MovingCorner);
}

TEST_F(HeroTest, WithoutPicturesTheHeroDrawsNothingAndStillMoves) {
    Build(100, 455);
    hero->Draw();
    EXPECT_EQ(stage.Count(objtest::Stage::Blank), 450 * 640);
    EXPECT_EQ(hero->drawnWidth, 60);
    stage.engine.clock = 1000;
    LandAndStand();
    EXPECT_EQ(Rise(), 9);
    hero->Draw();
    EXPECT_EQ(stage.Count(objtest::Stage::Blank), 450 * 640);
}
