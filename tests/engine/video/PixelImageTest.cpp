// Pixel pictures: loading (quarter turns, crops, exact alpha) and clipped copies into surfaces.
#include "engine/BaseEngine.h"
#include "engine/video/PixelImage.h"
#include "tests/engine/EngineTestFixtures.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace enginetest;

namespace {

// The six pixels of the 3 x 2 fixture, named by letter:  A B C
//                                                        D E F
constexpr uint32_t A = 0x110000, B = 0x220000, C = 0x330000, D = 0x004400, E = 0x005500, F = 0x006600;

}  // namespace

// Each test gets a fixture of its own, so the letters picture is written anew and framing left
// over from one test cannot reach the next.
class PixelImageTest : public testing::Test {
protected:
    void SetUp() override {
        // A failure here ends SetUp fatally, and googletest then skips the test body, so no case
        // runs against a picture that was not written.
        ASSERT_TRUE(WriteBmp("assets/letters.bmp", 3, 2, {A, B, C, D, E, F}));
    }

    // The framing the next loads of the cases take.
    void Settings(int turns, int left, int right, int top, int bottom) { framing = {turns, left, right, top, bottom}; }

    // The image's pixels row after row, colour part only.
    static std::vector<uint32_t> Colours(const PixelImage& image) {
        // The top byte is masked off because it holds 0xFF for a picture without alpha, while the
        // letter constants have 0 there. An image with no columns or no rows gives an empty list.
        std::vector<uint32_t> colours;
        for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
            colours.push_back(image.GetPixels()[i] & 0xFFFFFFu);
        return colours;
    }

    // Constructed before SetUp runs, which matters because SetUp writes to a relative path.
    WorkFolder folder;
    PixelImage::Framing framing;
};

TEST_F(PixelImageTest, LoadsTurnedAndCroppedPictures) {
    struct Case {
        const char* name;
        int turns, left, right, top, bottom;
        int width, height;
        std::vector<uint32_t> pixels;
    };
    // The expected pixels come from turning first and cropping second. One clockwise turn makes
    // the 3 x 2 picture 2 x 3, with rows D A, E B, F C; cropping its left column then leaves A, B,
    // C. Three turns give C F, B E, A D, and without the left column and top row E, D remain. Turn
    // counts wrap in fours in both directions, so 5 acts as 1 and -1 as 3.
    const Case cases[] = {
        {"unchanged", 0, 0, 0, 0, 0, 3, 2, {A, B, C, D, E, F}},
        {"quarter turn clockwise", 1, 0, 0, 0, 0, 2, 3, {D, A, E, B, F, C}},
        {"half turn", 2, 0, 0, 0, 0, 3, 2, {F, E, D, C, B, A}},
        {"quarter turn anticlockwise", 3, 0, 0, 0, 0, 2, 3, {C, F, B, E, A, D}},
        {"four turns are none", 4, 0, 0, 0, 0, 3, 2, {A, B, C, D, E, F}},
        {"five turns are one", 5, 0, 0, 0, 0, 2, 3, {D, A, E, B, F, C}},
        {"minus one turn is three", -1, 0, 0, 0, 0, 2, 3, {C, F, B, E, A, D}},
        {"minus two turns are two", -2, 0, 0, 0, 0, 3, 2, {F, E, D, C, B, A}},
        {"left column cropped", 0, 1, 0, 0, 0, 2, 2, {B, C, E, F}},
        {"right column and top row cropped", 0, 0, 1, 1, 0, 2, 1, {D, E}},
        {"bottom row cropped", 0, 0, 0, 0, 1, 3, 1, {A, B, C}},
        {"one pixel left", 0, 1, 1, 0, 1, 1, 1, {B}},
        // Crops count on the turned picture.
        {"turned clockwise, left column cropped", 1, 1, 0, 0, 0, 1, 3, {A, B, C}},
        {"turned clockwise, top row cropped", 1, 0, 0, 1, 0, 2, 2, {E, B, F, C}},
        {"turned clockwise, right column and bottom row cropped", 1, 0, 1, 0, 1, 1, 2, {D, E}},
        {"half turn, right column cropped", 2, 0, 1, 0, 0, 2, 2, {F, E, C, B}},
        {"half turn, top row cropped", 2, 0, 0, 1, 0, 3, 1, {C, B, A}},
        {"turned anticlockwise, bottom row cropped", 3, 0, 0, 0, 1, 2, 2, {C, F, B, E}},
        {"turned anticlockwise, left column and top row cropped", 3, 1, 0, 1, 0, 1, 2, {E, D}},
    };
    for (const Case& c : cases) {
        Settings(c.turns, c.left, c.right, c.top, c.bottom);
        PixelImage image;
        ASSERT_TRUE(image.LoadFile("assets/letters.bmp", framing)) << c.name;
        EXPECT_EQ(image.GetWidth(), c.width) << c.name;
        EXPECT_EQ(image.GetHeight(), c.height) << c.name;
        EXPECT_EQ(Colours(image), c.pixels) << c.name;
    }
}

