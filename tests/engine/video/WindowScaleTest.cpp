// The window's scale as text: what is read, what is written back, and the steps between the whole factors.
#include "engine/video/WindowScale.h"

#include <gtest/gtest.h>

#include <string>

// The accepted form is one digit from 1 to 4, alone or with a point and one or two decimals.
// Trailing zeros change nothing: "2", "2.0" and "2.00" all read as 2.0.
TEST(WindowScale, ReadsWholeFactorsAndSizesBetweenInHundredthsFromOneToFour) {
    struct Case {
        const char* text;
        double scale;
    };
    const Case cases[] = {
        {"1", 1.0}, {"2", 2.0}, {"3", 3.0}, {"4", 4.0}, {"1.5", 1.5}, {"1.25", 1.25}, {"1.53", 1.53},
        {"2.0", 2.0}, {"2.00", 2.0}, {"3.75", 3.75}, {"4.0", 4.0}, {"1.05", 1.05},
    };
    for (const Case& c : cases) {
        const std::optional<double> read = WindowScale::Read(c.text);
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*read, c.scale) << c.text;
    }
}

TEST(WindowScale, RefusesAnythingElse) {
    // Near misses sit beside plain nonsense: "4.01" is one hundredth past the top, "1.555" has one
    // decimal too many, and "15" starts with a good digit but is no factor.
    for (const char* text : {"", "0", "5", "9", "0.5", "0.99", "4.01", "4.5", "1.", ".5", "1.555", "1,5", "+2", "-2",
                             " 2", "2 ", "1e0", "two", "15", "1.5x", "1..5", "1.-5"})
        EXPECT_FALSE(WindowScale::Read(text).has_value()) << '"' << text << '"';
}

TEST(WindowScale, WritesTheShortestTextThatReadsBackTheSame) {
    struct Case {
        double scale;
        const char* text;
    };
    // Out-of-range scales are written as the nearest end, 0.5 as "1" and 7.0 as "4"; 1.499999 is
    // rounded to hundredths first and so gives "1.5".
    const Case cases[] = {
        {1.0, "1"}, {2.0, "2"}, {4.0, "4"}, {1.5, "1.5"}, {1.25, "1.25"}, {1.53, "1.53"}, {3.1, "3.1"},
        {1.05, "1.05"}, {0.5, "1"}, {7.0, "4"}, {1.499999, "1.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowScale::Text(c.scale), c.text) << c.scale;
        const std::optional<double> back = WindowScale::Read(WindowScale::Text(c.scale));
        ASSERT_TRUE(back.has_value()) << c.scale;
        // Compared with the clamped scale, not the given one: 7.0 is written "4" and reads back as
        // 4.0, which is Clamp(7.0).
        EXPECT_DOUBLE_EQ(*back, WindowScale::Clamp(c.scale)) << c.scale;
    }
}

TEST(WindowScale, StepsAreQuartersAndOnlyHundredthsFromOneToFourAreWholeOrNot) {
    struct Case {
        double scale, below;
    };
    // The step goes to the next quarter strictly below: 1.6 drops to 1.5, but 1.75, itself a
    // quarter, also drops to 1.5. 1.0 has nothing below it and stays.
    const Case cases[] = {{4.0, 3.75}, {2.0, 1.75}, {1.75, 1.5}, {1.6, 1.5}, {1.53, 1.5}, {1.5, 1.25}, {1.25, 1.0},
                          {1.1, 1.0}, {1.0, 1.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WindowScale::StepBelow(c.scale), c.below) << c.scale;
    EXPECT_TRUE(WindowScale::IsWhole(2.0));
    // Wholeness is judged in hundredths: 2.001 counts as 2.00, while 1.99 is a full hundredth
    // short.
    EXPECT_TRUE(WindowScale::IsWhole(2.001));
    EXPECT_FALSE(WindowScale::IsWhole(1.5));
    EXPECT_FALSE(WindowScale::IsWhole(1.99));
    EXPECT_DOUBLE_EQ(WindowScale::Clamp(0.2), 1.0);
    EXPECT_DOUBLE_EQ(WindowScale::Clamp(9.0), 4.0);
    EXPECT_DOUBLE_EQ(WindowScale::Clamp(1.234), 1.23);
}
