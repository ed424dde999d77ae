// The scrolling sky on a real engine: its message when missing, its picture, its redraw requests.
#include "objects/ScrollingBgObject.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Checks what the sky prints when it is built, which pixels it covers and what Advance does to it.
// The helper builds and destroys the given number of backgrounds while standard output is
// captured, then flushes, because a message without a line end can still sit in the C buffer. The
// other tests hold one background on a stage, place it with MoveTo and ShiftDown, draw it and
// count pixels. A picture must be in place before the background is built, since a missing one is
// reported during construction.
std::string ConsoleOfBuildingBackgrounds(BaseEngine& engine, int count) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < count; ++i)
        ScrollingBgObject background(&engine);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(ScrollingBgObject, MissingPictureIsReportedWithoutALineEnd) {
    objtest::Stage stage;
    EXPECT_EQ(ConsoleOfBuildingBackgrounds(stage.engine, 1), "Main background image not loaded");
    EXPECT_EQ(ConsoleOfBuildingBackgrounds(stage.engine, 2),
              "Main background image not loadedMain background image not loaded");
}

TEST(ScrollingBgObject, LoadedPictureIsNotReported) {
    objtest::Stage stage;
    stage.folder.CopyAsset("bg-game-clouds.jpg");
    EXPECT_EQ(ConsoleOfBuildingBackgrounds(stage.engine, 2), "");
}

TEST(ScrollingBgObject, CoversTheWindowAtItsPosition) {
    objtest::Stage stage;
    objtest::WritePicture("assets/bg-game-clouds.jpg", 450, 640, 0x6688AA, 0x123456);
    ScrollingBgObject background(&stage.engine);
    EXPECT_EQ(background.width, 450);
    EXPECT_EQ(background.height, 640);
    EXPECT_EQ(background.GetX(), 0);
    EXPECT_EQ(background.GetY(), 0);

    background.Draw();
    objtest::ExpectPictureAt(stage, 0, 0, 450, 640, 0x6688AA, 0x123456);

    // Stacked above the window and scrolled 40 px down: only its bottom 40 rows show.
    stage.Clear();
    // The first drawing covered the whole window, hence the Clear before this. From -640, 40 px
    // down puts the picture on rows -600 to 39.
    background.MoveTo(0, -640);
    background.ShiftDown(40);
    background.Draw();
    EXPECT_EQ(stage.CountIn(0x6688AA, 0, 0, 450, 40), 450 * 40);
    // The last two arguments are the right and bottom bounds, not a size: rows 40 to 639 make 600.
    EXPECT_EQ(stage.CountIn(objtest::Stage::Blank, 0, 40, 450, 640), 450 * 600);
}

TEST(ScrollingBgObject, WhollyAboveTheWindowChangesNoPixel) {
    objtest::Stage stage;
    objtest::WritePicture("assets/bg-game-clouds.jpg", 450, 640, 0x6688AA, 0x123456);
    ScrollingBgObject background(&stage.engine);
    // The picture's last row falls on -1, just above the window.
    background.MoveTo(0, -640);
    background.Draw();
    EXPECT_EQ(stage.Count(objtest::Stage::Blank), 450 * 640);
}

TEST(ScrollingBgObject, SmallerPictureCoversOnlyItsOwnSize) {
    objtest::Stage stage;
    objtest::WritePicture("assets/bg-game-clouds.jpg", 100, 50, 0x6688AA, 0x123456);
    ScrollingBgObject background(&stage.engine);
    background.Draw();
    objtest::ExpectPictureAt(stage, 0, 0, 100, 50, 0x6688AA, 0x123456);
    // The picture is not stretched to the window: all but its 100 * 50 pixels stay Blank.
    EXPECT_EQ(stage.Count(objtest::Stage::Blank), 450 * 640 - 100 * 50);
}

TEST(ScrollingBgObject, RealPictureFillsTheWindow) {
    objtest::Stage stage;
    stage.folder.CopyAsset("bg-game-clouds.jpg");
    ScrollingBgObject background(&stage.engine);
    background.Draw();
    EXPECT_EQ(stage.Count(objtest::Stage::Blank), 0);
}

TEST(ScrollingBgObject, AdvanceOnlyAsksForARedraw) {
    objtest::Stage stage;
    ScrollingBgObject background(&stage.engine);
    background.MoveTo(0, -300);
    stage.engine.redrawPending = false;
    // The time passed in moves nothing, so the sky's scrolling has to come from calls such as
    // ShiftDown.
    background.Advance(12345);
    EXPECT_TRUE(stage.engine.redrawPending);
    EXPECT_EQ(background.GetX(), 0);
    EXPECT_EQ(background.GetY(), -300);
}
