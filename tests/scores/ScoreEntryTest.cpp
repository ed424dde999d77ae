// One high-score record: its empty state, the bounded name copy and the score comparison.
#include "scores/ScoreEntry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// The -1 ranks an empty slot below a real score of 0.
TEST(ScoreEntry, DefaultIsAnEmptySlot) {
    const ScoreEntry entry;
    EXPECT_STREQ(entry.GetName(), "--");
    EXPECT_EQ(entry.GetScore(), -1);
}

// A null name gives an empty one, not the "--" of an empty slot. The score is checked too, since a
// name copied past its bound could overwrite it.
TEST(ScoreEntry, KeepsAtMostNineteenCharactersOfTheName) {
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"trund", "trund"},
        {"", ""},
        {nullptr, ""},
        {"abcdefghijklmnopqrs", "abcdefghijklmnopqrs"},            // 19: all of it
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrs"},           // 20: the first 19
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrs"},
    };
    for (const Case& c : cases) {
        const ScoreEntry entry(c.name, 42);
        EXPECT_EQ(std::string(entry.GetName()), c.expected) << (c.name ? c.name : "(null)");
        EXPECT_EQ(entry.GetScore(), 42);
    }
}

// A plain subtraction would overflow for INT_MIN against INT_MAX, or INT_MAX against -1.
TEST(ScoreEntry, ComparesScoresOnlyAndWithoutOverflow) {
    struct Case {
        int mine;
        int other;
        int sign;
    };
    const Case cases[] = {
        {5, 3, 1},       {3, 5, -1},           {4, 4, 0},
        {-1, 0, -1},     {INT_MIN, INT_MAX, -1}, {INT_MAX, INT_MIN, 1},
        {INT_MAX, -1, 1}, {-2, INT_MAX, -1},
    };
    for (const Case& c : cases) {
        // The names differ in each case, so the tie at 4 shows that they do not count. The result
        // is then reduced to -1, 0 or 1, because its sign matters and its size does not.
        const int result = ScoreEntry("a", c.mine).CompareScore(ScoreEntry("zzz", c.other));
        const int sign = (result > 0) - (result < 0);
        EXPECT_EQ(sign, c.sign) << c.mine << " against " << c.other;
    }
}
