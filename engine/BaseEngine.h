// The engine: window, main loop, key table, 10 ms step pacing, drawing pass and the object list.
#pragma once

#include "engine/files/DataFolder.h"
#include "engine/video/FontCache.h"
#include "engine/input/GameKeys.h"
#include "engine/input/GamePads.h"
#include "engine/input/InputMap.h"
#include "engine/PassWaiter.h"
#include "engine/video/ScaledWindow.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class DisplayableObject;

// The game derives from this class and overrides its hooks. Only engine/ talks to SDL (this class,
// and the files it is built on: the pictures, fonts, sounds, pads, window and surfaces); the
// game, its objects and its scores draw through the primitives below.
class BaseEngine {
public:
    static constexpr int KeyTableSize = Key::Last + 1;  // one flag per SDL key symbol, 0 to Key::Last
    // The length of a step of game time, in ms of tick time: the engine's pacing, the game's
    // clock and the replay files' steps all use this one value.
    static constexpr int StepMs = 10;

    // `objectSlots` + 2 is the size of the update-rectangle pool. Touches no SDL function.
    explicit BaseEngine(int objectSlots);
    virtual ~BaseEngine();
    BaseEngine(const BaseEngine&) = delete;
    BaseEngine& operator=(const BaseEngine&) = delete;

    // --- Overridable hooks, in slot order ---
    // Forgets the listed objects (the engine never owns them: whoever built them frees them after
    // this); sets objectsChanged so running iterations stop.
    virtual void DestroyObjects();
    // The time objects are advanced with; the base engine's is the pass's tick time.
    virtual int GetClock();
    virtual void CollectUpdateRects();
    virtual void OnKeyUp(int key);
    virtual void OnKeyDown(int key);
    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseDown(int button, int x, int y);
    virtual void OnMouseUp(int button, int x, int y);
    // The window lost the keyboard's focus or was minimised, after every key held then was
    // released (each key's release reaches OnKeyUp once). The base engine does nothing more.
    virtual void OnFocusLost();
    // A pad's button `button` went down, before the input map turns it into keys: true when the
    // game took it for itself, and the map then neither holds nor reports it. The base engine
    // takes none.
    virtual bool OnPadButton(int button);
    // The device the player last used changed: a pad's button, hat or stick, or a key. The base
    // engine does nothing.
    virtual void OnDeviceChanged();
    virtual int PrepareGame();
    virtual void OnShutdown();
    // A full-screen switch asked for with RequestFullScreenSwitch is due: by default the display
    // goes from a window to full screen or back (SetDisplay).
    virtual void OnFullScreenSwitch();
    // Start has opened the window, as chosen or in its stead (see Start), and is about to
    // prepare the game.
    virtual void OnWindowOpened();
    virtual int CreateObjects();
    virtual void PaintBackground();
    // Runs at most once per StepMs of tick time, never catching up on missed steps.
    virtual void Step();
    virtual void RedrawWhole();
    virtual void RedrawChanged();
    virtual void DrawTexts();
    // The drawing pass: draws only when redrawPending, whole or changed areas only.
    virtual void Render();
    virtual void DrawObjects();
    virtual void AdvanceObjects(int time);
    virtual void FillBackground(int colour);

    // --- Life cycle ---
    // Opens SDL, the fonts, the window, the background and the pads, then prepares the game.
    // Returns 0 on success, 1 when SDL cannot start, 2 when no video mode can be set
    // (each failure with its message on standard error). Full screen chosen on a screen that
    // cannot show it opens a window instead, said on one line of standard error.
    int Start(const char* caption, int width, int height, const char* fontPath, int fontSize);
    // The main loop, until a quit request (a window closed, or a signal: see QuitSignals) or
    // exitCode changes. Returns 0. Each pass reads the
    // tick time and every waiting event, steps, draws what changed, then waits for more work:
    // until the next step is due, for a few milliseconds at most, or not at all when an event
    // is waiting.
    int Run();
    // One pass of that loop, without the wait: reads the tick time and every waiting event,
    // steps, draws what changed. False when the loop is over (a quit request, or exitCode no
    // longer -1), also when it was over before the call, which then does nothing. For a host
    // that calls the engine pass by pass (a browser page's frame callback) instead of Run.
    bool RunPass();
    // Calls OnShutdown, closes the pads and frees the key table.
    void Shutdown();

