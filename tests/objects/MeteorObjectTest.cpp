// Meteors on a real engine: the loaded message, the picture and the redraw requests (boxes: ObjectBoxesTest).
#include "objects/MeteorObject.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Checks what a meteor prints when it is built, how its picture is drawn and that advancing leaves
// it in place. The message comes from the constructor, so tests capture stdout before building a
// meteor, and flush it before reading the capture so that no buffered text is missed. This helper
// builds meteors one after another, each destroyed before the next, and returns all they printed.
std::string ConsoleOfBuildingMeteors(BaseEngine& engine, int count) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < count; ++i)
        MeteorObject meteor(&engine, 10, -300);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(MeteorObject, ReportsEachLoadedPictureOnALineOfItsOwn) {
    objtest::Stage stage;
    // This has to come before the picture is copied into the folder, while there is nothing to
    // load.
    EXPECT_EQ(ConsoleOfBuildingMeteors(stage.engine, 2), "") << "a missing picture is not reported";
    stage.folder.CopyAsset("meteor.png");
    EXPECT_EQ(ConsoleOfBuildingMeteors(stage.engine, 1), "Meteor Object Loaded \n");
    EXPECT_EQ(ConsoleOfBuildingMeteors(stage.engine, 3),
              "Meteor Object Loaded \nMeteor Object Loaded \nMeteor Object Loaded \n");
}

TEST(MeteorObject, DrawsItsPictureAt182By183) {
    objtest::Stage stage;
    // The 200 x 200 source differs from the meteor's size, so the test also covers scaling.
    objtest::WritePicture("assets/meteor.png", 200, 200, 0x884422, 0x00FFFF);
    testing::internal::CaptureStdout();
    MeteorObject meteor(&stage.engine, 30, 40);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Meteor Object Loaded \n");
    meteor.Draw();
    objtest::ExpectPictureAt(stage, 30, 40, 182, 183, 0x884422, 0x00FFFF);
    EXPECT_EQ(meteor.drawnX, 30);
    EXPECT_EQ(meteor.drawnY, 40);
    EXPECT_EQ(meteor.drawnWidth, 182);
    EXPECT_EQ(meteor.drawnHeight, 183);
}

TEST(MeteorObject, RealPictureKeepsItsTransparentParts) {
    objtest::Stage stage;
    stage.folder.CopyAsset("meteor.png");
    testing::internal::CaptureStdout();
    MeteorObject meteor(&stage.engine, 100, 100);
    std::fflush(stdout);
    // Ends the capture; the text itself is not needed.
    testing::internal::GetCapturedStdout();
    meteor.Draw();
    // Pixels of the meteor's box, 182 * 183 = 33306, that no longer have the blank colour.
    const int covered = 182 * 183 - stage.CountIn(objtest::Stage::Blank, 100, 100, 282, 283);
    EXPECT_GT(covered, 0) << "the rock is drawn";
    EXPECT_LT(covered, 182 * 183) << "the corners around it stay see-through";
    EXPECT_EQ(stage.CountIn(objtest::Stage::Blank, 0, 0, 450, 100), 450 * 100);
}

TEST(MeteorObject, AdvanceOnlyAsksForARedraw) {
    objtest::Stage stage;
    MeteorObject meteor(&stage.engine, 30, 40);
    stage.engine.redrawPending = false;
    meteor.Advance(500);
    EXPECT_TRUE(stage.engine.redrawPending);
    EXPECT_EQ(meteor.GetX(), 30);
    EXPECT_EQ(meteor.GetY(), 40);
}
