// The game's own random sequence: draw for draw the C library's rand() after srand() on GNU
// systems, which every replay kept before depends on.
#include "game/GameRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The first draws of a few seeds, as the GNU C library gives them: these hold whatever library
// the game is built with.
TEST(GameRandom, KnownSeedsGiveTheirKnownFirstDraws) {
    const struct {
        unsigned seed;
        std::vector<int> draws;
    } cases[] = {
        {1u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},
        {0u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},  // 0 seeds as 1
        {42u, {71876166, 708592740, 1483128881, 907283241, 442951012}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        GameRandom random(c.seed);
        for (const int expected : c.draws)
            EXPECT_EQ(random.Next(), expected);
    }
}

#ifdef __GLIBC__
// Many seeds (small, large, with the top bit set, calendar times) and a few thousand draws each,
// against the C library itself; seeding again starts the same sequence again.
TEST(GameRandom, EverySeedGivesTheCLibrarysSequence) {
    std::vector<unsigned> seeds = {0u, 1u, 2u, 3u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 20240601u, 1734400000u};
    for (unsigned seed = 12345u; seeds.size() < 200; seed = seed * 2654435761u + 97u)
        seeds.push_back(seed);
    GameRandom random;
    for (const unsigned seed : seeds) {
        std::srand(seed);
        random.Seed(seed);
        for (int i = 0; i < 5000; ++i) {
            const int expected = std::rand();
            const int drawn = random.Next();
            ASSERT_EQ(drawn, expected) << "seed " << seed << ", draw " << i;
        }
    }
}
#endif
