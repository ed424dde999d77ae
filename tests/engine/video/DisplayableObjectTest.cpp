// The base on-screen object: its start values, magenta box, erasing and drawn-area bookkeeping.
#include "engine/BaseEngine.h"
#include "engine/video/DisplayableObject.h"
#include "tests/engine/EngineTestFixtures.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <string>

using enginetest::Magenta;

namespace {

// Holds plain ints, wider than the 16-bit fields of SDL_Rect, so that one type can carry both the
// object's full drawn area and the cut-down rectangle.
struct Area {
    int x, y, w, h;
    bool operator==(const Area& other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};

// Lets GoogleTest print the four numbers when a comparison fails, instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const Area& area) {
    return out << "(" << area.x << ", " << area.y << ", " << area.w << ", " << area.h << ")";
}

Area DrawnArea(const DisplayableObject& object) {
    return {object.drawnX, object.drawnY, object.drawnWidth, object.drawnHeight};
}

// The rectangle starts with four different non-zero values, so a field that GetUpdateRect left
// unwritten would show up in the comparison, even where zeros are expected.
Area UpdateRect(DisplayableObject& object) {
    SDL_Rect rect{1, 2, 3, 4};
    object.GetUpdateRect(&rect);
    return {rect.x, rect.y, rect.w, rect.h};
}

// An object that only asks the engine for a redraw every step, as scenery does.
class RedrawingObject : public DisplayableObject {
public:
    using DisplayableObject::DisplayableObject;
    void Advance(int /*time*/) override { RequestRedraw(); }
};

}  // namespace

TEST(DisplayableObject, StartsAtMinusOneWithATenByTenBoxAndAnEmptyArea) {
    BaseEngine engine(6);
    DisplayableObject object(&engine);
    EXPECT_EQ(object.engine, &engine);
    EXPECT_EQ(object.x, -1);
    EXPECT_EQ(object.y, -1);
    EXPECT_EQ(object.previousX, -1);
    EXPECT_EQ(object.previousY, -1);
    EXPECT_EQ(object.drawOffsetX, 0);
    EXPECT_EQ(object.drawOffsetY, 0);
    EXPECT_EQ(object.width, 10);
    EXPECT_EQ(object.height, 10);
    EXPECT_EQ(DrawnArea(object), (Area{0, 0, 0, 0}));
    EXPECT_EQ(UpdateRect(object), (Area{0, 0, 0, 0}));
}

// The area must hold both the box to be cleared and the box just painted: it starts at the smaller
// of the old and new coordinates plus the offset, and its size is the distance moved plus the
// object's own size.
TEST(DisplayableObject, RecordDrawnAreaCoversThePreviousAndTheCurrentBox) {
    struct Case {
        const char* name;
        int previousX, previousY, x, y, width, height, offsetX, offsetY;
        Area drawn;
    };
    // In the offset case x goes from 50 to 40 and y from 80 to 90 with a 20 by 30 box: left is 40
    // + 2 = 42, top is 80 + 3 = 83, width is 10 + 20 = 30 and height is 10 + 30 = 40. A fresh
    // object counts its start position of -1 as the old place, hence 101 + 10 = 111 for the first
    // width.
    const Case cases[] = {
        {"first draw of a fresh object", -1, -1, 100, 200, 10, 10, 0, 0, {-1, -1, 111, 211}},
        {"drawn again at the same place", 100, 200, 100, 200, 10, 10, 0, 0, {100, 200, 10, 10}},
        {"moved up and left, with offsets", 50, 80, 40, 90, 20, 30, 2, 3, {42, 83, 30, 40}},
        {"moved down and right", 10, 10, 25, 40, 5, 5, 0, 0, {10, 10, 20, 35}},
        {"negative offsets", 30, 30, 30, 30, 8, 6, -4, -2, {26, 28, 8, 6}},
        {"off the window", -50, 700, -60, 720, 10, 10, 0, 0, {-60, 700, 20, 30}},
    };
    BaseEngine engine(6);
    for (const Case& c : cases) {
        DisplayableObject object(&engine);
        object.previousX = c.previousX;
        object.previousY = c.previousY;
        object.MoveTo(c.x, c.y);
        object.width = c.width;
        object.height = c.height;
        object.drawOffsetX = c.offsetX;
        object.drawOffsetY = c.offsetY;
        object.RecordDrawnArea();
        EXPECT_EQ(DrawnArea(object), c.drawn) << c.name;
        // Recording also makes the current position the previous one, so the next area starts from
        // here; a second call without a move would give just the box.
        EXPECT_EQ(object.previousX, c.x) << c.name;
        EXPECT_EQ(object.previousY, c.y) << c.name;
    }
}