TEST_F(PixelImageTest, CropsThatLeaveNothingGiveAnEmptyImage) {
    // letters.bmp is 3 x 2; turned a quarter it is 2 x 3.
    struct Case {
        const char* name;
        int turns, left, right, top, bottom;
        int width, height;
    };
    // The crops add up to exactly the turned picture's size on one axis: 2 + 1 takes all 3
    // columns, leaving 0 x 2. The other axis keeps its length, and the load still counts as a
    // success. One column more would be a failed load, as the next test shows.
    const Case cases[] = {
        {"all columns cropped", 0, 2, 1, 0, 0, 0, 2},
        {"all rows cropped", 0, 0, 0, 1, 1, 3, 0},
        {"turned: the two columns cropped", 1, 2, 0, 0, 0, 0, 3},
        {"turned: the three rows cropped", 3, 0, 0, 2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        Settings(c.turns, c.left, c.right, c.top, c.bottom);
        PixelImage image;
        // Stdout is captured around the load alone, because an empty result must not print a
        // message either.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(image.LoadFile("assets/letters.bmp", framing)) << c.name;
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        EXPECT_EQ(image.GetWidth(), c.width) << c.name;
        EXPECT_EQ(image.GetHeight(), c.height) << c.name;
        // Copying nothing leaves the target as it was.
        SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_NE(target, nullptr);
        SDL_FillRect(target, nullptr, 0x123456);
        // The request covers the whole 4 x 4 target although the image has no pixels to give, so
        // the copy has to limit itself to the image's size. The top left pixel, where a copy would
        // begin, is the one checked.
        image.CopyToSurface(target, 0, 0, 0, 0, 4, 4);
        EXPECT_EQ(*static_cast<uint32_t*>(target->pixels) & 0xFFFFFFu, 0x123456u) << c.name;
        SDL_FreeSurface(target);
        Settings(0, 0, 0, 0, 0);
    }
}

TEST_F(PixelImageTest, NegativeCropsOrCropsBeyondThePictureFailTheLoad) {
    struct Case {
        const char* name;
        int turns, left, right, top, bottom;
    };
    // Both limits are measured after the turn: the second case has 3 rows once turned, and 4 are
    // cropped. A negative crop is refused as well, rather than widening the picture.
    const Case cases[] = {
        {"more columns cropped than there are", 0, 5, 0, 0, 0},
        {"more rows cropped than there are", 1, 0, 0, 0, 4},
        {"negative left crop", 0, -1, 0, 0, 0},
        {"negative bottom crop", 2, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        PixelImage image;
        // A good load comes first, so that null pixels afterwards prove the failed load dropped
        // the old picture and not merely that nothing was ever loaded.
        ASSERT_TRUE(image.LoadFile("assets/letters.bmp"));
        Settings(c.turns, c.left, c.right, c.top, c.bottom);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image.LoadFile("assets/letters.bmp", framing)) << c.name;
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        EXPECT_EQ(image.GetPixels(), nullptr) << c.name;
        Settings(0, 0, 0, 0, 0);
    }
}

TEST_F(PixelImageTest, SeeThroughPixelsBlendOntoBlackAndLeaveTheAlphaByteZero) {
    // Opaque red, half-transparent green, transparent blue, opaque white.
    PixelImage image;
    ASSERT_TRUE(image.LoadFile(Fixture("alpha-2x2.png").c_str()));
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 2);
    // Blending onto black scales the colour by its alpha, so half-transparent green ends at 0x80
    // and transparent blue at 0, while opaque pixels keep their colour. In a picture with alpha
    // the top byte is 0 even for the opaque pixels.
    const uint32_t* pixels = image.GetPixels();
    EXPECT_EQ(pixels[0], 0x00FF0000u);
    EXPECT_EQ(pixels[1], 0x00008000u);
    EXPECT_EQ(pixels[2], 0x00000000u);
    EXPECT_EQ(pixels[3], 0x00FFFFFFu);
    // A picture without alpha is opaque everywhere.
    ASSERT_TRUE(image.LoadFile("assets/letters.bmp"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image.GetPixels()[i] >> 24, 0xFFu) << "pixel " << i;
}

TEST_F(PixelImageTest, ASecondLoadReplacesThePixelsAndAFailedOneLeavesNone) {
    // A size of 5 x 1 differs from 3 x 2 on both axes, so a width, height or pixel left over from
    // the first load would show.
    ASSERT_TRUE(WriteBmp("assets/wide.bmp", 5, 1, {1, 2, 3, 4, 5}));
    PixelImage image;
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetPixels(), nullptr);
    ASSERT_TRUE(image.LoadFile("assets/letters.bmp"));
    ASSERT_TRUE(image.LoadFile("assets/wide.bmp"));
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(Colours(image), (std::vector<uint32_t>{1, 2, 3, 4, 5}));

    folder.WriteFile("assets/broken.jpg", "no picture here");
    // One path does not exist and the other exists but is no picture; both must fail silently and
    // leave no pixels. The good load at the start of each round gives the failure something to
    // remove.
    for (const char* path : {"assets/missing.jpg", "assets/broken.jpg"}) {
        ASSERT_TRUE(image.LoadFile("assets/letters.bmp"));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image.LoadFile(path)) << path;
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
        EXPECT_EQ(image.GetPixels(), nullptr) << path;
    }
}

