// Blending rows of pixels with alpha: the plain loop, and four pixels at a time with SSE2.
#include "engine/video/AlphaBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)

// What the four-pixel loop needs, made once a row.
struct Wide {
    __m128i colour;                        // the surface's colour channels
    __m128i round;                         // added before the division, in every 16-bit lane
    __m128i fromShift[3];                  // shift counts of red, green, blue in the picture
    __m128i toShift[3];                    // and in the surface
};

// The picture's colours moved to where the surface keeps them (its other bits cleared).
inline __m128i ToSurfaceLayout(__m128i over, const Wide& wide) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    __m128i moved = _mm_setzero_si128();
    for (int channel = 0; channel < 3; ++channel) {
        const __m128i value = _mm_and_si128(_mm_srl_epi32(over, wide.fromShift[channel]), byte);
        moved = _mm_or_si128(moved, _mm_sll_epi32(value, wide.toShift[channel]));
    }
    return moved;
}

// Four pixels at a time, every channel widened to 16 bits. Alpha 0 leaves `under` as it is in
// both forms below, since the rounding added is below 256.
//
// Between the same layouts: under + (over - under) * alpha / 256 rounded down, as the plain loop
// computes it, with an opaque pixel taken as alpha 256 (which gives `over`, as the plain loop's
// replacement does). The product is taken as the high half of (over - under) * 128 times
// alpha * 2: both fit in 16 bits signed, and the high half of a product is rounded down.
//
// Between other layouts: (under * (256 - alpha) + over * alpha + 255) / 256, which equals the
// plain loop's under + ((over - under) * alpha + 255) / 256 rounded down (under * 256 is a whole
// multiple of 256) and stays within 16 bits unsigned: at most 255 * 256 + 255.
//
// Returns the pixels done: all but the last `count` % 4, left to the plain loop.
template <bool SameLayout>
int RowFourAtATime(const uint32_t* over, uint32_t* under, int count, const Wide& wide) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i whole = _mm_set1_epi16(256);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + i));
        const __m128i alpha = _mm_and_si128(from, alphaBits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF)
            continue;  // all four see-through: the surface stays as it is
        auto* to = reinterpret_cast<__m128i*>(under + i);
        const __m128i below = _mm_loadu_si128(to);
        const __m128i kept = _mm_andnot_si128(wide.colour, below);
        __m128i blended;
        if (SameLayout) {
            const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaBits);
            if (_mm_movemask_epi8(opaque) == 0xFFFF) {
                _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(from, wide.colour), kept));
                continue;  // all four opaque: their colours replace the surface's
            }
            // Twice each pixel's alpha (twice 256 when opaque: the comparison gave -1 there), in
            // all four of its 16-bit lanes.
            __m128i twice = _mm_sub_epi32(_mm_sub_epi32(_mm_srli_epi32(alpha, 23), opaque), opaque);
            twice = _mm_or_si128(twice, _mm_slli_epi32(twice, 16));
            const __m128i twiceLow = _mm_unpacklo_epi32(twice, twice);
            const __m128i twiceHigh = _mm_unpackhi_epi32(twice, twice);
            const __m128i belowLow = _mm_unpacklo_epi8(below, zero);
            const __m128i belowHigh = _mm_unpackhi_epi8(below, zero);
            const __m128i low = _mm_add_epi16(
                belowLow, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(from, zero), belowLow), 7),
                                          twiceLow));
            const __m128i high = _mm_add_epi16(
                belowHigh, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(from, zero), belowHigh), 7),
                                           twiceHigh));
            blended = _mm_packus_epi16(low, high);
        } else {
            from = ToSurfaceLayout(from, wide);
            // Each pixel's alpha in all four of its 16-bit lanes.
            __m128i each = _mm_srli_epi32(alpha, 24);
            each = _mm_or_si128(each, _mm_slli_epi32(each, 16));
            const __m128i takeLow = _mm_unpacklo_epi32(each, each);
            const __m128i takeHigh = _mm_unpackhi_epi32(each, each);
            const __m128i low = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(below, zero), _mm_sub_epi16(whole, takeLow)),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(from, zero), takeLow)),
                              wide.round),
                8);
            const __m128i high = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(below, zero), _mm_sub_epi16(whole, takeHigh)),
                                            _mm_mullo_epi16(_mm_unpackhi_epi8(from, zero), takeHigh)),
                              wide.round),
                8);
            blended = _mm_packus_epi16(low, high);
        }
        _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(blended, wide.colour), kept));
    }
    return i;
}

#endif

}  // namespace

AlphaBlend::AlphaBlend(const SDL_PixelFormat& picture, const SDL_PixelFormat& target) {
    fromShift[0] = picture.Rshift;
    fromShift[1] = picture.Gshift;
    fromShift[2] = picture.Bshift;
    toShift[0] = target.Rshift;
    toShift[1] = target.Gshift;
    toShift[2] = target.Bshift;
    sameLayout = picture.Rmask == target.Rmask && picture.Gmask == target.Gmask && picture.Bmask == target.Bmask;
    rounding = sameLayout ? 0 : 255;
    colourBits = target.Rmask | target.Gmask | target.Bmask;
}

const char* AlphaBlend::Vectors() {
#if defined(__SSE2__)
    return "SSE2";
#else
    return "none";
#endif
}

void AlphaBlend::Row(const uint32_t* over, uint32_t* under, int count) const {
    int done = 0;
#if defined(__SSE2__)
    if (count >= 4) {
        Wide wide{};
        wide.colour = _mm_set1_epi32(static_cast<int>(colourBits));
        wide.round = _mm_set1_epi16(static_cast<short>(rounding));
        for (int channel = 0; channel < 3; ++channel) {
            wide.fromShift[channel] = _mm_cvtsi32_si128(fromShift[channel]);
            wide.toShift[channel] = _mm_cvtsi32_si128(toShift[channel]);
        }
        done = sameLayout ? RowFourAtATime<true>(over, under, count, wide)
                          : RowFourAtATime<false>(over, under, count, wide);
    }
#endif
    RowOneByOne(over + done, under + done, count - done);
}

void AlphaBlend::RowOneByOne(const uint32_t* over, uint32_t* under, int count) const {
    const int round = rounding;
    const auto blend = [round](int above, int below, int alpha) {
        return static_cast<uint32_t>(below + (((above - below) * alpha + round) >> 8));
    };
    const auto channel = [](uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); };
    for (int i = 0; i < count; ++i) {
        const uint32_t above = over[i];
        const int alpha = static_cast<int>(above >> 24);
        if (alpha == 0)
            continue;
        const uint32_t below = under[i];
        if (sameLayout && alpha == 0xFF) {
            under[i] = (above & colourBits) | (below & ~colourBits);
            continue;
        }
        uint32_t blended = below & ~colourBits;
        for (int c = 0; c < 3; ++c)
            blended |= blend(channel(above, fromShift[c]), channel(below, toShift[c]), alpha) << toShift[c];
        under[i] = blended;
    }
}