TEST(DisplayableObject, GetUpdateRectCutsTheAreaToTheRectangleFields) {
    struct Case {
        int x, y, w, h;
        Area rect;
    };
    // SDL_Rect has signed 16-bit positions and unsigned 16-bit sizes, and values beyond them wrap
    // instead of being clamped: 32768 becomes -32768, -32769 becomes 32767, and 65536 becomes 0.
    // Likewise 70000 turns into 4464.
    const Case cases[] = {
        {-1, -1, 111, 211, {-1, -1, 111, 211}},
        {32767, -32768, 65535, 0, {32767, -32768, 65535, 0}},
        {32768, -32769, 65536, 65537, {-32768, 32767, 0, 1}},
        {70000, 5, 100000, 7, {70000 - 65536, 5, 100000 - 65536, 7}},
    };
    BaseEngine engine(6);
    for (const Case& c : cases) {
        DisplayableObject object(&engine);
        object.drawnX = c.x;
        object.drawnY = c.y;
        object.drawnWidth = c.w;
        object.drawnHeight = c.h;
        EXPECT_EQ(UpdateRect(object), c.rect) << c.x << ", " << c.y << ", " << c.w << ", " << c.h;
    }
}

TEST(DisplayableObject, MovesWithMoveToAndShiftDown) {
    BaseEngine engine(6);
    DisplayableObject object(&engine);
    object.MoveTo(30, 40);
    EXPECT_EQ(object.GetX(), 30);
    EXPECT_EQ(object.GetY(), 40);
    struct Step {
        int distance;
        int y;
    };
    // The steps add up on one object, so their order matters: 40, then 49 after +9, -11 after -60,
    // and 0 after +11. Negative distances move up, and y is not held at the window's edge.
    for (const Step step : {Step{0, 40}, Step{9, 49}, Step{-60, -11}, Step{11, 0}}) {
        object.ShiftDown(step.distance);
        EXPECT_EQ(object.GetY(), step.y) << "shift by " << step.distance;
        EXPECT_EQ(object.GetX(), 30);
    }
    // Moving shows only at the next draw.
    EXPECT_EQ(object.previousX, -1);
    EXPECT_EQ(object.previousY, -1);
    EXPECT_EQ(DrawnArea(object), (Area{0, 0, 0, 0}));
}

TEST(DisplayableObject, BaseAdvanceAsksForNothingAndTheRedrawOnlyAdvanceAsksForADraw) {
    BaseEngine engine(6);
    DisplayableObject plain(&engine);
    RedrawingObject scenery(&engine);
    // Both flags are cleared first, so whatever is set afterwards comes from the Advance calls.
    engine.redrawPending = false;
    engine.wholeRedraw = false;
    plain.Advance(10);
    // Has to be checked before the scenery advances, because both objects share this engine and
    // its flag.
    EXPECT_FALSE(engine.redrawPending);
    scenery.Advance(20);
    EXPECT_TRUE(engine.redrawPending);
    EXPECT_FALSE(engine.wholeRedraw);
}

