// The dashboard on a real engine: the strip, level and score, the super-jump notice, the pause picture.
#include "objects/InGameDashboard.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace {

// Draws the dashboard on the screen and compares it pixel by pixel with a bar the test paints
// itself on the engine's off-screen background. The fixture loads the font first, because both
// sides draw their text with the engine's default font. A test then sets values, clears the
// screen, draws the dashboard, paints the expected bar and counts the differences. The expected
// bar stays on the background until it is painted again, so it must be repainted whenever the
// expected text changes.
constexpr int Strip = InGameDashboard::BarColour;
constexpr int Text = InGameDashboard::TextColour;
constexpr int Notice = InGameDashboard::NoticeColour;

}  // namespace

class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage.folder.CopyAsset("smileymonster.ttf");
        stage.engine.defaultFont = stage.engine.fonts.GetFont("assets/smileymonster.ttf", 14);
        // Without a loaded font the text comparisons would mean nothing, so the test stops here.
        ASSERT_NE(stage.engine.defaultFont->handle, nullptr);
    }

    // Paints on the engine's off-screen surface what the bar should look like: the strip and the
    // given texts drawn with the engine's own text drawing.
    void PaintExpectedBar(const std::string& status, bool notice) {
        BaseEngine& engine = stage.engine;
        engine.FillRect(0, 0, 449, 639, objtest::Stage::Blank, engine.background);
        // FillRect takes its last column and row as included, so 449 and 34 give 450 x 35 px; the
        // CountIn calls below take ends that are excluded.
        engine.FillRect(0, 0, 449, 34, Strip, engine.background);
        engine.DrawText(10, 10, status.c_str(), Text, nullptr, engine.background);
        if (notice)
            engine.DrawText(250, 0, "Super Jump Available", Notice, nullptr, engine.background);
    }
    // Pixels of the screen's top rows that differ from the expected bar.
    int DifferencesFromExpectedBar(int rows = 36) const {
        int differences = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 450; ++x)
                if (harness::PixelAt(stage.engine, x, y) != harness::PixelAt(stage.engine, x, y, stage.engine.background))
                    ++differences;
        return differences;
    }
    // The smallest x and y of the pixels in a colour, or INT_MAX when there is none.
    void FirstPixel(int colour, int& minX, int& minY) const {
        minX = INT_MAX;
        minY = INT_MAX;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 450; ++x)
                if (harness::PixelAt(stage.engine, x, y) == static_cast<uint32_t>(colour)) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                }
    }

    objtest::Stage stage;
};

TEST_F(DashboardTest, DrawsTheStripAndTheStatusText) {
    InGameDashboard dashboard(&stage.engine, 412, 3);
    EXPECT_EQ(dashboard.width, 450);
    EXPECT_EQ(dashboard.height, 35);
    dashboard.Draw();

    // The strip covers rows 0 to 34 exactly, the text lies on it.
    EXPECT_EQ(stage.CountIn(Strip, 0, 0, 450, 35) + stage.CountIn(Text, 0, 0, 450, 35), 450 * 35);
    // The window below the bar has 640 - 35 = 605 rows, and all of them must stay untouched.
    EXPECT_EQ(stage.CountIn(objtest::Stage::Blank, 0, 35, 450, 640), 450 * 605);
    EXPECT_GT(stage.Count(Text), 50);
    EXPECT_EQ(stage.Count(Notice), 0) << "no notice until the super jump is shown";
    int minX = 0;
    int minY = 0;
    FirstPixel(Text, minX, minY);
    EXPECT_GE(minX, 10);
    EXPECT_LE(minX, 14);
    EXPECT_GE(minY, 10);

    PaintExpectedBar("Level: 3, Score: 412", false);
    EXPECT_EQ(DifferencesFromExpectedBar(), 0);

    EXPECT_EQ(dashboard.drawnX, 0);
    EXPECT_EQ(dashboard.drawnY, 0);
    EXPECT_EQ(dashboard.drawnWidth, 450);
    EXPECT_EQ(dashboard.drawnHeight, 35);
}

TEST_F(DashboardTest, PushedValuesShowAtTheNextDraw) {
    InGameDashboard dashboard(&stage.engine, 0, 1);
    const struct {
        int level;
        int score;
        const char* shown;
    } cases[] = {
        {1, 0, "Level: 1, Score: 0"},
        {3, 412, "Level: 3, Score: 412"},
        {5, 1000, "Level: 5, Score: 1000"},
        {INT_MIN, INT_MAX, "Level: -2147483648, Score: 2147483647"},
    };
    // One dashboard serves all cases, so each draw must replace the values of the one before. The
    // extreme ints give the longest text, 37 characters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        dashboard.SetLevel(c.level);
        dashboard.SetScore(c.score);
        EXPECT_EQ(dashboard.GetLevel(), c.level);
        EXPECT_EQ(dashboard.GetScore(), c.score);
        stage.Clear();
        dashboard.Draw();
        PaintExpectedBar(c.shown, false);
        EXPECT_EQ(DifferencesFromExpectedBar(), 0);
    }
    // A stale value would draw differently.
    PaintExpectedBar("Level: 5, Score: 1000", false);
    // The screen still shows the extreme values here, which proves that the comparison can tell
    // two texts apart.
    EXPECT_GT(DifferencesFromExpectedBar(), 0);
}

