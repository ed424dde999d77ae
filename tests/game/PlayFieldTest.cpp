// The play field of a new game: its slots, the placing of meteors and pebbles by the seeded
// draws, the bees, the hero and the dashboard, and what a second game resets.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <set>

using namespace gametest;

namespace {

constexpr int MeteorDraws = 6 * 2;  // x, then spacing, for each meteor

// At level 1 the single-precision factor is just below 0.2, so a base gap that is a multiple of
// 5 comes out one short: the gap is (base - 1) / 5, 25 for base 128 up to 31 for base 159.
int LevelOneGap(int base) { return (base - 1) / 5; }

}  // namespace

TEST(PlayField, FreshGameIsLaidOutByTheSeededDrawsInTheirOrder) {
    WorkFolder folder;
    folder.CopyAllAssets();
    std::set<int> gapsSeen;
    for (unsigned seed : {1u, 2u, 99u, 20240601u, 0xFFFFFFFFu}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TestGame game(seed);
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Steps(4);
        game.Press(Enter);
        const std::vector<int> draws = Draws(seed, MeteorDraws + 25 * 2);

        // 38 slots: backgrounds, meteors, pebbles, bees, hero, dashboard, then the one null.
        ASSERT_EQ(game.GetObjectCount(), 37);
        int slot = 0;
        EXPECT_EQ(game.GetObject(slot++), game.Background(0));
        EXPECT_EQ(game.GetObject(slot++), game.Background(1));
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(game.GetObject(slot++), game.Meteor(j));
        for (int j = 0; j < 25; ++j)
            EXPECT_EQ(game.GetObject(slot++), game.Pebble(j));
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(game.GetObject(slot++), game.Bee(j));
        EXPECT_EQ(game.GetObject(slot++), game.Hero());
        EXPECT_EQ(game.GetObject(slot++), game.Dashboard());

        EXPECT_EQ(game.Background(0)->GetY(), 0);
        EXPECT_EQ(game.Background(1)->GetY(), -640);
        EXPECT_EQ(game.PlacementRect().x, 225);
        EXPECT_EQ(game.PlacementRect().y, 640);
        EXPECT_EQ(game.PlacementRect().w, 361);
        EXPECT_EQ(game.PlacementRect().h, 160);

        int previousTop = 640;  // the stand-in meteor's top edge, below the window
        for (int j = 0; j < 6; ++j) {
            const SDL_Rect box = game.Meteor(j)->GetBox();
            EXPECT_EQ(box.x, draws[2 * j] % 410 + 1);
            EXPECT_EQ(box.y, previousTop - 183 - (draws[2 * j + 1] % 50 + 50));
            previousTop = box.y;
        }
        EXPECT_GE(game.Meteor(0)->GetY(), 358);
        EXPECT_LE(game.Meteor(0)->GetY(), 407);
        EXPECT_EQ(game.Field()->topMeteor, game.Meteor(5));

        for (int j = 0; j < 25; ++j) {
            const SDL_Rect box = game.Pebble(j)->GetBox();
            const int x = draws[MeteorDraws + 2 * j] % 361 + 1;
            const int base = 128 + draws[MeteorDraws + 2 * j + 1] % 32;
            EXPECT_EQ(box.x, x) << "pebble " << j;
            if (j == 0) {
                EXPECT_EQ(box.y, 512);  // both draws were still made for it
            } else {
                const int gap = game.Pebble(j - 1)->GetY() - box.y;
                EXPECT_EQ(gap, LevelOneGap(base)) << "pebble " << j << " base " << base;
                gapsSeen.insert(gap);
            }
            EXPECT_FALSE(game.Pebble(j)->IsSliding());
        }
        EXPECT_GE(game.Pebble(24)->GetY(), -232);
        EXPECT_LE(game.Pebble(24)->GetY(), -88);
        EXPECT_EQ(game.Field()->topPebble, game.Pebble(24));
        EXPECT_EQ(game.Field()->standingPebble, game.Pebble(0));

        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(game.Bee(i)->IsActive());
            EXPECT_EQ(game.Bee(i)->GetX(), 100);
            EXPECT_EQ(game.Bee(i)->GetY(), 100);
        }
        EXPECT_EQ(game.Hero()->GetX(), game.Pebble(0)->GetX());
        EXPECT_EQ(game.Hero()->GetY(), 357);
        EXPECT_EQ(game.Hero()->GetLandTime(), game.GetClock());
        EXPECT_EQ(game.Dashboard()->GetScore(), 0);
        EXPECT_EQ(game.Dashboard()->GetLevel(), 1);
        EXPECT_EQ(game.GetScore(), 0);
        EXPECT_EQ(game.GetLevel(), 1);
        game.Shutdown();
    }
    // Both ends of the level-1 range turn up, and nothing outside it.
    EXPECT_EQ(*gapsSeen.begin(), 25);
    EXPECT_EQ(*gapsSeen.rbegin(), 31);
}

TEST(PlayField, SecondGameResetsScoreLevelAndSlidingButNotTheClock) {
    WorkFolder folder;
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Press(Enter);
    game.Steps(25);
    game.SetScore(388);
    game.SetLevel(2);
    game.Field()->slidingPebbleOnWay = true;
    game.Field()->slidingPebbleCount = 1;
    game.Press(Key::P);
    game.Press(Key::M);
    game.Steps(7);
    const int clockBefore = game.GetClock();
    game.Press(Enter);

    EXPECT_EQ(game.GetClock(), clockBefore);
    EXPECT_EQ(game.GetScore(), 0);
    EXPECT_EQ(game.GetLevel(), 1);
    EXPECT_FALSE(game.Field()->slidingPebbleOnWay);
    EXPECT_EQ(game.Field()->slidingPebbleCount, 0);
    EXPECT_EQ(game.Hero()->GetLandTime(), clockBefore);
    EXPECT_EQ(game.Pebble(0)->GetY(), 512);
    game.Steps(1);
    EXPECT_EQ(game.GetClock(), clockBefore + 10);
    game.Shutdown();
}

TEST(PlayField, AThousandGamesInOneRunKeepEveryFieldWhole) {
    // Each game's lists are replaced by the next; the sanitizer build reports anything left over.
    WorkFolder folder;
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    for (int round = 0; round < 1000; ++round) {
        game.Press(Enter);
        ASSERT_EQ(game.GetObjectCount(), 37);
        ASSERT_EQ(game.Pebble(0)->GetY(), 512);
        game.Steps(1);
        game.Press(Key::P);
        game.Press(Key::M);
        ASSERT_EQ(game.Field(), nullptr);
        ASSERT_EQ(game.Hero(), nullptr);
    }
    game.Shutdown();
}