// ---------------------------------------------------------------------------------------------
// CopyToSurface

namespace {

// The image size is for the generated pattern; the other six numbers go to CopyToSurface in its
// own order. Positions may be negative or lie past an edge, since clipping is what the cases test.
struct CopyCase {
    const char* name;
    int imageWidth, imageHeight;
    int sourceX, sourceY, targetX, targetY, width, height;
};

// Checks every pixel of a 32-bit target after the copy: those that the clipped rectangle covers
// hold the image's pixel that lands there, all others kept their marker colour.
void ExpectCopied(const BaseEngine& engine, SDL_Surface* target, const CopyCase& c, uint32_t marker) {
    const std::vector<uint32_t> image = PositionPattern(c.imageWidth, c.imageHeight);
    // Mismatches are counted and reported once per case, which keeps one bad copy from printing a
    // failure for each of its pixels.
    int wrong = 0;
    for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x) {
            // Works back from a target pixel to the image pixel that should land there. With
            // source (2, 1), target (0, 0) and a 4 x 3 image, target pixel (1, 1) maps to column
            // 3, row 2, the image's last pixel; (2, 0) maps to column 4, outside the image, so it
            // must keep the marker.
            const int column = x - c.targetX + c.sourceX;
            const int row = y - c.targetY + c.sourceY;
            const bool covered = x >= c.targetX && x < c.targetX + c.width && y >= c.targetY &&
                                 y < c.targetY + c.height && column >= 0 && row >= 0 &&
                                 column < c.imageWidth && row < c.imageHeight;
            // The image is indexed only when covered is true, because column and row can be
            // negative or too large otherwise.
            const uint32_t expected = covered ? image[static_cast<size_t>(column + row * c.imageWidth)] : marker;
            wrong += harness::PixelAt(engine, x, y, target) != expected ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0) << c.name;
}

}  // namespace

// Copies a pattern picture of each case's size into a 40 x 30 surface filled with 0xABCDEF and
// checks every pixel of the surface.
template <size_t N>
void RunCopyCases(const CopyCase (&cases)[N]) {
    SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 30, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(target, nullptr);
    for (const CopyCase& c : cases) {
        // The cases share one file name, so whenever the size changes, a picture remembered from
        // the case before would show up as wrong pixels.
        ASSERT_TRUE(WriteBmp("assets/pattern.bmp", c.imageWidth, c.imageHeight,
                             PositionPattern(c.imageWidth, c.imageHeight)));
        PixelImage image;
        ASSERT_TRUE(image.LoadFile("assets/pattern.bmp"));
        // The target is reused, so the marker has to be restored before each copy; otherwise
        // pixels of the previous case would count as wrong.
        SDL_FillRect(target, nullptr, 0xABCDEF);
        image.CopyToSurface(target, c.sourceX, c.sourceY, c.targetX, c.targetY, c.width, c.height);
        // This engine is never started; it is there because the pixel reader takes an engine along
        // with the surface.
        BaseEngine reader(6);
        ExpectCopied(reader, target, c, 0xABCDEF);
    }
    SDL_FreeSurface(target);
}