    // How the frame is shown: a window `scale` times as large as the frame (1 to 4 in hundredths,
    // whole factors or sizes between, see WindowScale; smaller when that would not fit the
    // desktop, see ScaledWindow), or full screen filling the display's
    // height or width in the frame's shape, centred on black. Before Start it chooses the first
    // window; after, it changes the window at once (leaving full screen puts the window back
    // where it was) and the next pass redraws the whole frame. Returns false, with the window as
    // it was, when the new one cannot be opened.
    bool SetDisplay(double scale, bool fullScreen);
    // The window mode's scale as chosen, kept when the window shown is smaller to fit the desktop.
    double GetDisplayScale() const { return displayScale; }
    int GetShownScale() const { return window.GetScale(); }  // the whole factor the window uses
    // The window sizes that fit the desktop, as scales of the frame (see ScaledWindow::ScalesThatFit).
    std::vector<double> GetScalesThatFit() const { return window.ScalesThatFit(); }
    bool IsFullScreen() const { return displayFullScreen; }
    // Asks for a switch between window and full screen, made once this pass has read every
    // waiting event (OnFullScreenSwitch): requests that arrived while the last switch was under
    // way are merged, an even number of them making none, so that presses queued behind a slow
    // change of video mode never replay one slow switch after another.
    void RequestFullScreenSwitch() { fullScreenSwitchDue = !fullScreenSwitchDue; }
    // Whether Start has opened the window (SetDisplay then changes it at once).
    bool IsWindowOpen() const { return windowOpened; }
    // Full screen by whole factors only: sharper pixels, a smaller picture. From the next change
    // of window (set it before Start for the first).
    void SetFullScreenWholeFactors(bool only) { window.SetWholeFactorsOnly(only); }
    // The desktop's size as the window takes it, instead of SDL's, for drivers without a desktop
    // (tests and benchmarks on the dummy driver). Before Start.
    void AssumeDesktopSize(int width, int height) { window.SetDesktopSize(width, height); }
    // A desktop smaller than this many times the frame's height has room for no window larger
    // than the frame's own size (see WindowScale's first step between the whole factors).
    static constexpr double SmallDesktopFactor = 1.5;
    // For a start where the player has chosen no display yet, before Start: on a real display
    // whose desktop is at least the frame's size but less than SmallDesktopFactor times its
    // height (a handheld, a small laptop), `choose` is called once, just before the first window
    // opens; it is to choose full screen (SetDisplay, or the game's way that also remembers the
    // choice). When the display is then full screen, one line on standard error says why. Never
    // on the dummy driver (whatever desktop size is assumed) or with a desktop of unknown size.
    void PreferFullScreenOnASmallDesktop(std::function<void()> choose) { smallDesktopChoice = std::move(choose); }
    // Where the frame is in the window, and at what size.
    SDL_Rect GetShownArea() const { return window.GetShownArea(); }
    // The picture task bars and window lists show for the window, set by Start before the window
    // opens. A file that cannot be loaded is reported on one line and the window keeps the
    // system's default icon. None unless set.
    void SetWindowIcon(DataFolder::File icon) { iconFile = std::move(icon); }
    // The window itself (the screen surface when the frame is shown 1:1); null before Start.
    SDL_Surface* GetWindowSurface() const { return window.GetWindow(); }

