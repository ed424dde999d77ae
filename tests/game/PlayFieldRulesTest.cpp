// The rules of the play field's step: landings, bees, the fall, scrolling with score and level,
// the super jump, and the step in which the game is lost.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace gametest;

namespace {

// A started game in play, its clock moved on so that a landing shows as a new landing time.
void StartPlayingAtFiveSeconds(TestGame& game) {
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Press(Enter);
    // The clock moves after Enter because a new game gives the hero a land time equal to the clock
    // at that moment. Set earlier, 5000 would already be the hero's land time and a fresh landing
    // could not be told from a miss.
    game.SetClock(5000);
}

// Holds copied numbers rather than object pointers, so a snapshot taken before a scroll keeps its
// values while the objects move.
struct Positions {
    std::vector<int> pebbleYs, meteorYs, beeYs;
    int background0 = 0, background1 = 0, heroY = 0;
};

// Fills the lists in index order, so entry i of two snapshots belongs to the same object. The game
// must be in play, since after a loss there is no hero to read.
Positions PositionsOf(TestGame& game) {
    Positions p;
    for (int i = 0; i < PebbleCount; ++i)
        p.pebbleYs.push_back(game.Pebble(i)->GetY());
    for (int i = 0; i < MeteorCount; ++i)
        p.meteorYs.push_back(game.Meteor(i)->GetY());
    for (int i = 0; i < BeeCount; ++i)
        p.beeYs.push_back(game.Bee(i)->GetY());
    p.background0 = game.Background(0)->GetY();
    p.background1 = game.Background(1)->GetY();
    p.heroY = game.Hero()->GetY();
    return p;
}

}  // namespace

// The rows sit on the limits of the window and one pixel past them: dy -68 puts the hero at 232
// and lands, dy -69 puts it at 231 and does not. The last two rows are well placed but not
// falling.
TEST(PlayFieldRules, FallingHeroLandsExactlyInsideTheLandingWindow) {
    // Pebble at (200, 300): a falling hero lands when 232 <= hy <= 240 and 146 <= hx <= 271.
    const struct {
        int dx, dy;  // hero position relative to the pebble
        HeroMotion motion;
        bool lands;
    } cases[] = {
        {0, -68, HeroMotion::Falling, true},  {0, -60, HeroMotion::Falling, true},   {0, -69, HeroMotion::Falling, false},
        {0, -59, HeroMotion::Falling, false}, {-54, -64, HeroMotion::Falling, true}, {71, -64, HeroMotion::Falling, true},
        {-55, -64, HeroMotion::Falling, false}, {72, -64, HeroMotion::Falling, false}, {0, -64, HeroMotion::Rising, false},
        {0, -64, HeroMotion::Standing, false},
    };
    for (const auto& c : cases) {
        std::ostringstream trace;
        trace << "dx " << c.dx << " dy " << c.dy << " motion " << c.motion;
        SCOPED_TRACE(trace.str());
        // Declared before the game, so the folder is destroyed after it.
        WorkFolder folder;
        TestGame game;
        StartPlayingAtFiveSeconds(game);
        game.ParkPebblesExcept(7);
        game.Pebble(7)->MoveTo(200, 300);
        game.Hero()->MoveTo(200 + c.dx, 300 + c.dy);
        game.Hero()->SetMotion(c.motion);
        const int landTimeBefore = game.Hero()->GetLandTime();

        const PlayField::Loss loss = game.CheckCollisions();

        // A new game starts with pebble 0 as the standing pebble, so pebble 7 can hold that place
        // here only through this landing.
        EXPECT_EQ(game.Field()->standingPebble == game.Pebble(7), c.lands);
        EXPECT_EQ(game.Hero()->GetLandTime(), c.lands ? 5000 : landTimeBefore);
        EXPECT_EQ(loss, PlayField::Loss::None);
        game.Shutdown();
    }
}

// The hero is at (10, -64) from pebble 3 and (-20, -64) from pebble 9, inside the landing window
// of both. A landing on the lower index must therefore not end the search, and the higher index
// has the last word.
TEST(PlayFieldRules, WhenTwoPebblesQualifyTheLaterOneBecomesTheStandingPebble) {
    WorkFolder folder;
    TestGame game;
    StartPlayingAtFiveSeconds(game);
    game.ParkPebblesExcept(-1);
    game.Pebble(3)->MoveTo(200, 300);
    game.Pebble(9)->MoveTo(230, 300);
    game.Hero()->MoveTo(210, 236);
    game.Hero()->SetMotion(HeroMotion::Falling);
    game.CheckCollisions();
    EXPECT_EQ(game.Field()->standingPebble, game.Pebble(9));
    EXPECT_EQ(game.Hero()->GetLandTime(), 5000);
    game.Shutdown();
}