TEST_F(PixelImageTest, CopyToSurfaceClipsToTheTarget) {
    // Worked example: 50 x 40 placed at (-10, -20) spans columns -10 to 39 and rows -20 to 19.
    // Target pixel (0, 0) therefore shows image pixel (10, 20), and rows 20 to 29 keep the marker.
    // At (25, 25) a 20 x 10 image keeps 15 columns and 5 rows. The three wholly outside cases just
    // touch an edge, where an off-by-one would draw a line.
    const CopyCase cases[] = {
        {"whole image inside", 20, 10, 0, 0, 5, 6, 20, 10},
        {"part of the image", 20, 10, 3, 2, 0, 0, 7, 4},
        {"larger than the target: cut right and bottom", 50, 40, 0, 0, 0, 0, 50, 40},
        {"placed at (-10, -20)", 50, 40, 0, 0, -10, -20, 50, 40},
        {"reaching past the bottom-right corner", 20, 10, 0, 0, 25, 25, 20, 10},
        {"wholly right of the target", 20, 10, 0, 0, 40, 0, 20, 10},
        {"wholly below the target", 20, 10, 0, 0, 0, 30, 20, 10},
        {"wholly left of the target", 20, 10, 0, 0, -20, 0, 20, 10},
        {"nothing to copy", 20, 10, 0, 0, 3, 3, 0, 0},
    };
    RunCopyCases(cases);
}

TEST_F(PixelImageTest, CopyToSurfaceNeverReadsOutsideTheImage) {
    // Source rectangles that reach past the image copy only the part of the image they hold.
    const CopyCase cases[] = {
        {"wider and higher than the image", 4, 3, 0, 0, 2, 2, 30, 20},
        {"starting inside, reaching past", 4, 3, 2, 1, 0, 0, 10, 10},
        {"starting left of and above the image", 4, 3, -2, -1, 5, 5, 6, 4},
        {"starting past the image", 4, 3, 10, 10, 0, 0, 5, 5},
    };
    // A negative source start shifts where the image lands: with source (-2, -1) and target (5,
    // 5), image pixel (0, 0) belongs at (7, 6), and the whole 4 x 3 image fits in the 6 x 4
    // request. The target pixels left of and above it keep the marker.
    RunCopyCases(cases);
}

TEST_F(PixelImageTest, AWindowSizedImageFillsTheWholeBackground) {
    BaseEngine engine(6);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    const CopyCase whole{"450 x 640 onto the background", 450, 640, 0, 0, 0, 0, 450, 640};
    ASSERT_TRUE(WriteBmp("assets/full.bmp", 450, 640, PositionPattern(450, 640)));
    PixelImage image;
    ASSERT_TRUE(image.LoadFile("assets/full.bmp"));
    // The background starts black, matching the marker of 0 given to ExpectCopied, so any pixel
    // beyond the image's 450 x 640 would have to stay black.
    SDL_FillRect(engine.background, nullptr, 0);
    image.CopyToSurface(engine.background, 0, 0, 0, 0, image.GetWidth(), image.GetHeight());
    ExpectCopied(engine, engine.background, whole, 0);
    engine.Shutdown();
}

TEST_F(PixelImageTest, CopyWithoutPixelsOrIntoANarrowSurfaceChangesNothing) {
    SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    // An 8-bit surface has one byte per pixel, so 32-bit pixels written into it would spill over
    // their neighbours. The copy must leave such a surface untouched.
    SDL_Surface* narrow = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(narrow, nullptr);
    SDL_FillRect(target, nullptr, 0xABCDEF);
    SDL_FillRect(narrow, nullptr, 7);
    PixelImage empty;
    empty.CopyToSurface(target, 0, 0, 0, 0, 8, 8);
    BaseEngine reader(6);
    // All 8 x 8 = 64 pixels must still have the fill colour after copying from an image that was
    // never loaded.
    EXPECT_EQ(harness::CountColour(reader, 0xABCDEF, 0, 0, 8, 8, target), 64);

    PixelImage image;
    ASSERT_TRUE(image.LoadFile("assets/letters.bmp"));
    image.CopyToSurface(narrow, 0, 0, 0, 0, 3, 2);
    int unchanged = 0;
    // The bytes are read directly as palette indexes, and rows are stepped by pitch because SDL
    // may pad them beyond the 8 visible pixels.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            unchanged += static_cast<const Uint8*>(narrow->pixels)[x + y * narrow->pitch] == 7 ? 1 : 0;
    EXPECT_EQ(unchanged, 64);
    SDL_FreeSurface(target);
    SDL_FreeSurface(narrow);
}
