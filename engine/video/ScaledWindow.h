// The game's window: the frame shown 1:1, enlarged by a whole factor or a size between to fit the desktop, or full screen, centred on black.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The game always draws a frame of its own size. Shown 1:1 in a window (the usual case) the game
// draws straight into the window's surface and this class stays out of the way. Otherwise the game
// draws into an off-screen frame, and Present enlarges the areas it is given into the window,
// pushing to the screen only the window rows made from frame rows whose pixels changed since they
// were last shown. A whole factor is nearest-neighbour: every frame pixel becomes a Scale x Scale
// block. A window may also be shown at a size between the whole factors (see WindowScale), in
// the frame's own shape, enlarged as full screen is where that is no whole factor. Full screen fills the display's height (or width, whichever limits) in the frame's own
// shape: where that is no whole factor, each window pixel is the average of the frame pixels it
// covers, as if the frame were enlarged by a whole factor and then reduced to the size shown, so
// frame pixels keep their hard edges and only the one window row or column where two of them meet
// is a blend of the two.
class ScaledWindow {
public:
    static constexpr int MaxScale = 4;
    // Room a window leaves on the desktop for the window manager's title bar and frame and for
    // panels or docks (a taskbar or top bar of 24 to 48 pixels and a title bar of 24 to 40 at
    // the usual sizes; a dock at the side of up to 64).
    static constexpr int DesktopMarginWidth = 80;
    static constexpr int DesktopMarginHeight = 100;

    ScaledWindow() = default;
    ~ScaledWindow();
    ScaledWindow(const ScaledWindow&) = delete;
    ScaledWindow& operator=(const ScaledWindow&) = delete;

    // Opens the window, or changes it, for a frame of width x height: `scale` times as large
    // (taken into 1 to MaxScale and to hundredths, then down to the largest step of WindowScale
    // whose window fits the desktop less its margins, at least 1; the first such reduction is
    // said on standard error; a scale that is no whole factor gives a window frameHeight * scale
    // rows high, rounded, in the frame's shape), or,
    // when `fullScreen`, the whole display with the frame filling its height or width, centred on
    // black (with WholeFactorsOnly, the largest whole factor that fits, at least 1). Without a
    // known desktop size the scale is taken as asked and full screen is a window. Returns the
    // surface the game draws on (the window's own when the frame is shown 1:1 at its corner),
    // or null when no video mode could be set (SDL_GetError says why); a change that fails keeps
    // nothing open.
    SDL_Surface* Open(int width, int height, double scale, bool fullScreen);

    // Full screen by whole factors only (sharp pixels, a smaller picture); from the next Open.
    void SetWholeFactorsOnly(bool only) { wholeFactorsOnly = only; }
    bool IsWholeFactorsOnly() const { return wholeFactorsOnly; }
    // The desktop's size, instead of asking SDL before the first video mode (for tests and
    // benchmarks on drivers without a desktop); 0 x 0 means unknown.
    void SetDesktopSize(int width, int height);
    // The desktop's size as set, or as SDL gives it before the first video mode; false when it
    // is unknown (both 0).
    bool DesktopSize(int& width, int& height);

    // True when the game draws straight into the window, so that showing the frame is SDL's
    // plain window update.
    bool IsDirect() const { return frame == nullptr; }
    // Shows these areas of the frame (in frame pixels, clipped to it) in the window.
    void Present(const SDL_Rect* areas, int count);
    // The window lost what it showed: the next Present pushes every area it is given.
    void Invalidate() { shownValid = false; }

    // A point of the window in frame pixels (outside the frame it is clamped to its edge).
    void ToFrame(int& x, int& y) const;

    int GetScale() const { return scale; }  // the whole factor in use (1 when the size shown is fractional)
    // The scale the window is shown at, after any reduction to fit the desktop (1 when full screen).
    double GetWindowScale() const { return windowScale; }
    // The steps of WindowScale from 1 up whose window fits the desktop less its margins, for the
    // frame of the last Open (every step up to MaxScale when the desktop's size is unknown; 1
    // always, whether it fits or not).
    std::vector<double> ScalesThatFit() const;
    bool IsFullScreen() const { return fullScreen; }
    SDL_Surface* GetWindow() const { return window; }
    // The frame's size in the window, and where its top-left corner is.
    SDL_Rect GetShownArea() const;

private:
    // One window column (or row) of a fractional enlargement: the frame column it starts in and
    // how much of the next one it covers, in 256ths (0: none).
    struct Tap {
        int source = 0;
        unsigned next = 0;
    };
    static std::vector<Tap> TapsFor(int frameSize, int shownSize);

    // The window's size for the frame at a scale (taken into 1 to MaxScale and to hundredths).
    int ShownWidthAt(double scale) const;
    int ShownHeightAt(double scale) const;
    bool FitsTheDesktop(double scale) const;
    // Reads the desktop's size from SDL unless it is known already.
    void KnowTheDesktop();
    // Sets the window's scale and size for the frame (a window, not full screen): the scale
    // asked for, or the largest step below it that fits the desktop.
    void ChooseWindowSize(double requestedScale);

    // Enlarges rows [top, bottom) and columns [left, right) of the frame into the window.
    void Enlarge(int left, int top, int right, int bottom);
    // The same for a fractional size; `pushed` is the window area written.
    void EnlargeFractional(int left, int top, int right, int bottom, SDL_Rect& pushed);
    // Window columns [first, last) of frame row `y`, blended across, into `out`.
    void ShrinkRow(int y, int first, int last, uint32_t* out) const;

    SDL_Surface* window = nullptr;  // owned by SDL
    SDL_Surface* frame = nullptr;   // owned; null when drawing straight into the window
    int frameWidth = 0;
    int frameHeight = 0;
    int scale = 1;
    double windowScale = 1.0;  // as chosen for a window, after fitting the desktop
    bool fullScreen = false;
    bool wholeFactorsOnly = false;
    int shownWidth = 0;  // the frame's size in the window
    int shownHeight = 0;
    bool fractional = false;  // shownWidth is no whole multiple of frameWidth
    int offsetX = 0;  // where the frame's corner is in the window
    int offsetY = 0;
    bool desktopKnown = false;  // read (or set) once: SDL knows it only before the first video mode
    int desktopWidth = 0;
    int desktopHeight = 0;
    bool fitReported = false;
    std::vector<Tap> columnTaps;  // per window column of the shown frame (fractional only)
    std::vector<Tap> rowTaps;     // per window row
    std::vector<int> columnSeconds;      // per window column: the frame column it blends with (its own when none)
    std::vector<uint16_t> columnTakes;   // per window column, four times over: its `next` for each channel
    std::vector<uint32_t> upperRow;  // window-wide rows made from one frame row each
    std::vector<uint32_t> lowerRow;
    std::vector<uint32_t> shown;  // the frame's pixels as the window shows them
    bool shownValid = false;
};