// The limits imply a bee hit box of 25 by 25 from the bee's own position: at x 191 it reaches 216
// and overlaps the body's left edge at 215, at 190 it just touches it. On the right, the body ends
// at 257, so 256 hits and 257 does not. The vertical rows work the same way against 315 and 371.
TEST(PlayFieldRules, ActiveBeeTouchingTheBodyEndsTheGameUnlessTheSuperJumpIsArmed) {
    // Hero at (200, 300): body box (215, 315, 42, 56). Overlap must be strict on every side.
    const struct {
        int bx, by;
        bool active;
        bool armed;
        bool hits;
    } cases[] = {
        {230, 330, true, false, true},   {256, 330, true, false, true},
        {257, 330, true, false, false},  {191, 330, true, false, true},
        {190, 330, true, false, false},  {230, 370, true, false, true},
        {230, 371, true, false, false},  {230, 291, true, false, true},
        {230, 290, true, false, false},  {230, 330, false, false, false},
        {230, 330, true, true, false},
    };
    for (const auto& c : cases) {
        std::ostringstream trace;
        trace << "bee " << c.bx << "," << c.by << " active " << c.active << " armed " << c.armed;
        SCOPED_TRACE(trace.str());
        WorkFolder folder;
        TestGame game;
        StartPlayingAtFiveSeconds(game);
        game.ParkPebblesExcept(-1);
        if (c.armed) {
            game.Hero()->SetSuperJumpAvailable(true);
            game.Hold(Space, true);
            game.Hero()->Advance(game.GetClock());  // the first jump begins and reads the space bar
            game.Hold(Space, false);
            // Tells a failed setup apart from a wrong collision result. The space bar is already
            // released here, so the arming has to outlast the key.
            ASSERT_TRUE(game.Hero()->IsSuperJumpArmed());
        }
        // Placed after the arming, because the jump begun there may move the hero and change its
        // motion.
        game.Hero()->MoveTo(200, 300);
        game.Hero()->SetMotion(HeroMotion::Rising);
        if (c.active)
            game.Bee(1)->Activate(SDL_Rect{0, 0, 0, 0});
        // Must follow Activate, which sets a position of its own. For the inactive row the bee
        // lies right over the body and still must not sting.
        game.Bee(1)->MoveTo(c.bx, c.by);

        const PlayField::Loss loss = game.CheckCollisions();

        EXPECT_EQ(loss, c.hits ? PlayField::Loss::Stung : PlayField::Loss::None);
        EXPECT_EQ(game.Hero()->GetMotion(), c.hits ? HeroMotion::Dead : HeroMotion::Rising);
        game.Shutdown();
    }
}

