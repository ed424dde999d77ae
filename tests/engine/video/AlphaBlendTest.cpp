// The engine's blending of rows with alpha: the arithmetic channel by channel, and the SIMD rows byte for byte against the plain loop.
#include "engine/video/AlphaBlend.h"
#include "tests/engine/EngineTestFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using enginetest::Channel;

namespace {

// A 32-bit format with eight bits a channel at the given shifts; alpha at `alphaShift`, or none
// when it is negative.
SDL_PixelFormat Format(int redShift, int greenShift, int blueShift, int alphaShift) {
    SDL_PixelFormat format{};
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rshift = static_cast<Uint8>(redShift);
    format.Gshift = static_cast<Uint8>(greenShift);
    format.Bshift = static_cast<Uint8>(blueShift);
    format.Rmask = 0xFFu << redShift;
    format.Gmask = 0xFFu << greenShift;
    format.Bmask = 0xFFu << blueShift;
    if (alphaShift >= 0) {
        format.Ashift = static_cast<Uint8>(alphaShift);
        format.Amask = 0xFFu << alphaShift;
    } else {
        format.Aloss = 8;
    }
    return format;
}

// A picture's layout (alpha always in the top byte) and a surface's.
struct Layouts {
    const char* name;
    SDL_PixelFormat picture;
    SDL_PixelFormat surface;
};

std::vector<Layouts> AllLayouts() {
    return {
        {"the same layout (a picture converted for the window)", Format(16, 8, 0, 24), Format(16, 8, 0, -1)},
        {"red and blue the other way round (a picture as loaded)", Format(0, 8, 16, 24), Format(16, 8, 0, -1)},
        {"the surface's colours in its top three bytes", Format(16, 8, 0, 24), Format(24, 16, 8, -1)},
        {"every channel elsewhere", Format(8, 0, 16, 24), Format(0, 16, 24, -1)},
    };
}

uint32_t ColourBits(const SDL_PixelFormat& format) {
    return format.Rmask | format.Gmask | format.Bmask;
}

uint32_t Place(int value, int shift) {
    return static_cast<uint32_t>(value) << shift;
}

// n / 256 rounded down, negative n included.
int FloorOf256th(int n) {
    return n >= 0 ? n / 256 : -((-n + 255) / 256);
}

// What one channel becomes: see-through leaves the surface, opaque between the same layouts
// replaces it, and otherwise the classic library's under + (over - under) * alpha / 256, rounded
// down, with 255 added first between different layouts.
int Expected(int over, int under, int alpha, bool sameLayout) {
    if (alpha == 0)
        return under;
    if (sameLayout && alpha == 255)
        return over;
    return under + FloorOf256th((over - under) * alpha + (sameLayout ? 0 : 255));
}

}  // namespace

TEST(AlphaBlendTest, EveryChannelIsTheClassicLibrarysBlendAndTheSurfacesOtherBitsStay) {
    const int values[] = {0, 1, 2, 3, 15, 16, 17, 64, 100, 127, 128, 129, 191, 200, 253, 254, 255};
    constexpr int Count = sizeof values / sizeof values[0];
    for (const Layouts& layouts : AllLayouts()) {
        SCOPED_TRACE(layouts.name);
        const SDL_PixelFormat& in = layouts.picture;
        const SDL_PixelFormat& out = layouts.surface;
        const bool same = in.Rmask == out.Rmask && in.Gmask == out.Gmask && in.Bmask == out.Bmask;
        const uint32_t otherBits = 0x5Au * 0x01010101u & ~ColourBits(out);
        const int inShifts[3] = {in.Rshift, in.Gshift, in.Bshift};
        const int outShifts[3] = {out.Rshift, out.Gshift, out.Bshift};
        const AlphaBlend blend(in, out);
        // Every alpha with every pair of values, red, green and blue each taking another pair: in
        // runs of one alpha (whole groups of four see-through or opaque), and with the alpha
        // changing from pixel to pixel (every alpha beside others in a group).
        for (const bool alphaEveryPixel : {false, true}) {
            SCOPED_TRACE(alphaEveryPixel ? "alpha changing from pixel to pixel" : "runs of one alpha");
            std::vector<uint32_t> over;
            std::vector<uint32_t> under;
            std::vector<uint32_t> expected;
            for (int k = 0; k < 256 * Count * Count; ++k) {
                const int alpha = alphaEveryPixel ? k % 256 : k / (Count * Count);
                const int pair = alphaEveryPixel ? k / 256 : k % (Count * Count);
                const int first = pair / Count;
                const int second = pair % Count;
                const int pairs[3][2] = {{values[first], values[second]},
                                         {values[second], values[first]},
                                         {values[(first + second) % Count], values[(first * 7 + second) % Count]}};
                uint32_t above = Place(alpha, 24);
                uint32_t below = otherBits;
                uint32_t result = otherBits;
                for (int c = 0; c < 3; ++c) {
                    above |= Place(pairs[c][0], inShifts[c]);
                    below |= Place(pairs[c][1], outShifts[c]);
                    result |= Place(Expected(pairs[c][0], pairs[c][1], alpha, same), outShifts[c]);
                }
                over.push_back(above);
                under.push_back(below);
                expected.push_back(result);
            }
            std::vector<uint32_t> wide = under;
            std::vector<uint32_t> plain = under;
            blend.Row(over.data(), wide.data(), static_cast<int>(over.size()));
            blend.RowOneByOne(over.data(), plain.data(), static_cast<int>(over.size()));
            int wrongWide = 0;
            int wrongPlain = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                wrongWide += wide[i] != expected[i] ? 1 : 0;
                wrongPlain += plain[i] != expected[i] ? 1 : 0;
                if (wide[i] != expected[i] && wrongWide == 1) {
                    ADD_FAILURE() << "first wrong pixel: alpha " << Channel(over[i], 24) << ", over " << std::hex
                                  << over[i] << ", under " << under[i] << ": " << wide[i] << " instead of "
                                  << expected[i];
                }
            }
            EXPECT_EQ(wrongWide, 0) << "with " << AlphaBlend::Vectors();
            EXPECT_EQ(wrongPlain, 0);
        }
    }
}