TEST(DisplayableObject, DrawPaintsTheBoxInsideTheWindowAndRecordsItWhole) {
    struct Case {
        const char* name;
        int x, y, width, height, offsetX, offsetY;
        // Pixels are counted only within the 450 by 640 window; an empty range such as 0, 0, 0, 0
        // means that nothing may be painted.
        int left, top, right, bottom;  // the painted pixels: [left, right) x [top, bottom)
    };
    // At x = 445 a box 10 wide keeps the columns 445 to 449, so 5 * 10 = 50 pixels. At (-4, -6) a
    // 10 by 10 box keeps 6 columns and 4 rows, 24 pixels.
    const Case cases[] = {
        {"inside", 100, 200, 10, 10, 0, 0, 100, 200, 110, 210},
        {"with offsets", 100, 200, 20, 5, 3, -4, 103, 196, 123, 201},
        {"past the right edge", 445, 10, 10, 10, 0, 0, 445, 10, 450, 20},
        {"past the bottom edge", 10, 635, 10, 10, 0, 0, 10, 635, 20, 640},
        {"partly at negative coordinates", -4, -6, 10, 10, 0, 0, 0, 0, 6, 4},
        {"wholly outside", 460, 10, 10, 10, 0, 0, 0, 0, 0, 0},
        {"no width", 50, 50, 0, 10, 0, 0, 0, 0, 0, 0},
    };
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    for (const Case& c : cases) {
        // Wipes what the previous case painted, which the count over the whole window would
        // otherwise include.
        SDL_FillRect(engine.screen, nullptr, 0);
        DisplayableObject object(&engine);
        object.width = c.width;
        object.height = c.height;
        object.drawOffsetX = c.offsetX;
        object.drawOffsetY = c.offsetY;
        object.MoveTo(c.x, c.y);
        object.previousX = c.x;  // as if drawn here before: the area is the box itself
        object.previousY = c.y;
        object.Draw();
        const int painted = (c.right - c.left) * (c.bottom - c.top);
        // The first count shows that the expected rectangle is completely filled, and the equal
        // count over the whole window that no magenta lies outside it.
        EXPECT_EQ(harness::CountColour(engine, Magenta, c.left, c.top, c.right, c.bottom), painted) << c.name;
        EXPECT_EQ(harness::CountColour(engine, Magenta, 0, 0, 450, 640), painted) << c.name;
        // The recorded area is not clipped as the painting is: the box at x = 445 still records
        // its full width of 10.
        EXPECT_EQ(DrawnArea(object), (Area{c.x + c.offsetX, c.y + c.offsetY, c.width, c.height})) << c.name;
    }
    engine.Shutdown();
}

TEST(DisplayableObject, EraseRestoresTheBackgroundUnderTheLastDrawnBox) {
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    engine.FillBackground(0x0000FF);
    // The screen is black while the background is blue, so any blue pixel found later must have
    // been copied there by the erasing.
    SDL_FillRect(engine.screen, nullptr, 0);
    DisplayableObject object(&engine);
    object.drawOffsetX = 5;
    object.drawOffsetY = 7;

    // Before the first draw the box lies at the start position (-1, -1) plus the offsets.
    object.EraseFromScreen();
    // The box begins at -1 + 5 = 4 and -1 + 7 = 6 and is 10 by 10, so it lies wholly inside the
    // window and all 100 pixels count.
    EXPECT_EQ(harness::CountColour(engine, 0x0000FF, 4, 6, 14, 16), 100);
    EXPECT_EQ(harness::CountColour(engine, 0x0000FF, 0, 0, 450, 640), 100);

    SDL_FillRect(engine.screen, nullptr, 0);
    object.MoveTo(200, 300);
    object.Draw();
    object.MoveTo(250, 350);  // not drawn there yet: erasing concerns the old place
    object.EraseFromScreen();
    // Last drawn at (200, 300), the box with its offsets begins at (205, 307). Only its 100 pixels
    // turn blue, although the area recorded by that draw reaches back to the start position:
    // erasing goes by the last box, not by the recorded area.
    EXPECT_EQ(harness::CountColour(engine, 0x0000FF, 205, 307, 215, 317), 100);
    EXPECT_EQ(harness::CountColour(engine, 0x0000FF, 0, 0, 450, 640), 100);
    engine.Shutdown();
}