TEST_F(DashboardTest, SuperJumpNoticeAtTheTopRight) {
    InGameDashboard dashboard(&stage.engine, 1000, 5);
    dashboard.SetSuperJumpShown(true);
    dashboard.Draw();

    EXPECT_GT(stage.Count(Notice), 50);
    EXPECT_EQ(stage.CountIn(Notice, 0, 0, 250, 640), 0);
    int minX = 0;
    int minY = 0;
    FirstPixel(Notice, minX, minY);
    // The text starts at x 250 and its first glyph may leave a few pixels free, hence a small
    // range instead of an exact column.
    EXPECT_LE(minX, 254);
    EXPECT_LT(minY, 10) << "the notice hangs from the top edge, not 10 px down";

    PaintExpectedBar("Level: 5, Score: 1000", true);
    EXPECT_EQ(DifferencesFromExpectedBar(), 0);

    dashboard.SetSuperJumpShown(false);
    stage.Clear();
    dashboard.Draw();
    EXPECT_EQ(stage.Count(Notice), 0);
}

// The bar has to be drawn after the picture to lie on top of it. Of the picture's 300 rows 265
// remain visible, 200 * 265 = 53000 px, and the equal count inside its box shows that none lies
// elsewhere.
TEST_F(DashboardTest, PausePictureUnderTheBarOnlyWhilePaused) {
    objtest::WritePicture("assets/bg-pause.jpg", 200, 300, 0x336699, 0x336699);
    InGameDashboard dashboard(&stage.engine, 0, 1);
    dashboard.Draw();
    EXPECT_EQ(stage.Count(0x336699), 0);

    dashboard.SetPaused(true);
    EXPECT_TRUE(dashboard.IsPaused());
    stage.Clear();
    dashboard.Draw();
    // Drawn at its own size from the top-left corner, its top 35 rows covered by the bar.
    EXPECT_EQ(stage.Count(0x336699), 200 * (300 - 35));
    EXPECT_EQ(stage.CountIn(0x336699, 0, 35, 200, 300), 200 * (300 - 35));
    PaintExpectedBar("Level: 1, Score: 0", false);
    // Only 35 rows are compared, because row 35 now shows the pause picture and not the blank
    // colour.
    EXPECT_EQ(DifferencesFromExpectedBar(35), 0);
    EXPECT_EQ(dashboard.drawnHeight, 35) << "only the bar is recorded";

    dashboard.SetPaused(false);
    stage.Clear();
    dashboard.Draw();
    EXPECT_EQ(stage.Count(0x336699), 0);
}

TEST_F(DashboardTest, RealPausePictureCoversTheWindow) {
    stage.folder.CopyAsset("bg-pause.jpg");
    InGameDashboard dashboard(&stage.engine, 0, 1);
    dashboard.SetPaused(true);
    dashboard.Draw();
    EXPECT_EQ(stage.Count(objtest::Stage::Blank), 0);
    EXPECT_EQ(stage.CountIn(Strip, 0, 0, 450, 35) + stage.CountIn(Text, 0, 0, 450, 35), 450 * 35);
}

// The work folder's assets hold only the font, so pausing finds no picture and the window below
// the bar stays blank.
TEST_F(DashboardTest, MissingPausePictureDrawsJustTheBar) {
    InGameDashboard dashboard(&stage.engine, 7, 2);
    dashboard.SetPaused(true);
    dashboard.Draw();
    EXPECT_EQ(stage.CountIn(objtest::Stage::Blank, 0, 35, 450, 640), 450 * 605);
    PaintExpectedBar("Level: 2, Score: 7", false);
    EXPECT_EQ(DifferencesFromExpectedBar(), 0);
}

// The notice is switched on as well, so a full count of strip pixels shows that neither text was
// drawn.
TEST_F(DashboardTest, WithoutAFontDrawsTheStripAlone) {
    stage.engine.defaultFont = nullptr;
    InGameDashboard dashboard(&stage.engine, 7, 2);
    dashboard.SetSuperJumpShown(true);
    dashboard.Draw();
    EXPECT_EQ(stage.CountIn(Strip, 0, 0, 450, 35), 450 * 35);
}

TEST_F(DashboardTest, AdvanceOnlyAsksForARedraw) {
    InGameDashboard dashboard(&stage.engine, 7, 2);
    stage.engine.redrawPending = false;
    dashboard.Advance(100);
    EXPECT_TRUE(stage.engine.redrawPending);
    EXPECT_EQ(dashboard.GetScore(), 7);
    EXPECT_EQ(dashboard.GetLevel(), 2);
    EXPECT_EQ(dashboard.GetX(), 0);
    EXPECT_EQ(dashboard.GetY(), 0);
}