// Random rows of random lengths and places, with runs of see-through and of opaque pixels as
// pictures have them and every alpha between: every byte the SIMD rows write equals the plain
// loop's, and nothing past a row's end is touched.
TEST(AlphaBlendTest, RowsGiveExactlyTheBytesOfThePlainLoop) {
    std::mt19937 random(20261217u);
    const auto below = [&random](uint32_t limit) {
        return static_cast<uint32_t>(std::uniform_int_distribution<uint32_t>(0, limit - 1)(random));
    };
    for (const Layouts& layouts : AllLayouts()) {
        SCOPED_TRACE(layouts.name);
        const AlphaBlend blend(layouts.picture, layouts.surface);
        long pixels = 0;
        int differentRows = 0;
        for (int row = 0; row < 6000; ++row) {
            const int length = static_cast<int>(below(70));
            const int start = static_cast<int>(below(5));  // rows need not start on any boundary
            const int size = start + length + 4;
            std::vector<uint32_t> over(static_cast<size_t>(size));
            std::vector<uint32_t> under(static_cast<size_t>(size));
            uint32_t alpha = 0;
            for (int i = 0; i < size; ++i) {
                // Runs: see-through, opaque, or any alpha, changing now and then.
                const uint32_t kind = below(8);
                if (i == 0 || kind < 3)
                    alpha = kind == 0 ? 0u : kind == 1 ? 255u : below(256);
                else if (kind == 3)
                    alpha = below(256);
                over[static_cast<size_t>(i)] = (alpha << 24) | below(1u << 24);
                under[static_cast<size_t>(i)] = static_cast<uint32_t>(random());
            }
            std::vector<uint32_t> wide = under;
            std::vector<uint32_t> plain = under;
            blend.Row(over.data() + start, wide.data() + start, length);
            blend.RowOneByOne(over.data() + start, plain.data() + start, length);
            differentRows += wide != plain ? 1 : 0;
            for (int i = 0; i < start; ++i)
                ASSERT_EQ(wide[static_cast<size_t>(i)], under[static_cast<size_t>(i)]) << "before the row";
            for (int i = start + length; i < size; ++i)
                ASSERT_EQ(wide[static_cast<size_t>(i)], under[static_cast<size_t>(i)]) << "after the row";
            pixels += length;
        }
        EXPECT_EQ(differentRows, 0) << "with " << AlphaBlend::Vectors();
        EXPECT_GT(pixels, 150000);
    }
}

TEST(AlphaBlendTest, ARowOfNoPixelsChangesNothing) {
    const Layouts layouts = AllLayouts()[0];
    const AlphaBlend blend(layouts.picture, layouts.surface);
    const uint32_t over[4] = {0xFF112233u, 0x80445566u, 0xFF778899u, 0x40AABBCCu};
    for (const int count : {0, -1, -4}) {
        uint32_t under[4] = {1, 2, 3, 4};
        blend.Row(over, under, count);
        blend.RowOneByOne(over, under, count);
        EXPECT_EQ(under[0] + under[1] + under[2] + under[3], 10u) << count;
    }
}