    // 1 while the key is held (by the keyboard or a pad, see Input), 0 otherwise and for codes
    // outside the key table (0 to Key::Last, SDL's last key symbol, which differs between the
    // desktop's SDL and the page's). While keys are driven (DriveKeysFrom), the flag of the driving table instead.
    int IsKeyDown(int key) const;
    // While `table` (KeyTableSize flags, borrowed: it must outlive its use) is set, IsKeyDown
    // answers from it instead of from the keyboard, so that recorded keys drive the objects;
    // real key events still reach keyTable and the key hooks. Null gives the keyboard back.
    void DriveKeysFrom(const int* table) { drivenKeys = table; }
    const int* GetDrivingKeys() const { return drivenKeys; }
    void EraseObjects();
    // What the keyboard's keys and the pads' controls give: every key and pad event passes
    // through it, and the key table and the key hooks see only the keys it gives. With nothing
    // mapped every key gives itself and pads give nothing.
    InputMap& Input() { return input; }
    // True once a pad's button, hat or stick gave the game something (a key, or a button the
    // game took) after the last key press; false until then.
    bool IsPadInHand() const { return padInHand; }
    // The keyboard key last pressed, before the input map turned it into a game key; -1 before any.
    int GetLastKeyPressed() const { return lastKeyPressed; }
    // The pads Start opened (none before).
    const GamePads& Pads() const { return pads; }
    GamePads& Pads() { return pads; }
    // Whether Start opens the pads (it does unless told not to before it, as for a run without
    // a player, whose standard output must hold its results alone).
    void UsePads(bool use) { padsWanted = use; }
    // Opens the pads again, when pads are used: for a host whose pads appear only later (a
    // browser shows a page its pads once a button of theirs is pressed).
    void ReopenPads() {
        if (padsWanted && keyTable)
            pads.Open();
    }

    // --- The objects drawn and advanced, in drawing order ---
    // Lists the objects of the current state. They are borrowed: their owner keeps them alive
    // while they are listed and calls DestroyObjects before it frees them. Sets objectsChanged.
    void SetObjects(std::vector<DisplayableObject*> list);
    int GetObjectCount() const { return static_cast<int>(objects.size()); }
    DisplayableObject* GetObject(int index) const { return objects[static_cast<size_t>(index)]; }

    // --- Drawing primitives ---
    // A pool slot for a rectangle to update; an overflowed pool updates the whole window.
    SDL_Rect* NextUpdateRect();
    void CopyWholeBackground();
    void CopyBackgroundArea(int x, int y, int width, int height);
    // Fills the rectangle between the two corners (both included) pixel by pixel; pixels outside
    // the window are skipped. A null surface means the screen.
    void FillRect(int x1, int y1, int x2, int y2, int colour, SDL_Surface* surface = nullptr);
    // Draws text with its top-left corner at (x, y). A null font means defaultFont; a missing
    // font or an empty text draws nothing.
    void DrawText(int x, int y, const char* text, int colour, FontEntry* font = nullptr,
                  SDL_Surface* surface = nullptr);
    // The width in pixels DrawText would give the text; 0 without a font or text.
    int TextWidth(const char* text, FontEntry* font = nullptr) const;

    // The clock read at the start of every loop pass; SDL_GetTicks unless a test replaces it.
    // A replaced clock moves by hand, so the loop then stops waiting between passes (see
    // SetWaiter).
    void SetTickSource(std::function<int()> source);
    // How the loop waits after a pass: with the tick at which the next step is due, or
    // PassWaiter::NoStepDue when a step was due and not taken (only an event can bring work).
    // By default the real sleep of PassWaiter.
    void SetWaiter(std::function<void(int dueTick)> waiter);
    // While drawing is held, drawing passes draw nothing and show nothing: what they were asked
    // to draw waits for DrawHeldFrame, or for the first pass after the hold ends, as one
    // whole-frame pass. For running the game faster than it can be shown (a replay played back
    // headless, where only the last frame is looked at). Not held unless set.
    void HoldDrawing(bool hold);
    bool IsDrawingHeld() const { return drawingHeld; }
    // Draws now, as one whole-frame pass, what held passes left undrawn, so that the screen
    // shows what it would show had every pass been drawn. Nothing when nothing is waiting.
    void DrawHeldFrame();

    // --- Data files ---
    // Where pictures, font, sounds and scores come from; assets/ below the working folder until
    // set. Set it before Start: objects take their file names from it when they are made.
    void SetDataFolder(DataFolder folder) { dataFolder = std::move(folder); }
    const DataFolder& GetDataFolder() const { return dataFolder; }
    // The data folder's font at `points`, from the font cache (never null; see FontCache).
    FontEntry* DataFont(int points);

