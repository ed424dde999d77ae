// The game's window: video modes, the off-screen frame, and the enlarging of changed rows (whole factors and full screen).
#include "engine/video/ScaledWindow.h"

#include "engine/video/WindowScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// a * (256 - weight) + b * weight, over 256, rounded, for each 8-bit channel of two pixels; the
// weight is 0 to 256.
inline uint32_t Blend(uint32_t a, uint32_t b, unsigned weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8) & 0xFF00FFu;
    const uint32_t greenAlpha = ((((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * weight + 0x800080u)) &
                                0xFF00FF00u;
    return redBlue | greenAlpha;
}

// Columns [first, last) of two rows blended by one weight (of `lower`, 0 to 256) into `out`.
void BlendRows(const uint32_t* upper, const uint32_t* lower, unsigned weight, int first, int last, uint32_t* out) {
    int i = first;
#if defined(__SSE2__)
    // Four pixels at a time, every channel widened to 16 bits: upper * (256 - weight) + lower *
    // weight + 128 is at most 255 * 256 + 128, so it never leaves 16 bits unsigned.
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 4 <= last; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take)),
                          half),
            8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take)),
                          half),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < last; ++i)
        out[i] = Blend(upper[i], lower[i], weight);
}

}  // namespace

ScaledWindow::~ScaledWindow() {
    if (frame != nullptr)
        SDL_FreeSurface(frame);
}

void ScaledWindow::SetDesktopSize(int width, int height) {
    desktopKnown = true;
    desktopWidth = std::max(width, 0);
    desktopHeight = std::max(height, 0);
}

void ScaledWindow::KnowTheDesktop() {
    if (desktopKnown)
        return;
    // The desktop's size is only known before the first video mode is set: once one is,
    // SDL 1.2 gives that mode's size here (another window of this process, perhaps), and
    // an unknown desktop is better than a wrong one.
    const SDL_VideoInfo* info = SDL_GetVideoSurface() == nullptr ? SDL_GetVideoInfo() : nullptr;
    SetDesktopSize(info != nullptr ? info->current_w : 0, info != nullptr ? info->current_h : 0);
}

bool ScaledWindow::DesktopSize(int& width, int& height) {
    KnowTheDesktop();
    width = desktopWidth;
    height = desktopHeight;
    return width > 0 && height > 0;
}

SDL_Rect ScaledWindow::GetShownArea() const {
    return SDL_Rect{static_cast<Sint16>(offsetX), static_cast<Sint16>(offsetY), static_cast<Uint16>(shownWidth),
                    static_cast<Uint16>(shownHeight)};
}

std::vector<ScaledWindow::Tap> ScaledWindow::TapsFor(int frameSize, int shownSize) {
    // Window pixel i covers the frame from i * frameSize / shownSize to (i + 1) * frameSize /
    // shownSize, less than one frame pixel since the frame is enlarged: it starts in frame
    // pixel `source`, and the part past that pixel's end is the next one's share.
    std::vector<Tap> taps(static_cast<size_t>(shownSize));
    const long from = frameSize;
    const long to = shownSize;
    for (long i = 0; i < to; ++i) {
        const long source = i * from / to;
        const long end = (i + 1) * from;  // in frame pixels times shownSize
        const long boundary = (source + 1) * to;
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.source = static_cast<int>(source);
        if (end > boundary && source + 1 < from)
            tap.next = static_cast<unsigned>(((end - boundary) * 256 + from / 2) / from);
    }
    return taps;
}

