// The enlarged window: every frame pixel becomes a block, only changed rows are enlarged again,
// mouse positions come back in frame pixels, and 1:1 means drawing straight into the window.
#include "engine/video/ScaledWindow.h"
#include "tests/support/WorkFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

uint32_t& PixelOf(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch)[x];
}

// A pattern in which every pixel differs from its neighbours.
uint32_t Pattern(int x, int y) {
    return static_cast<uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF);
}

// Pixels of the window that are not their frame pixel's colour.
int Mismatches(SDL_Surface* window, SDL_Surface* frame, int scale) {
    int wrong = 0;
    for (int y = 0; y < window->h; ++y)
        for (int x = 0; x < window->w; ++x)
            wrong += PixelOf(window, x, y) != PixelOf(frame, x / scale, y / scale) ? 1 : 0;
    return wrong;
}

}  // namespace

class ScaledWindowTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Opens a window for a small frame and fills the frame with the pattern.
    SDL_Surface* OpenWithPattern(ScaledWindow& window, int scale) {
        SDL_Surface* frame = window.Open(Width, Height, scale, false);
        if (frame != nullptr)
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    PixelOf(frame, x, y) = Pattern(x, y);
        return frame;
    }

    static constexpr int Width = 45;
    static constexpr int Height = 64;
    const SDL_Rect whole{0, 0, Width, Height};
};

TEST_F(ScaledWindowTest, OneToOneDrawsStraightIntoTheWindow) {
    ScaledWindow window;
    SDL_Surface* drawn = window.Open(Width, Height, 1, false);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(window.IsDirect());
    EXPECT_EQ(drawn, SDL_GetVideoSurface());
    EXPECT_EQ(drawn->w, Width);
    EXPECT_EQ(drawn->h, Height);
}

TEST_F(ScaledWindowTest, EveryFramePixelBecomesABlockAtEachScale) {
    for (int scale : {2, 3, 4}) {
        SCOPED_TRACE(scale);
        ScaledWindow window;
        SDL_Surface* frame = OpenWithPattern(window, scale);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(window.IsDirect());
        SDL_Surface* shown = window.GetWindow();
        ASSERT_EQ(shown->w, Width * scale);
        ASSERT_EQ(shown->h, Height * scale);
        window.Present(&whole, 1);
        EXPECT_EQ(Mismatches(shown, frame, scale), 0);
    }
    ScaledWindow clamped;
    ASSERT_NE(clamped.Open(Width, Height, 9, false), nullptr);
    EXPECT_EQ(clamped.GetScale(), ScaledWindow::MaxScale);
}

TEST_F(ScaledWindowTest, OnlyRowsThatChangedAreEnlargedAgainUntilTheWindowLosesItsPicture) {
    ScaledWindow window;
    SDL_Surface* frame = OpenWithPattern(window, 2);
    ASSERT_NE(frame, nullptr);
    SDL_Surface* shown = window.GetWindow();
    window.Present(&whole, 1);
    // Marks in the window where the frame did not change, and one changed frame row.
    const uint32_t mark = 0x123456;
    PixelOf(shown, 10, 10) = mark;   // frame row 5, unchanged
    PixelOf(shown, 11, 41) = mark;   // frame row 20, which changes
    for (int x = 0; x < Width; ++x)
        PixelOf(frame, x, 20) = 0xABCDEF;
    window.Present(&whole, 1);
    EXPECT_EQ(PixelOf(shown, 10, 10), mark) << "an unchanged row is not enlarged again";
    EXPECT_EQ(PixelOf(shown, 11, 41), 0xABCDEFu);
    EXPECT_EQ(PixelOf(shown, 89, 40), 0xABCDEFu);
    // Outside the areas given nothing is looked at, changed or not.
    PixelOf(frame, 3, 50) = 0x00FF00;
    const SDL_Rect top{0, 0, Width, 30};
    window.Present(&top, 1);
    EXPECT_EQ(PixelOf(shown, 6, 100), Pattern(3, 50));
    // Lost: the whole frame again, wherever the areas are.
    window.Invalidate();
    window.Present(&top, 1);
    EXPECT_EQ(Mismatches(shown, frame, 2), 0);
}

