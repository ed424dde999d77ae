// The game's window: video modes, the off-screen frame, and nearest-neighbour enlarging of changed rows.
#include "engine/ScaledWindow.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ScaledWindow::~ScaledWindow() {
    if (frame != nullptr)
        SDL_FreeSurface(frame);
}

SDL_Surface* ScaledWindow::Open(int width, int height, int requestedScale, bool wantFullScreen) {
    // A frame without pixels has no window, whatever the SDL library would make of the request
    // (the classic library's dummy driver refuses it, sdl12-compat opens a window anyway).
    if (width < 1 || height < 1) {
        SDL_SetError("no window for a frame of %d x %d pixels", width, height);
        window = nullptr;
        return nullptr;
    }
    if (displayWidth == 0) {
        // The desktop's size is only known before the first video mode is set.
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        displayWidth = info != nullptr ? info->current_w : 0;
        displayHeight = info != nullptr ? info->current_h : 0;
    }
    frameWidth = width;
    frameHeight = height;
    fullScreen = wantFullScreen;
    if (frame != nullptr) {
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
    shownValid = false;

    if (fullScreen && displayWidth > 0 && displayHeight > 0) {
        scale = std::max(1, std::min(displayWidth / width, displayHeight / height));
        window = SDL_SetVideoMode(displayWidth, displayHeight, 32, SDL_SWSURFACE | SDL_FULLSCREEN);
    } else {
        fullScreen = false;  // asked for a window, or no display size known: a window it is
        scale = std::clamp(requestedScale, 1, MaxScale);
        window = SDL_SetVideoMode(width * scale, height * scale, 32, SDL_SWSURFACE);
    }
    if (window == nullptr)
        return nullptr;
    if (fullScreen) {
        // The library may give another size than the desktop's (sdl12-compat has given a
        // 640 x 480 full screen on a 1024 x 768 display): the factor must fit the screen it gave.
        scale = std::min(window->w / width, window->h / height);
        if (scale < 1) {
            SDL_SetError("a full screen of %d x %d is smaller than the %d x %d frame", window->w, window->h,
                         width, height);
            window = nullptr;
            return nullptr;
        }
    }
    offsetX = std::max(0, (window->w - width * scale) / 2);
    offsetY = std::max(0, (window->h - height * scale) / 2);
    if (scale == 1 && offsetX == 0 && offsetY == 0)
        return window;

    // The window's own format, so that the frame's pixels are copied, never converted.
    const SDL_PixelFormat* format = window->format;
    frame = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, format->Rmask, format->Gmask,
                                 format->Bmask, format->Amask);
    if (frame == nullptr)
        return nullptr;
    shown.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
    SDL_UpdateRect(window, 0, 0, 0, 0);
    return frame;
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
    x = std::clamp((x - offsetX) / scale, 0, std::max(frameWidth - 1, 0));
    y = std::clamp((y - offsetY) / scale, 0, std::max(frameHeight - 1, 0));
}