SDL_Surface* ScaledWindow::Open(int width, int height, double requestedScale, bool wantFullScreen) {
    // A frame without pixels has no window, whatever the SDL library would make of the request
    // (the classic library's dummy driver refuses it, sdl12-compat opens a window anyway).
    if (width < 1 || height < 1) {
        SDL_SetError("no window for a frame of %d x %d pixels", width, height);
        window = nullptr;
        return nullptr;
    }
    KnowTheDesktop();
    const bool desktop = desktopWidth > 0 && desktopHeight > 0;
    frameWidth = width;
    frameHeight = height;
    fullScreen = wantFullScreen && desktop;  // asked for a window, or no display size known: a window it is
    if (frame != nullptr) {
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
    shownValid = false;
    fractional = false;
    columnTaps.clear();
    rowTaps.clear();
    columnSeconds.clear();
    columnTakes.clear();

    windowScale = 1.0;
    if (fullScreen) {
        scale = std::max(1, std::min(desktopWidth / width, desktopHeight / height));
        shownWidth = width * scale;
        shownHeight = height * scale;
        if (!wholeFactorsOnly) {
            // Fill the limiting side; the other follows in the frame's shape.
            const bool heightLimits = static_cast<long>(desktopHeight) * width <= static_cast<long>(desktopWidth) * height;
            shownWidth = heightLimits ? static_cast<int>(static_cast<long>(width) * desktopHeight / height) : desktopWidth;
            shownHeight = heightLimits ? desktopHeight : static_cast<int>(static_cast<long>(height) * desktopWidth / width);
            fractional = shownWidth != width * scale || shownHeight != height * scale;
            if (fractional && (shownWidth < width || shownHeight < height)) {
                // A display smaller than the frame: shown 1:1 and cut, as before.
                shownWidth = width;
                shownHeight = height;
                fractional = false;
            }
            if (fractional)
                scale = 1;
        }
        window = SDL_SetVideoMode(desktopWidth, desktopHeight, 32, SDL_SWSURFACE | SDL_FULLSCREEN);
    } else {
        ChooseWindowSize(requestedScale);
        window = SDL_SetVideoMode(shownWidth, shownHeight, 32, SDL_SWSURFACE);
    }
    if (window == nullptr)
        return nullptr;
    if (window->w < shownWidth || window->h < shownHeight) {
        // A video mode smaller than asked for: the frame 1:1, as on a display smaller than it.
        fractional = false;
        scale = 1;
        windowScale = 1.0;
        shownWidth = width;
        shownHeight = height;
    }
    if (window->w < width || window->h < height) {
        // The library may give another size than asked for (sdl12-compat has given a 640 x 480
        // full screen on a 1024 x 768 display): a screen smaller than the frame is refused.
        SDL_SetError("a screen of %d x %d is smaller than the %d x %d frame", window->w, window->h, width, height);
        window = nullptr;
        fullScreen = false;
        return nullptr;
    }
    offsetX = std::max(0, (window->w - shownWidth) / 2);
    offsetY = std::max(0, (window->h - shownHeight) / 2);
    if (!fractional && scale == 1 && offsetX == 0 && offsetY == 0)
        return window;

    // The window's own format, so that the frame's pixels are copied, never converted.
    const SDL_PixelFormat* format = window->format;
    frame = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, format->Rmask, format->Gmask,
                                 format->Bmask, format->Amask);
    if (frame == nullptr)
        return nullptr;
    if (fractional) {
        columnTaps = TapsFor(width, shownWidth);
        rowTaps = TapsFor(height, shownHeight);
        columnSeconds.clear();
        columnTakes.clear();
        for (const Tap& tap : columnTaps) {
            columnSeconds.push_back(tap.next != 0 ? tap.source + 1 : tap.source);
            columnTakes.insert(columnTakes.end(), 4, static_cast<uint16_t>(tap.next));
        }
        upperRow.assign(static_cast<size_t>(shownWidth), 0);
        lowerRow.assign(static_cast<size_t>(shownWidth), 0);
    }
    shown.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
    SDL_UpdateRect(window, 0, 0, 0, 0);
    return frame;
}

int ScaledWindow::ShownHeightAt(double factor) const {
    return static_cast<int>(std::lround(frameHeight * WindowScale::Clamp(factor)));
}

int ScaledWindow::ShownWidthAt(double factor) const {
    // In the frame's shape, as full screen is.
    if (frameHeight < 1)
        return 0;
    return static_cast<int>(static_cast<long>(frameWidth) * ShownHeightAt(factor) / frameHeight);
}

bool ScaledWindow::FitsTheDesktop(double factor) const {
    const bool desktop = desktopWidth > 0 && desktopHeight > 0;
    return !desktop || (ShownWidthAt(factor) <= desktopWidth - DesktopMarginWidth &&
                        ShownHeightAt(factor) <= desktopHeight - DesktopMarginHeight);
}

void ScaledWindow::ChooseWindowSize(double requestedScale) {
    const double asked = WindowScale::Clamp(requestedScale);
    double chosen = asked;
    while (chosen > WindowScale::Smallest && !FitsTheDesktop(chosen))
        chosen = WindowScale::StepBelow(chosen);
    if (chosen < asked && !fitReported) {
        std::fprintf(stderr, "A window at scale %s would not fit the %d x %d desktop: shown at scale %s\n",
                     WindowScale::Text(asked).c_str(), desktopWidth, desktopHeight, WindowScale::Text(chosen).c_str());
        fitReported = true;
    }
    windowScale = chosen;
    fractional = !WindowScale::IsWhole(chosen);
    scale = fractional ? 1 : static_cast<int>(std::lround(chosen));
    shownWidth = fractional ? ShownWidthAt(chosen) : frameWidth * scale;
    shownHeight = fractional ? ShownHeightAt(chosen) : frameHeight * scale;
}

std::vector<double> ScaledWindow::ScalesThatFit() const {
    std::vector<double> scales;
    for (double step = WindowScale::Smallest; step <= WindowScale::Largest; step += WindowScale::Step)
        if (step == WindowScale::Smallest || FitsTheDesktop(step))
            scales.push_back(step);
    return scales;
}