// The limit applies to the hero's top edge: 640 is still in play and 641 is lost. There is no
// limit upward, as the row at -300 shows.
TEST(PlayFieldRules, HeroIsLostOnlyBelowTheBottomRow) {
    const struct {
        int y;
        bool lost;
    } cases[] = {{640, false}, {641, true}, {700, true}, {-300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        WorkFolder folder;
        TestGame game;
        StartPlayingAtFiveSeconds(game);
        game.Hero()->MoveTo(100, c.y);
        game.Hero()->SetMotion(HeroMotion::Falling);
        const PlayField::Loss loss = game.CheckCollisions();
        EXPECT_EQ(loss, c.lost ? PlayField::Loss::Fell : PlayField::Loss::None);
        EXPECT_EQ(game.Hero()->GetMotion(), c.lost ? HeroMotion::Dead : HeroMotion::Falling);
        game.Shutdown();
    }
}

TEST(PlayFieldRules, StepThatLosesTheGameDoesNothingElse) {
    // A dead hero drops 1 px per advance; from 639 it stays in play, from 640 it is lost.
    // Its bottom edge is far below the scroll line, so a step that goes on scrolls and scores.
    const struct {
        int startY;
        bool lost;
    } cases[] = {{639, false}, {640, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startY);
        WorkFolder folder;
        folder.WriteFile("assets/high_scores.txt", "ann 1000\n");
        TestGame game;
        StartPlayingAtFiveSeconds(game);
        game.SetScore(17);
        game.Hero()->SetMotion(HeroMotion::Dead);
        game.Hero()->MoveTo(100, c.startY);
        game.StepOnce();
        if (c.lost) {
            EXPECT_EQ(game.GetState(), GameOver);
            // The point for scrolling is missing, which shows that the step ended before the
            // scroll.
            EXPECT_EQ(game.GetScore(), 17);
            ASSERT_EQ(game.GetObjectCount(), 1);
            EXPECT_EQ(game.GetObject(0), game.NameBox());
            EXPECT_EQ(game.Hero(), nullptr);
        } else {
            EXPECT_EQ(game.GetState(), Playing);
            EXPECT_EQ(game.GetScore(), 18);
            // At y 640 the bottom edge is 715, 171 below the line, and 171 * 171 / 5000 cut to a
            // whole number is 5.
            EXPECT_EQ(game.Hero()->GetY(), 640 + 5);  // dropped 1, then scrolled by 5
        }
        game.Shutdown();
    }
}

// The amounts match d * d / 5000 cut to a whole number: 142 gives 20164 / 5000, so 4. Distance 99
// would give 1 but lies under the threshold of 100. With the standing pebble below the line, 352
// is still too little and 353 scrolls.
TEST(PlayFieldRules, ScrollAmountsGrowWithTheSquareOfTheDistanceFromTheLine) {
    // d is the distance of the hero's bottom edge above the line at 544.
    const struct {
        int d;
        bool standingAbove;  // the standing pebble above the line (it is at 512 otherwise)
        int amount, backgrounds, meteors;
    } cases[] = {
        {99, true, 0, 0, 0},     {100, true, 2, 1, 1},    {-100, true, 2, 1, 1},
        {-100, false, 0, 0, 0}, {142, true, 4, 2, 2},    {200, true, 8, 4, 5},
        {300, true, 18, 9, 12},  {352, true, 24, 12, 16}, {352, false, 0, 0, 0},
        {353, false, 24, 12, 16}, {671, true, 90, 45, 62},
    };
    for (const auto& c : cases) {
        std::ostringstream trace;
        trace << "d " << c.d << (c.standingAbove ? " standing above" : " standing below");
        SCOPED_TRACE(trace.str());
        WorkFolder folder;
        TestGame game;
        StartPlayingAtFiveSeconds(game);
        // Pebble 0 is the standing pebble of a new game, at y 512; moving it to 600 puts it below
        // the line at 544.
        if (!c.standingAbove)
            game.Pebble(0)->MoveTo(game.Pebble(0)->GetX(), 600);
        game.Bee(0)->Activate(SDL_Rect{0, 340, 0, 0});  // active at y 300; bee 1 stays asleep
        // The hero's bottom edge is 75 px below its y: for d 200 it stands at 269 and ends at 344.
        game.Hero()->MoveTo(100, 544 - c.d - 75);
        const Positions before = PositionsOf(game);

        game.ScrollScene();

        const Positions after = PositionsOf(game);
        for (int i = 0; i < PebbleCount; ++i)
            EXPECT_EQ(after.pebbleYs[i], before.pebbleYs[i] + c.amount);
        for (int i = 0; i < MeteorCount; ++i)
            EXPECT_EQ(after.meteorYs[i], before.meteorYs[i] + c.meteors);
        EXPECT_EQ(after.beeYs[0], before.beeYs[0] + c.amount);
        EXPECT_EQ(after.beeYs[1], before.beeYs[1]);
        EXPECT_EQ(after.background0, before.background0 + c.backgrounds);
        EXPECT_EQ(after.background1, before.background1 + c.backgrounds);
        EXPECT_EQ(after.heroY, before.heroY + c.amount);
        // A scroll is worth one point whatever its length.
        EXPECT_EQ(game.GetScore(), c.amount > 0 ? 1 : 0);
        EXPECT_EQ(game.Dashboard()->GetScore(), game.GetScore());
        game.Shutdown();
    }
}

// The level rises when the new score is a multiple of 200, so 199 becomes 200 and level 2. The
// super jump comes with a scroll that ends at level 5, also without a rise, as at 800. The last
// row goes from 6 to 7 without having passed level 5, so it stays locked.
TEST(PlayFieldRules, EveryTwoHundredPointsRaiseTheLevelAndLevelFiveUnlocksTheSuperJump) {
    const struct {
        int score, level;
        int newLevel;
        bool superJump;
    } cases[] = {
        {198, 1, 1, false}, {199, 1, 2, false}, {599, 3, 4, false},
        {799, 4, 5, true},  {800, 5, 5, true},  {1199, 6, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        WorkFolder folder;
        TestGame game;
        StartPlayingAtFiveSeconds(game);
        game.SetScore(c.score);
        game.SetLevel(c.level);
        game.Hero()->MoveTo(100, 544 - 200 - 75);
        game.ScrollScene();
        EXPECT_EQ(game.GetScore(), c.score + 1);
        EXPECT_EQ(game.GetLevel(), c.newLevel);
        EXPECT_EQ(game.Dashboard()->GetScore(), c.score + 1);
        EXPECT_EQ(game.Dashboard()->GetLevel(), c.newLevel);
        EXPECT_EQ(game.Dashboard()->IsSuperJumpShown(), c.superJump);
        EXPECT_EQ(game.Hero()->IsSuperJumpAvailable(), c.superJump);
        game.Shutdown();
    }
}

// Scrolls through levels 5, 6 and 7 in one game, reached at 800, 1000 and 1200 points, so the
// unlock made at level 5 has to survive the later rises.
TEST(PlayFieldRules, SuperJumpStaysAvailableAboveLevelFive) {
    WorkFolder folder;
    TestGame game;
    StartPlayingAtFiveSeconds(game);
    game.SetScore(799);
    game.SetLevel(4);
    for (int i = 0; i < 450; ++i) {
        // Hero and standing pebble are put back before each scroll, which moves them down 8 px.
        // Otherwise the hero would come within 100 px of the line and the score would stop
        // growing.
        game.Hero()->MoveTo(100, 544 - 200 - 75);
        game.Field()->standingPebble->MoveTo(0, 400);
        game.ScrollScene();
    }
    // 799 plus one point for each of the 450 scrolls.
    EXPECT_EQ(game.GetScore(), 1249);
    EXPECT_EQ(game.GetLevel(), 7);
    EXPECT_TRUE(game.Dashboard()->IsSuperJumpShown());
    EXPECT_TRUE(game.Hero()->IsSuperJumpAvailable());
    game.Shutdown();
}
