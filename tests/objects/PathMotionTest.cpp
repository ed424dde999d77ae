// Straight-line paths: position by time with integer truncation, and turning at an end.
#include "objects/PathMotion.h"

#include <gtest/gtest.h>

namespace {

// Checks, without an engine, the arithmetic that turns a time into a point on a straight line.
// Path sets the time window and both ends, UpdatePosition writes the point into currentX and
// currentY, and the tests read it there. Each axis is from + (to - from) * (time - start) / (end -
// start) in integers, held at the nearer end outside the window. Reverse then prepares the way
// back.
PathMotion Path(int start, int end, int fromX, int fromY, int toX, int toY) {
    PathMotion path;
    path.startTime = start;
    path.endTime = end;
    path.fromX = fromX;
    path.fromY = fromY;
    path.toX = toX;
    path.toY = toY;
    return path;
}

struct PositionCase {
    const char* what;
    PathMotion path;
    int time;
    int x;
    int y;
};

}  // namespace

TEST(PathMotion, PositionAtTime) {
    const PathMotion across = Path(1000, 4000, 0, 50, 361, 50);
    const PathMotion beeLeft = Path(1000, 4000, 425, 260, 0, 260);
    const PathMotion diagonal = Path(0, 300, 10, 100, 40, -100);
    // The distance is truncated, not the result. For diagonal at 10, y moves by -200 * 10 / 300 =
    // -6.67, cut to -6, which gives 94; rounding down would give 93.
    const PositionCase cases[] = {
        {"long before the start", across, 0, 0, 50},
        {"at the start", across, 1000, 0, 50},
        {"first step", across, 1010, 1, 50},
        {"half way", across, 2500, 180, 50},
        {"just before the end, truncated", across, 3999, 360, 50},
        {"at the end", across, 4000, 361, 50},
        {"after the end", across, 9000, 361, 50},
        {"leftward first step truncates toward zero", beeLeft, 1010, 424, 260},
        {"leftward half way", beeLeft, 2500, 213, 260},
        {"both axes, y decreasing", diagonal, 10, 11, 94},
        {"both axes, a third of the way", diagonal, 100, 20, 34},
        {"both axes, y truncated toward zero, not down", diagonal, 1, 10, 100},
    };
    for (const PositionCase& c : cases) {
        // Works on a copy, because UpdatePosition writes into the path and the case is const.
        PathMotion path = c.path;
        path.UpdatePosition(c.time);
        EXPECT_EQ(path.currentX, c.x) << c.what;
        EXPECT_EQ(path.currentY, c.y) << c.what;
    }
}

TEST(PathMotion, ProductComesBeforeTheDivision) {
    // 1 px over 3000 ms: dividing first would never move; the product first moves at the end.
    PathMotion slow = Path(0, 3000, 0, 0, 1, 0);
    slow.UpdatePosition(2999);
    EXPECT_EQ(slow.currentX, 0);
    PathMotion wide = Path(0, 3000, 0, 0, 3000, 0);
    wide.UpdatePosition(1);
    EXPECT_EQ(wide.currentX, 1);
}

TEST(PathMotion, EmptyTimeWindowGivesAnEndWithoutDividing) {
    PathMotion path = Path(500, 500, 7, 8, 70, 80);
    path.UpdatePosition(500);
    // 500 is both the start and the end, and the start wins; one millisecond later the end does.
    EXPECT_EQ(path.currentX, 7);
    path.UpdatePosition(501);
    EXPECT_EQ(path.currentX, 70);
    EXPECT_EQ(path.currentY, 80);
}

TEST(PathMotion, ReverseSwapsTheEndsAndMovesTheWindowOnByItsLength) {
    PathMotion path = Path(1000, 4000, 0, 50, 361, 60);
    path.Reverse();
    EXPECT_EQ(path.startTime, 4000);
    EXPECT_EQ(path.endTime, 7000);
    EXPECT_EQ(path.fromX, 361);
    EXPECT_EQ(path.fromY, 60);
    EXPECT_EQ(path.toX, 0);
    EXPECT_EQ(path.toY, 50);
    path.UpdatePosition(4010);
    // The way back opens at the old end, 4000, so 10 ms later it has covered 361 * 10 / 3000, cut
    // to 1 px.
    EXPECT_EQ(path.currentX, 360);
    path.UpdatePosition(7000);
    EXPECT_EQ(path.currentX, 0);
}