void ScaledWindow::Enlarge(int left, int top, int right, int bottom) {
    const int columns = right - left;
    const size_t rowBytes = static_cast<size_t>(columns) * static_cast<size_t>(scale) * 4;
    for (int y = top; y < bottom; ++y) {
        const auto* source = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(frame->pixels) +
                                                               y * frame->pitch) + left;
        auto* first = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(window->pixels) +
                                                  (offsetY + y * scale) * window->pitch) +
                      offsetX + left * scale;
        if (scale == 2) {
            // The usual case, worth a loop of its own: four pixels in, eight out on each of the
            // two window rows.
            uint32_t* second = reinterpret_cast<uint32_t*>(reinterpret_cast<Uint8*>(first) + window->pitch);
            int x = 0;
#if defined(__SSE2__)
            for (; x + 4 <= columns; x += 4) {
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
                const __m128i low = _mm_unpacklo_epi32(four, four);
                const __m128i high = _mm_unpackhi_epi32(four, four);
                auto* a = reinterpret_cast<__m128i*>(first + 2 * x);
                auto* b = reinterpret_cast<__m128i*>(second + 2 * x);
                _mm_storeu_si128(a, low);
                _mm_storeu_si128(a + 1, high);
                _mm_storeu_si128(b, low);
                _mm_storeu_si128(b + 1, high);
            }
#endif
            for (; x < columns; ++x)
                first[2 * x] = first[2 * x + 1] = second[2 * x] = second[2 * x + 1] = source[x];
        } else {
            uint32_t* out = first;
            for (int x = 0; x < columns; ++x)
                for (int k = 0; k < scale; ++k)
                    *out++ = source[x];
            for (int k = 1; k < scale; ++k)
                std::memcpy(reinterpret_cast<Uint8*>(first) + k * window->pitch, first, rowBytes);
        }
        std::memcpy(shown.data() + static_cast<size_t>(y) * static_cast<size_t>(frameWidth) + left, source,
                    static_cast<size_t>(columns) * 4);
    }
}

void ScaledWindow::ShrinkRow(int y, int first, int last, uint32_t* out) const {
    const auto* source = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
    const Tap* taps = columnTaps.data();
    int i = first;
#if defined(__SSE2__)
    // Four window pixels at a time, each with its own weight, as BlendRows blends.
    const int* seconds = columnSeconds.data();
    const uint16_t* takes = columnTakes.data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 4 <= last; i += 4) {
        const __m128i a = _mm_set_epi32(static_cast<int>(source[taps[i + 3].source]), static_cast<int>(source[taps[i + 2].source]),
                                        static_cast<int>(source[taps[i + 1].source]), static_cast<int>(source[taps[i].source]));
        const __m128i b = _mm_set_epi32(static_cast<int>(source[seconds[i + 3]]), static_cast<int>(source[seconds[i + 2]]),
                                        static_cast<int>(source[seconds[i + 1]]), static_cast<int>(source[seconds[i]]));
        const __m128i takeLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(takes + 4 * i));
        const __m128i takeHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(takes + 4 * i + 8));
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(whole, takeLow)),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), takeLow)),
                          half),
            8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(whole, takeHigh)),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), takeHigh)),
                          half),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < last; ++i) {
        const Tap tap = taps[i];
        out[i] = tap.next == 0 ? source[tap.source] : Blend(source[tap.source], source[tap.source + 1], tap.next);
    }
}