TEST_F(ScaledWindowTest, WindowPositionsComeBackInFramePixels) {
    ScaledWindow window;
    ASSERT_NE(window.Open(Width, Height, 3, false), nullptr);
    struct Case {
        int x, y, frameX, frameY;
    };
    const Case cases[] = {{0, 0, 0, 0}, {2, 2, 0, 0}, {3, 5, 1, 1}, {134, 191, 44, 63}, {500, 900, 44, 63}, {-4, -1, 0, 0}};
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        window.ToFrame(x, y);
        EXPECT_EQ(x, c.frameX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.frameY) << c.x << "," << c.y;
    }
}

namespace {

constexpr int GameWidth = 450;
constexpr int GameHeight = 640;

// What a window pixel must be when the frame fills `shown` window pixels of `frameSize` frame
// pixels: for window pixel i, how much of frame pixel `source` its footprint covers (0 to 1).
double Coverage(int i, int source, int frameSize, int shown) {
    const double start = static_cast<double>(i) * frameSize / shown;
    const double end = static_cast<double>(i + 1) * frameSize / shown;
    return std::max(0.0, std::min(end, source + 1.0) - std::max(start, static_cast<double>(source)));
}

// The frame pixels' colours averaged over the window pixel's footprint, channel by channel,
// worked out on its own (in floating point, from the footprint's overlaps).
uint32_t AverageUnder(SDL_Surface* frame, int i, int j, int shownWidth, int shownHeight) {
    const int x0 = static_cast<int>(static_cast<long>(i) * frame->w / shownWidth);
    const int y0 = static_cast<int>(static_cast<long>(j) * frame->h / shownHeight);
    double sum[4] = {0, 0, 0, 0}, area = 0;
    for (int y = y0; y <= std::min(y0 + 1, frame->h - 1); ++y)
        for (int x = x0; x <= std::min(x0 + 1, frame->w - 1); ++x) {
            const double weight = Coverage(i, x, frame->w, shownWidth) * Coverage(j, y, frame->h, shownHeight);
            for (int c = 0; c < 4; ++c)
                sum[c] += weight * ((PixelOf(frame, x, y) >> (8 * c)) & 0xFF);
            area += weight;
        }
    uint32_t colour = 0;
    for (int c = 0; c < 4; ++c)
        colour |= static_cast<uint32_t>(std::lround(sum[c] / area)) << (8 * c);
    return colour;
}

// The largest difference of one 8-bit channel between two pixels.
int ChannelDistance(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int c = 0; c < 4; ++c)
        largest = std::max(largest, std::abs(static_cast<int>((a >> (8 * c)) & 0xFF) - static_cast<int>((b >> (8 * c)) & 0xFF)));
    return largest;
}

// Window pixels of the shown area that are not the average of the frame pixels they cover, and
// pixels outside it that are not black. Two levels are allowed: the window blends across, then
// down, each time with weights in 256ths and rounding to whole levels.
int FractionalMismatches(SDL_Surface* window, SDL_Surface* frame, const SDL_Rect& area) {
    int wrong = 0;
    for (int y = 0; y < window->h; ++y)
        for (int x = 0; x < window->w; ++x) {
            const bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
            const uint32_t want = inside ? AverageUnder(frame, x - area.x, y - area.y, area.w, area.h) : 0;
            wrong += ChannelDistance(PixelOf(window, x, y), want) > 2 ? 1 : 0;
        }
    return wrong;
}

}  // namespace

class ScaledWindowOnADesktopTest : public ScaledWindowTest {
protected:
    // A frame of the game's size filled with the pattern, its window opened on a desktop of the
    // given size.
    SDL_Surface* OpenGameFrame(ScaledWindow& window, int desktopWidth, int desktopHeight, double scale, bool fullScreen) {
        window.SetDesktopSize(desktopWidth, desktopHeight);
        SDL_Surface* frame = window.Open(GameWidth, GameHeight, scale, fullScreen);
        if (frame != nullptr && frame != window.GetWindow())
            for (int y = 0; y < GameHeight; ++y)
                for (int x = 0; x < GameWidth; ++x)
                    PixelOf(frame, x, y) = Pattern(x, y);
        return frame;
    }
    const SDL_Rect wholeGame{0, 0, GameWidth, GameHeight};
};

