// The game's window: the frame shown 1:1, enlarged by a whole factor, or full screen, centred on black.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The game always draws a frame of its own size. Shown 1:1 in a window (the usual case) the game
// draws straight into the window's surface and this class stays out of the way. Otherwise the game
// draws into an off-screen frame, and Present enlarges the areas it is given, nearest-neighbour
// (every frame pixel becomes a Scale x Scale block), into the window, pushing to the screen only
// the rows whose pixels changed since they were last shown.
class ScaledWindow {
public:
    static constexpr int MaxScale = 4;

    ScaledWindow() = default;
    ~ScaledWindow();
    ScaledWindow(const ScaledWindow&) = delete;
    ScaledWindow& operator=(const ScaledWindow&) = delete;

    // Opens the window, or changes it, for a frame of width x height: `scale` times as large
    // (taken into 1 to MaxScale), or, when `fullScreen`, the whole display at the largest whole
    // factor that fits it (at least 1), the frame centred on black. Returns the surface the game
    // draws on (the window's own when the frame is shown 1:1 at its corner), or null when no
    // video mode could be set (SDL_GetError says why); a change that fails keeps nothing open.
    SDL_Surface* Open(int width, int height, int scale, bool fullScreen);

    // True when the game draws straight into the window, so that showing the frame is SDL's
    // plain window update.
    bool IsDirect() const { return frame == nullptr; }
    // Shows these areas of the frame (in frame pixels, clipped to it) in the window.
    void Present(const SDL_Rect* areas, int count);
    // The window lost what it showed: the next Present pushes every area it is given.
    void Invalidate() { shownValid = false; }

    // A point of the window in frame pixels (outside the frame it is clamped to its edge).
    void ToFrame(int& x, int& y) const;

    int GetScale() const { return scale; }  // the factor in use
    bool IsFullScreen() const { return fullScreen; }
    SDL_Surface* GetWindow() const { return window; }

private:
    // Enlarges rows [top, bottom) and columns [left, right) of the frame into the window.
    void Enlarge(int left, int top, int right, int bottom);

    SDL_Surface* window = nullptr;  // owned by SDL
    SDL_Surface* frame = nullptr;   // owned; null when drawing straight into the window
    int frameWidth = 0;
    int frameHeight = 0;
    int scale = 1;
    bool fullScreen = false;
    int offsetX = 0;  // where the frame's corner is in the window
    int offsetY = 0;
    int displayWidth = 0;   // the desktop's size, read before the first video mode
    int displayHeight = 0;
    std::vector<uint32_t> shown;  // the frame's pixels as the window shows them
    bool shownValid = false;
};