void ScaledWindow::EnlargeFractional(int left, int top, int right, int bottom, SDL_Rect& pushed) {
    // The window pixels made from any frame pixel of the area: those whose first or (blended)
    // second frame pixel is in it.
    auto touches = [](const Tap& tap, int low, int high) {
        return (tap.source >= low && tap.source < high) || (tap.next != 0 && tap.source + 1 >= low && tap.source + 1 < high);
    };
    auto span = [&touches](const std::vector<Tap>& taps, int frameSize, int low, int high, int& first, int& last) {
        const int size = static_cast<int>(taps.size());
        first = std::max(0, static_cast<int>(static_cast<long>(low) * size / frameSize) - 1);
        while (first < size && !touches(taps[static_cast<size_t>(first)], low, high))
            ++first;
        last = std::min(size, static_cast<int>(static_cast<long>(high) * size / frameSize) + 2);
        while (last > first && !touches(taps[static_cast<size_t>(last - 1)], low, high))
            --last;
    };
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    span(columnTaps, frameWidth, left, right, firstColumn, lastColumn);
    span(rowTaps, frameHeight, top, bottom, firstRow, lastRow);

    // Each frame row is blended across once, into upperRow or lowerRow, and kept while the
    // window rows below still use it.
    int upperSource = -1, lowerSource = -1;
    const size_t bytes = static_cast<size_t>(lastColumn - firstColumn) * 4;
    for (int j = firstRow; j < lastRow; ++j) {
        const Tap tap = rowTaps[static_cast<size_t>(j)];
        if (upperSource != tap.source) {
            if (lowerSource == tap.source) {
                upperRow.swap(lowerRow);
                std::swap(upperSource, lowerSource);
            } else {
                ShrinkRow(tap.source, firstColumn, lastColumn, upperRow.data());
                upperSource = tap.source;
            }
        }
        auto* out = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(window->pixels) + (offsetY + j) * window->pitch) +
                    offsetX;
        if (tap.next == 0) {
            std::memcpy(out + firstColumn, upperRow.data() + firstColumn, bytes);
            continue;
        }
        if (lowerSource != tap.source + 1) {
            ShrinkRow(tap.source + 1, firstColumn, lastColumn, lowerRow.data());
            lowerSource = tap.source + 1;
        }
        BlendRows(upperRow.data(), lowerRow.data(), tap.next, firstColumn, lastColumn, out);
    }
    for (int y = top; y < bottom; ++y)
        std::memcpy(shown.data() + static_cast<size_t>(y) * static_cast<size_t>(frameWidth) + left,
                    static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + left * 4,
                    static_cast<size_t>(right - left) * 4);
    pushed = SDL_Rect{static_cast<Sint16>(offsetX + firstColumn), static_cast<Sint16>(offsetY + firstRow),
                      static_cast<Uint16>(lastColumn - firstColumn), static_cast<Uint16>(lastRow - firstRow)};
}

void ScaledWindow::Present(const SDL_Rect* areas, int count) {
    if (frame == nullptr || window == nullptr)
        return;
    const bool locked = SDL_MUSTLOCK(window) && SDL_LockSurface(window) == 0;
    if (SDL_MUSTLOCK(window) && !locked)
        return;
    // A window that lost what it showed gets the whole frame, whatever changed.
    const SDL_Rect whole{0, 0, static_cast<Uint16>(frameWidth), static_cast<Uint16>(frameHeight)};
    if (!shownValid) {
        areas = &whole;
        count = 1;
    }
    std::vector<SDL_Rect> pushed;
    for (int i = 0; i < count; ++i) {
        const int left = std::max<int>(areas[i].x, 0);
        const int top = std::max<int>(areas[i].y, 0);
        const int right = std::min<int>(areas[i].x + areas[i].w, frameWidth);
        const int bottom = std::min<int>(areas[i].y + areas[i].h, frameHeight);
        if (right <= left || bottom <= top)
            continue;
        const size_t bytes = static_cast<size_t>(right - left) * 4;
        // Runs of rows whose pixels differ from what the window shows.
        int y = top;
        while (y < bottom) {
            auto changed = [&](int row) {
                const auto* now = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(frame->pixels) +
                                                                    row * frame->pitch) + left;
                return !shownValid || std::memcmp(now, shown.data() + static_cast<size_t>(row) * frameWidth + left,
                                                  bytes) != 0;
            };
            while (y < bottom && !changed(y))
                ++y;
            const int runTop = y;
            while (y < bottom && changed(y))
                ++y;
            if (y == runTop)
                break;
            if (fractional) {
                SDL_Rect area{0, 0, 0, 0};
                EnlargeFractional(left, runTop, right, y, area);
                pushed.push_back(area);
                continue;
            }
            Enlarge(left, runTop, right, y);
            pushed.push_back(SDL_Rect{static_cast<Sint16>(offsetX + left * scale),
                                      static_cast<Sint16>(offsetY + runTop * scale),
                                      static_cast<Uint16>((right - left) * scale),
                                      static_cast<Uint16>((y - runTop) * scale)});
        }
    }
    if (locked)
        SDL_UnlockSurface(window);
    shownValid = true;
    if (!pushed.empty())
        SDL_UpdateRects(window, static_cast<int>(pushed.size()), pushed.data());
}

void ScaledWindow::ToFrame(int& x, int& y) const {
    // The frame pixel under the middle of the window pixel: for a whole factor the block it is
    // in, for a fractional size the one that covers most of it.
    auto toFrame = [](int at, int offset, int shownSize, int frameSize) {
        const long inside = std::max(at - offset, 0);
        const long pixel = (2 * inside + 1) * frameSize / (2 * std::max(shownSize, 1));
        return std::clamp(static_cast<int>(pixel), 0, std::max(frameSize - 1, 0));
    };
    x = toFrame(x, offsetX, shownWidth, frameWidth);
    y = toFrame(y, offsetY, shownHeight, frameHeight);
}