TEST_F(ScaledWindowOnADesktopTest, AWindowIsReducedToTheLargestScaleThatFitsTheDesktopAndSaysSoOnce) {
    struct Case {
        int desktopWidth, desktopHeight;
        double asked, shown;
        int width, height;  // the window's size
    };
    const Case cases[] = {
        {1920, 1080, 2, 1.5, 675, 960},  // 1280 rows are taller than the screen; 960 leave room
        {1920, 1080, 4, 1.5, 675, 960},
        {1920, 1080, 1.6, 1.5, 675, 960},
        {1920, 1080, 1.5, 1.5, 675, 960},
        {1920, 1080, 1, 1, 450, 640},
        {1920, 1379, 2, 1.75, 787, 1120},  // room for 1280 rows, not for them and the title bar and panel
        {1920, 1380, 2, 2, 900, 1280},
        {979, 1440, 2, 1.75, 787, 1120},   // nor for 900 columns and a dock
        {980, 1440, 2, 2, 900, 1280},
        {2560, 1440, 4, 2, 900, 1280},
        {3840, 2160, 4, 3, 1350, 1920},
        {1366, 768, 2, 1, 450, 640},
        {1280, 600, 1, 1, 450, 640},  // too small even for scale 1: 1 all the same
        {1280, 600, 1.5, 1, 450, 640},
        {0, 0, 4, 4, 1800, 2560},  // no desktop known: as asked
        {0, 0, 2.5, 2.5, 1125, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktopWidth << "x" << c.desktopHeight << " scale " << c.asked);
        ScaledWindow window;
        testing::internal::CaptureStderr();
        SDL_Surface* frame = OpenGameFrame(window, c.desktopWidth, c.desktopHeight, c.asked, false);
        // Back from full screen (or from the attempt, on a desktop smaller than the frame) to
        // the window, as the engine does: the reduction is not said again.
        if (frame != nullptr) {
            window.Open(GameWidth, GameHeight, c.asked, true);
            frame = OpenGameFrame(window, c.desktopWidth, c.desktopHeight, c.asked, false);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_NE(frame, nullptr);
        const bool wholeFactor = c.shown == static_cast<int>(c.shown);
        EXPECT_DOUBLE_EQ(window.GetWindowScale(), c.shown);
        EXPECT_EQ(window.GetScale(), wholeFactor ? static_cast<int>(c.shown) : 1);
        EXPECT_FALSE(window.IsFullScreen());
        EXPECT_EQ(window.GetWindow()->w, c.width);
        EXPECT_EQ(window.GetWindow()->h, c.height);
        if (c.shown < c.asked) {
            std::ostringstream expected;
            expected << "A window at scale " << c.asked << " would not fit the " << c.desktopWidth << " x "
                     << c.desktopHeight << " desktop: shown at scale " << c.shown << "\n";
            EXPECT_EQ(said, expected.str());
        } else {
            EXPECT_EQ(said, "");
        }
        if (c.shown > 1) {
            window.Present(&wholeGame, 1);
            if (wholeFactor)
                EXPECT_EQ(Mismatches(window.GetWindow(), frame, static_cast<int>(c.shown)), 0);
            else
                EXPECT_EQ(FractionalMismatches(window.GetWindow(), frame, window.GetShownArea()), 0);
        }
    }
}

// Between the whole factors the window has the frame's shape, its height the frame's times the
// scale, and each of its pixels is the average of the frame pixels it covers, as full screen
// shows it; positions come back in frame pixels, and only window rows made from changed frame
// rows are drawn again.
TEST_F(ScaledWindowOnADesktopTest, AWindowBetweenTheWholeFactorsShowsTheAreaAverageOfTheFrame) {
    struct Case {
        double scale;
        int width, height;
    };
    const Case cases[] = {{1.5, 675, 960}, {1.25, 562, 800}, {1.53, 688, 979}, {2.5, 1125, 1600}, {1.01, 454, 646}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        ScaledWindow window;
        SDL_Surface* frame = OpenGameFrame(window, 3840, 2160, c.scale, false);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(window.IsDirect());
        SDL_Surface* shown = window.GetWindow();
        ASSERT_EQ(shown->w, c.width);
        ASSERT_EQ(shown->h, c.height);
        const SDL_Rect area = window.GetShownArea();
        EXPECT_EQ(area.x, 0);
        EXPECT_EQ(area.y, 0);
        EXPECT_EQ(area.w, c.width);
        EXPECT_EQ(area.h, c.height);
        window.Present(&wholeGame, 1);
        EXPECT_EQ(FractionalMismatches(shown, frame, area), 0);

        int wrong = 0;
        for (int row = 0; row < GameHeight; row += 7)
            for (int column = 0; column < GameWidth; column += 5) {
                int x = (2 * column + 1) * c.width / (2 * GameWidth), y = (2 * row + 1) * c.height / (2 * GameHeight);
                window.ToFrame(x, y);
                wrong += x != column || y != row ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << "window points back in frame pixels";

        // A changed frame row is drawn again; a mark on a row made from unchanged ones stays.
        const uint32_t mark = 0x123456;
        PixelOf(shown, 10, 0) = mark;
        for (int x = 0; x < GameWidth; ++x)
            PixelOf(frame, x, 300) = 0xABCDEF;
        window.Present(&wholeGame, 1);
        EXPECT_EQ(PixelOf(shown, 10, 0), mark);
        EXPECT_EQ(FractionalMismatches(shown, frame, area), 1) << "only the mark left alone";
    }
}

// The sizes a window can be offered in: every quarter from 1 whose window fits the desktop with
// room for its panels and title bar. On the usual 1920 x 1080 desktop the largest fills more than
// 85 % of the screen's height.
TEST_F(ScaledWindowOnADesktopTest, TheScalesOfferedAreTheQuartersWhoseWindowFitsTheDesktop) {
    struct Case {
        int desktopWidth, desktopHeight;
        double largest;
    };
    const Case cases[] = {
        {1920, 1080, 1.5}, {1280, 800, 1}, {1366, 768, 1}, {1440, 900, 1.25}, {1920, 1200, 1.5},
        {2560, 1440, 2}, {2560, 1600, 2.25}, {3840, 2160, 3}, {0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktopWidth << "x" << c.desktopHeight);
        ScaledWindow window;
        ASSERT_NE(OpenGameFrame(window, c.desktopWidth, c.desktopHeight, 1, false), nullptr);
        const std::vector<double> scales = window.ScalesThatFit();
        ASSERT_FALSE(scales.empty());
        EXPECT_DOUBLE_EQ(scales.front(), 1.0);
        EXPECT_DOUBLE_EQ(scales.back(), c.largest);
        for (size_t i = 1; i < scales.size(); ++i)
            EXPECT_DOUBLE_EQ(scales[i] - scales[i - 1], 0.25);
        // Each opens at its size without being reduced.
        testing::internal::CaptureStderr();
        ASSERT_NE(OpenGameFrame(window, c.desktopWidth, c.desktopHeight, c.largest, false), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_DOUBLE_EQ(window.GetWindowScale(), c.largest);
    }
    ScaledWindow window;
    ASSERT_NE(OpenGameFrame(window, 1920, 1080, 1.5, false), nullptr);
    EXPECT_GE(window.GetWindow()->h, 0.85 * 1080);
}

TEST_F(ScaledWindowOnADesktopTest, FullScreenFillsTheLimitingSideInTheFramesShapeCentredOnBlack) {
    struct Case {
        int desktopWidth, desktopHeight;
        bool wholeFactorsOnly;
        SDL_Rect area;  // where the frame is shown
        int scale;      // the whole factor, 1 when fractional
    };
    const Case cases[] = {
        {1920, 1080, false, {580, 0, 759, 1080}, 1},    // the height limits, 1.6875 times
        {1080, 1920, false, {0, 192, 1080, 1536}, 1},   // a screen on its side: the width limits
        {1366, 768, false, {413, 0, 540, 768}, 1},
        {1000, 1280, false, {50, 0, 900, 1280}, 2},     // exactly twice: whole blocks
        {1920, 1080, true, {735, 220, 450, 640}, 1},    // whole factors only: 1:1 in the middle
        {2048, 1536, true, {574, 128, 900, 1280}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktopWidth << "x" << c.desktopHeight << (c.wholeFactorsOnly ? " whole" : ""));
        ScaledWindow window;
        window.SetWholeFactorsOnly(c.wholeFactorsOnly);
        SDL_Surface* frame = OpenGameFrame(window, c.desktopWidth, c.desktopHeight, 1, true);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(window.IsFullScreen());
        SDL_Surface* shown = window.GetWindow();
        EXPECT_EQ(shown->w, c.desktopWidth);
        EXPECT_EQ(shown->h, c.desktopHeight);
        const SDL_Rect area = window.GetShownArea();
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.w, c.area.w);
        EXPECT_EQ(area.h, c.area.h);
        EXPECT_EQ(window.GetScale(), c.scale);
        if (frame == shown)
            continue;  // 1:1 at the corner: the game draws straight into the screen
        window.Present(&wholeGame, 1);
        EXPECT_EQ(FractionalMismatches(shown, frame, area), 0);
        // The window pixel in the middle of each frame pixel's block comes back as that frame
        // pixel; the black around the frame as its nearest edge.
        int wrongColumns = 0, wrongRows = 0;
        for (int column = 0; column < GameWidth; ++column) {
            int x = area.x + (2 * column + 1) * area.w / (2 * GameWidth), y = area.y;
            window.ToFrame(x, y);
            wrongColumns += x != column || y != 0 ? 1 : 0;
        }
        for (int row = 0; row < GameHeight; ++row) {
            int x = area.x + area.w - 1, y = area.y + (2 * row + 1) * area.h / (2 * GameHeight);
            window.ToFrame(x, y);
            wrongRows += x != GameWidth - 1 || y != row ? 1 : 0;
        }
        EXPECT_EQ(wrongColumns, 0);
        EXPECT_EQ(wrongRows, 0);
        int x = 0, y = c.desktopHeight - 1;
        window.ToFrame(x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, GameHeight - 1);
    }

    // A desktop smaller than the frame has no full screen: drawing the frame 1:1 into it would
    // write past its last row. The engine then keeps its window.
    ScaledWindow window;
    window.SetDesktopSize(400, 600);
    EXPECT_EQ(window.Open(GameWidth, GameHeight, 1, true), nullptr);
    EXPECT_FALSE(window.IsFullScreen());
}

TEST_F(ScaledWindowOnADesktopTest, AFractionalFullScreenRedrawsOnlyTheWindowRowsMadeFromChangedFrameRows) {
    ScaledWindow window;
    SDL_Surface* frame = OpenGameFrame(window, 1920, 1080, 1, true);
    ASSERT_NE(frame, nullptr);
    SDL_Surface* shown = window.GetWindow();
    const SDL_Rect area = window.GetShownArea();
    window.Present(&wholeGame, 1);
    // Frame row 16 covers window rows 27 to 28.6875: row 27 is made from it alone, row 28 from it
    // and row 17; rows 26 and 29 from rows 15 and 17 alone.
    for (int x = 0; x < GameWidth; ++x)
        PixelOf(frame, x, 16) = 0xABCDEF;
    const uint32_t mark = 0x123456;
    for (int y : {26, 27, 28, 29})
        PixelOf(shown, area.x + 10, y) = mark;
    window.Present(&wholeGame, 1);
    EXPECT_EQ(PixelOf(shown, area.x + 10, 26), mark) << "a row made only from unchanged frame rows";
    EXPECT_EQ(PixelOf(shown, area.x + 10, 29), mark);
    EXPECT_EQ(PixelOf(shown, area.x + 10, 27), 0xABCDEFu) << "wholly inside the changed row";
    EXPECT_NE(PixelOf(shown, area.x + 10, 28), mark) << "shared with the row below: blended again";
    EXPECT_EQ(FractionalMismatches(shown, frame, area), 2) << "only the two marks that were left alone";
    // Lost: every row again.
    window.Invalidate();
    window.Present(&wholeGame, 1);
    EXPECT_EQ(FractionalMismatches(shown, frame, area), 0);
}