    // --- State shared with the game and its objects ---
    int exitCode = -1;                 // -1 keeps the loop running; anything else ends it
    std::unique_ptr<int[]> keyTable;   // one flag per key code, allocated by Start
    int screenWidth = 0;
    int screenHeight = 0;
    SDL_Surface* screen = nullptr;     // the window surface, owned by SDL
    SDL_Surface* background = nullptr; // off-screen copy of the current background, owned
    int pixelsPerRow = 0;              // the screen's pitch / 4: stride of direct pixel writes
    int tickTime = 0;                  // ms, read once at the start of every loop pass
    bool redrawPending = true;         // the next Render draws
    bool wholeRedraw = true;           // the next drawing pass redraws the whole window
    int updateRectCapacity;
    std::unique_ptr<SDL_Rect[]> updateRects;
    int updateRectCount = 0;           // slots handed out since the pool was last emptied
    int nextStepTime = 0;              // tick time at or after which the next step may run
    int mouseDownX = 0;
    int mouseDownY = 0;
    int mouseUpX = 0;
    int mouseUpY = 0;
    int mouseMoveX = 0;
    int mouseMoveY = 0;
    int objectsChanged = 0;            // set when the object list is cleared or replaced
    FontCache fonts;
    FontEntry* defaultFont = nullptr;
    bool screenLocked = false;         // Render holds the screen lock

protected:
    // Puts the loop's own state back where Start leaves it (no key held, the tick and step
    // clocks at 0, nothing pending but a whole redraw, exitCode -1), for a game that starts
    // over in the same window.
    void RestartLoop();
    bool ScreenNeedsLock() const;
    // Releases the screen lock before a blit during a locked pass, and takes it again after.
    void UnlockForBlit();
    void RelockAfterBlit();

private:
    template <typename Operation>
    void ForEachObject(Operation operation);

    // Show the whole frame, or some of its areas, in the window: SDL's own update straight on
    // the screen surface when it is the window, else through the enlarging window.
    void ShowWholeFrame(bool asZeroSize);
    void ShowInWindow(SDL_Rect* areas, int count);
    // Sets the key table from the presses and releases and calls the key hooks, in order.
    void DeliverKeys(const InputMap::Changes& changes);
    // The window Start opens: as chosen, or, when full screen was chosen and cannot be shown, a
    // window that fits, said on one line of standard error. Null when neither opens.
    SDL_Surface* OpenFirstWindow();
    // Calls smallDesktopChoice when the desktop is a small one (PreferFullScreenOnASmallDesktop).
    void ChooseForASmallDesktop();
    // Hands the icon file to SDL; must come before the first video mode.
    void LoadWindowIcon();
    // Notes the device just used; OnDeviceChanged when it is not the one used before.
    void NoteDevice(bool pad);
    // DeliverKeys for a pad's hat or stick: a press among the changes puts the pad in hand first.
    void DeliverPadKeys(const InputMap::Changes& changes);
    // Releases the keys of every pad that holds some and no longer answers (unplugged), once
    // per pass; says so on standard error once for each such pad.
    void ReleaseSilentPads();

    const int* drivenKeys = nullptr;  // see DriveKeysFrom
    bool drawingHeld = false;         // see HoldDrawing
    bool heldFrame = false;           // a held pass was asked to draw
    InputMap input;
    bool padInHand = false;  // see IsPadInHand
    int lastKeyPressed = -1;  // see GetLastKeyPressed
    GamePads pads;
    bool padsWanted = true;  // see UsePads
    std::function<int()> tickSource;
    PassWaiter passWaiter;
    ScaledWindow window;
    double displayScale = 1.0;
    bool displayFullScreen = false;
    bool windowOpened = false;  // Start opened the window: SetDisplay changes it from then on
    bool fullScreenSwitchDue = false;  // see RequestFullScreenSwitch
    std::function<void()> smallDesktopChoice;  // see PreferFullScreenOnASmallDesktop; none by default
    int windowX = 0;  // where the window was before full screen
    int windowY = 0;
    std::function<void(int)> waiter;
    std::vector<DisplayableObject*> objects;  // drawing order; borrowed, see SetObjects
    DataFolder dataFolder;
    DataFolder::File iconFile;  // see SetWindowIcon; no path means no icon
    SDL_Surface* windowIcon = nullptr;  // the loaded icon, owned
};
