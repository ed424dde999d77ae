// Respawning: pebbles, meteors and backgrounds moved back above the window, sliding pebbles
// started and stopped, and bees sent in and taken out, with the draws in their order.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace gametest;

namespace {

// A game in play built at a clock past 0, so that the hero's first landing counts.
void StartPlaying(TestGame& game) {
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Steps(3);
    game.Press(Enter);
}

int SlidingCount(TestGame& game) {
    int n = 0;
    for (int i = 0; i < PebbleCount; ++i)
        if (game.Pebble(i)->IsSliding())
            ++n;
    return n;
}

}  // namespace

TEST(PlayFieldRespawn, OnlyAPebbleWhollyAboveTheWindowMayStartSliding) {
    const struct {
        int y;
        bool mayStart;
    } cases[] = {{-24, false}, {-25, true}, {-400, true}, {0, false}, {640, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        WorkFolder folder;
        TestGame game;
        StartPlaying(game);
        game.ParkPebblesExcept(4);
        game.Pebble(4)->MoveTo(50, c.y);
        // One chance in five per call: a hundred calls make a start all but certain.
        for (int call = 0; call < 100 && !game.Pebble(4)->IsSliding(); ++call)
            game.RecyclePebbles();
        EXPECT_EQ(game.Pebble(4)->IsSliding(), c.mayStart);
        EXPECT_EQ(game.Field()->slidingPebbleOnWay, c.mayStart);
        EXPECT_EQ(game.Field()->slidingPebbleCount, c.mayStart ? 1 : 0);
        EXPECT_EQ(game.Pebble(4)->GetY(), c.y);
        game.Shutdown();
    }
}

TEST(PlayFieldRespawn, NeverTwoSlidingPebblesAndALeavingOneIsMovedUpStill) {
    WorkFolder folder;
    TestGame game;
    StartPlaying(game);
    for (int i = 0; i < PebbleCount; ++i)
        game.Pebble(i)->MoveTo(10 * i, -100 - 30 * i);
    for (int call = 0; call < 300; ++call) {
        game.RecyclePebbles();
        ASSERT_LE(SlidingCount(game), 1);
    }
    ASSERT_EQ(SlidingCount(game), 1);
    EXPECT_TRUE(game.Field()->slidingPebbleOnWay);
    EXPECT_EQ(game.Field()->slidingPebbleCount, 1);

    // The sliding pebble leaves the bottom: it is stopped and goes to the top; after that a new
    // slide may start, but again only one at a time.
    int sliding = 0;
    while (!game.Pebble(sliding)->IsSliding())
        ++sliding;
    game.Field()->topPebble = game.Pebble((sliding + 1) % PebbleCount);
    const int topY = game.Field()->topPebble->GetY();
    game.Pebble(sliding)->MoveTo(200, 641);
    game.RecyclePebbles();
    EXPECT_FALSE(game.Pebble(sliding)->IsSliding());
    EXPECT_EQ(game.Field()->topPebble, game.Pebble(sliding));
    EXPECT_LE(game.Pebble(sliding)->GetY(), topY - 25);
    EXPECT_GE(game.Pebble(sliding)->GetY(), topY - 31);
    EXPECT_EQ(game.Field()->slidingPebbleCount, SlidingCount(game));
    EXPECT_EQ(game.Field()->slidingPebbleOnWay, SlidingCount(game) == 1);
    for (int call = 0; call < 300; ++call) {
        game.RecyclePebbles();
        ASSERT_LE(SlidingCount(game), 1);
        ASSERT_EQ(game.Field()->slidingPebbleCount, SlidingCount(game));
    }
    EXPECT_EQ(SlidingCount(game), 1);
    game.Shutdown();
}

TEST(PlayFieldRespawn, PebblesBelowTheWindowGoAboveTheTopOneWithTheGapOfTheLevel) {
    // The gap rule with the level factor in single precision, as integer rules of the base gap.
    const struct {
        int level;
        std::function<int(int)> gap;
        int low, high;
    } cases[] = {
        {1, [](int base) { return (base - 1) / 5; }, 25, 31},
        {2, [](int base) { return (base - 1) / 3; }, 42, 52},
        {4, [](int base) { return base / 2; }, 64, 79},
        {12, [](int base) { return base * 3 / 4; }, 96, 119},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        for (unsigned seed = 1; seed <= 24; ++seed) {
            WorkFolder folder;
            TestGame game;
            StartPlaying(game);
            game.SetLevel(c.level);
            game.ParkPebblesExcept(-1);
            game.Field()->topPebble = game.Pebble(20);
            game.Pebble(20)->MoveTo(30, -20);  // out of sight but not above: no slide draw
            game.Pebble(2)->MoveTo(100, 641);
            game.Pebble(11)->MoveTo(100, 640);  // stays
            game.Pebble(16)->MoveTo(100, 700);

            const std::vector<int> draws = Draws(seed, 4);
            game.Seed(seed);
            game.RecyclePebbles();

            // Chained: pebble 2 above pebble 20, then pebble 16 above pebble 2.
            const int gap2 = c.gap(128 + draws[1] % 32);
            const int gap16 = c.gap(128 + draws[3] % 32);
            EXPECT_EQ(game.Pebble(2)->GetX(), draws[0] % 361 + 1);
            EXPECT_EQ(game.Pebble(2)->GetY(), -20 - gap2);
            EXPECT_EQ(game.Pebble(16)->GetX(), draws[2] % 361 + 1);
            EXPECT_EQ(game.Pebble(16)->GetY(), -20 - gap2 - gap16);
            EXPECT_EQ(game.Pebble(11)->GetY(), 640);
            EXPECT_EQ(game.Field()->topPebble, game.Pebble(16));
            EXPECT_GE(gap2, c.low);
            EXPECT_LE(gap2, c.high);
            game.Shutdown();
        }
    }
}

TEST(PlayFieldRespawn, MeteorsBelowTheWindowGoAboveTheTopOne) {
    WorkFolder folder;
    TestGame game;
    StartPlaying(game);
    for (int i = 0; i < MeteorCount; ++i)
        game.Meteor(i)->MoveTo(5, 100);
    game.Field()->topMeteor = game.Meteor(4);
    game.Meteor(4)->MoveTo(40, -200);
    game.Meteor(1)->MoveTo(40, 641);
    game.Meteor(3)->MoveTo(40, 640);  // stays

    const std::vector<int> draws = Draws(77, 2);
    game.Seed(77);
    game.RecycleMeteors();

    EXPECT_EQ(game.Meteor(1)->GetX(), draws[0] % 410 + 1);
    // The bottom edge 50 to 99 px above the top meteor's top edge.
    EXPECT_EQ(game.Meteor(1)->GetY(), -200 - (draws[1] % 50 + 50) - 183);
    EXPECT_EQ(game.Meteor(3)->GetY(), 640);
    EXPECT_EQ(game.Field()->topMeteor, game.Meteor(1));
    game.Shutdown();
}

TEST(PlayFieldRespawn, BackgroundsStayStackedOverTheWindow) {
    const struct {
        int y0, y1;
        int after0, after1;
    } cases[] = {
        {641, 1, -639, 1}, {640, 0, 640, 0}, {1, 641, 1, -639}, {700, 750, 110, -530},
    };
    for (const auto& c : cases) {
        std::ostringstream trace;
        trace << c.y0 << ", " << c.y1;
        SCOPED_TRACE(trace.str());
        WorkFolder folder;
        TestGame game;
        StartPlaying(game);
        game.Background(0)->MoveTo(0, c.y0);
        game.Background(1)->MoveTo(0, c.y1);
        game.WrapBackgrounds();
        EXPECT_EQ(game.Background(0)->GetY(), c.after0);
        EXPECT_EQ(game.Background(1)->GetY(), c.after1);
        game.Shutdown();
    }
}

TEST(PlayFieldRespawn, NoBeeFliesBeforeLevelFourAndBeesComeSoonAtIt) {
    const struct {
        int level;
        bool beesCome;
    } cases[] = {{1, false}, {3, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        WorkFolder folder;
        TestGame game;
        StartPlaying(game);
        game.SetLevel(c.level);
        bool anyActive = false;
        // Stops at the first bee: it enters at the right edge, out of the hero's reach so soon.
        for (int step = 0; step < 40 && !anyActive; ++step) {
            game.StepOnce();
            ASSERT_EQ(game.GetState(), Playing);
            anyActive = game.Bee(0)->IsActive() || game.Bee(1)->IsActive();
        }
        EXPECT_EQ(anyActive, c.beesCome);
        if (!c.beesCome) {
            for (int i = 0; i < BeeCount; ++i) {
                EXPECT_EQ(game.Bee(i)->GetX(), 100);
                EXPECT_EQ(game.Bee(i)->GetY(), 100);
            }
        }
        game.Shutdown();
    }
}

TEST(PlayFieldRespawn, BeesStartAboveTheTopPebbleAndTheSecondIsSpacedFromTheFirst) {
    // Seeds are chosen by replaying the draws: one where both sleeping bees start in one call.
    const int level = 4;
    unsigned seed = 1;
    for (;; ++seed) {
        const std::vector<int> d = Draws(seed, 2);
        if ((d[0] % level) % 3 == 0 && (d[1] % level) % 3 == 0)
            break;
    }
    WorkFolder folder;
    TestGame game;
    StartPlaying(game);
    game.SetLevel(level);
    game.Field()->topPebble->MoveTo(100, -120);
    const std::vector<int> draws = Draws(seed, 3);
    game.Seed(seed);
    game.UpdateBees();

    ASSERT_TRUE(game.Bee(0)->IsActive());
    ASSERT_TRUE(game.Bee(1)->IsActive());
    EXPECT_EQ(game.Bee(0)->GetY(), -120 - 40);
    // The first bee is still above the window: the second comes in at the spacing itself.
    const int spacing = draws[2] % 300 + 150;
    EXPECT_EQ(game.Bee(1)->GetY(), -120 + spacing - (-160) - 40);
    EXPECT_EQ(game.Bee(1)->GetY(), spacing);
    game.Shutdown();
}

TEST(PlayFieldRespawn, ABeeFollowingOneInTheWindowStartsFurtherUp) {
    const int level = 5;
    unsigned seed = 1;
    for (;; ++seed) {
        if ((Draws(seed, 1)[0] % level) % 3 == 0)
            break;
    }
    WorkFolder folder;
    TestGame game;
    StartPlaying(game);
    game.SetLevel(level);
    game.Field()->topPebble->MoveTo(100, -120);
    game.Bee(0)->Activate(SDL_Rect{0, 340, 0, 0});  // flying at y 300, inside the window
    const std::vector<int> draws = Draws(seed, 2);
    game.Seed(seed);
    game.UpdateBees();

    EXPECT_EQ(game.Bee(0)->GetY(), 300);  // an active bee takes no draw and stays
    ASSERT_TRUE(game.Bee(1)->IsActive());
    EXPECT_EQ(game.Bee(1)->GetY(), -120 - (draws[1] % 300 + 150) - 40);
    game.Shutdown();
}

TEST(PlayFieldRespawn, BeesBelowTheWindowAreTakenOutWhereTheyAre) {
    const struct {
        int y;
        bool stays;
    } cases[] = {{640, true}, {641, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        WorkFolder folder;
        TestGame game;
        StartPlaying(game);
        game.SetLevel(4);
        game.Bee(0)->Activate(SDL_Rect{0, 0, 0, 0});
        game.Bee(0)->MoveTo(77, c.y);
        game.Bee(1)->Activate(SDL_Rect{0, 300, 0, 0});
        game.UpdateBees();
        EXPECT_EQ(game.Bee(0)->IsActive(), c.stays);
        EXPECT_EQ(game.Bee(0)->GetX(), 77);
        EXPECT_EQ(game.Bee(0)->GetY(), c.y);
        game.Shutdown();
    }
}
