// The engine's life cycle, main loop, event dispatch, step pacing and object iteration.
#include "engine/BaseEngine.h"

#include "engine/video/DisplayableObject.h"
#include "engine/platform/QuitSignals.h"
#include "engine/files/SmallFileReader.h"
#include "engine/video/WindowPlacement.h"
#include "engine/video/WindowScale.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The key symbol of a keyboard event as a plain int. Events pushed by other code may carry any
// value, also one outside SDL's key enumeration, so the field is read as the integer it is
// stored as rather than as an enumeration value.
int KeySymbolOf(const SDL_Event& event) {
    static_assert(sizeof(event.key.keysym.sym) == sizeof(int), "key symbols are stored as ints");
    int key = 0;
    std::memcpy(&key, &event.key.keysym.sym, sizeof key);
    return key;
}

// Full screen covers the screen from its corner. SDL 1.2 puts it there itself, in a window of its
// own above the one the window manager knows (which must then stay below: it is never moved
// when it is already there, since moving raises it); its compatibility library over SDL 2
// leaves the place to a window manager, and without one the enlarged window would stay where
// the small one was, mostly off the screen.
void PutFullScreenAtTheCorner() {
    int x = 0, y = 0;
    if (WindowPlacement::GetPosition(x, y) && (x != 0 || y != 0))
        WindowPlacement::MoveTo(0, 0);
}

// A mouse event's window point, in frame pixels, into the engine's fields for it.
void StoreInFrame(const ScaledWindow& window, int x, int y, int& frameX, int& frameY) {
    frameX = x;
    frameY = y;
    window.ToFrame(frameX, frameY);
}

}  // namespace

BaseEngine::BaseEngine(int objectSlots)
    : updateRectCapacity(objectSlots + 2),
      updateRects(new SDL_Rect[static_cast<size_t>(objectSlots + 2)]()),
      tickSource([] { return static_cast<int>(SDL_GetTicks()); }),
      waiter([this](int dueTick) { passWaiter.Wait(dueTick); }) {}

BaseEngine::~BaseEngine() {
    if (background != nullptr) {
        SDL_FreeSurface(background);
        background = nullptr;
    }
    if (windowIcon != nullptr)
        SDL_FreeSurface(windowIcon);
    // The update pool and the font cache (which closes its fonts) go with the members; the listed
    // objects belong to whoever built them.
}

void BaseEngine::SetTickSource(std::function<int()> source) {
    tickSource = std::move(source);
    waiter = [](int) {};
}

void BaseEngine::SetWaiter(std::function<void(int dueTick)> newWaiter) {
    waiter = std::move(newWaiter);
}

FontEntry* BaseEngine::DataFont(int points) {
    const DataFolder::File font = dataFolder.Font();
    return fonts.GetFont(font.path.c_str(), points, font.shownName.c_str());
}

int BaseEngine::Start(const char* caption, int width, int height, const char* fontPath, int fontSize) {
    screenWidth = width;
    screenHeight = height;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(SDL_Quit);
    TTF_Init();
    std::atexit(TTF_Quit);
    fonts.OpenAll();
    if (fontPath != nullptr && fontPath[0] != '\0')
        defaultFont = fonts.GetFont(fontPath, fontSize);

    LoadWindowIcon();
    screen = OpenFirstWindow();
    windowOpened = screen != nullptr;
    displayFullScreen = window.IsFullScreen();
    SDL_WM_SetCaption(caption, nullptr);
    if (!displayFullScreen)
        WindowPlacement::MoveToTopLeft();
    else
        PutFullScreenAtTheCorner();
    if (background == nullptr)
        background = SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, screenHeight, 32, 0, 0, 0, 0);
    if (screen == nullptr) {
        std::fprintf(stderr, "Unable to set up video: %s\n", SDL_GetError());
        return 2;
    }
    pixelsPerRow = screen->pitch / 4;
    keyTable.reset(new int[KeyTableSize]());
    if (padsWanted)
        pads.Open();
    OnWindowOpened();
    PrepareGame();
    return 0;
}

void BaseEngine::ChooseForASmallDesktop() {
    const std::function<void()> choose = std::move(smallDesktopChoice);
    smallDesktopChoice = nullptr;
    if (!choose || displayFullScreen)
        return;
    // The dummy driver's desktop is made up (sdl12-compat's says 1024 x 768), or assumed by a test.
    char driver[32] = "";
    if (SDL_VideoDriverName(driver, static_cast<int>(sizeof driver)) == nullptr || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "offscreen") == 0)
        return;
    int width = 0;
    int height = 0;
    if (!window.DesktopSize(width, height) || width < screenWidth || height < screenHeight ||
        height >= SmallDesktopFactor * screenHeight)
        return;
    choose();
    if (displayFullScreen)
        std::fprintf(stderr,
                     "The screen is %d pixels high, less than %g times the game's %d: the game opens in full "
                     "screen (F11 for a window)\n",
                     height, SmallDesktopFactor, screenHeight);
}

SDL_Surface* BaseEngine::OpenFirstWindow() {
    ChooseForASmallDesktop();
    SDL_Surface* opened = window.Open(screenWidth, screenHeight, displayScale, displayFullScreen);
    if (opened != nullptr || !displayFullScreen)
        return opened;
    // Full screen asked for (perhaps remembered from another screen) and this screen cannot show
    // it: a window that fits rather than no game at all.
    const std::string why = SDL_GetError();
    opened = window.Open(screenWidth, screenHeight, displayScale, false);
    if (opened != nullptr)
        std::fprintf(stderr, "Full screen cannot be shown here (%s): the game runs in a window\n", why.c_str());
    return opened;
}

void BaseEngine::LoadWindowIcon() {
    if (iconFile.path.empty())
        return;
    // Read like every other picture: a regular file only, never waited for, never past the bound.
    const SmallFileReader::Result read = SmallFileReader::Read(iconFile.path, SmallFileReader::DataFileLimit);
    SDL_Surface* icon = nullptr;
    std::string why;
    if (read.outcome == SmallFileReader::Outcome::Read && !read.cut) {
        SDL_RWops* source = SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size()));
        icon = source != nullptr ? IMG_Load_RW(source, 1) : nullptr;
        if (icon == nullptr)
            why = IMG_GetError();
    } else if (read.outcome == SmallFileReader::Outcome::Missing) {
        why = "no such file";
    } else {
        why = read.cut ? "larger than the largest data file the game reads"
              : read.error == EINVAL ? "not a regular file" : std::strerror(read.error);
    }
    if (icon == nullptr) {
        std::fprintf(stderr, "Window icon %s not loaded (%s): the window keeps the default icon\n",
                     iconFile.shownName.c_str(), why.c_str());
        return;
    }
    // Kept while the engine lives: one SDL 1.2 library may read the picture again whenever it
    // opens a new window.
    SDL_WM_SetIcon(icon, nullptr);
    if (windowIcon != nullptr)
        SDL_FreeSurface(windowIcon);
    windowIcon = icon;
}

int BaseEngine::Run() {
    while (RunPass())
        waiter(nextStepTime > tickTime ? nextStepTime : PassWaiter::NoStepDue);
    return 0;
}

bool BaseEngine::RunPass() {
    if (exitCode != -1)
        return false;
    if (QuitSignals::QuitRequested())
        return false;  // a signal asked the game to end: as when its window is closed
    tickTime = tickSource();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        // Keys and pads reach the game as the keys the input map gives.
        case SDL_KEYDOWN:
            NoteDevice(false);
            lastKeyPressed = KeySymbolOf(event);
            DeliverKeys(input.KeyDown(lastKeyPressed));
            break;
        case SDL_KEYUP:
            DeliverKeys(input.KeyUp(KeySymbolOf(event)));
            break;
        case SDL_JOYBUTTONDOWN: {
            // Only a control that means something to the game puts the pad in the player's hands.
            if (OnPadButton(event.jbutton.button)) {
                NoteDevice(true);
                break;
            }
            const InputMap::Changes changes = input.ButtonDown(event.jbutton.which, event.jbutton.button);
            if (!changes.empty())
                NoteDevice(true);
            DeliverKeys(changes);
            break;
        }
        case SDL_JOYBUTTONUP:
            DeliverKeys(input.ButtonUp(event.jbutton.which, event.jbutton.button));
            break;
        case SDL_JOYHATMOTION:
            DeliverPadKeys(input.HatMoved(event.jhat.which, event.jhat.hat, event.jhat.value));
            break;
        case SDL_JOYAXISMOTION:
            DeliverPadKeys(input.AxisMoved(event.jaxis.which, event.jaxis.axis, event.jaxis.value));
            break;
        // Mouse positions reach the game in frame pixels, whatever the window's size.
        case SDL_MOUSEMOTION:
            StoreInFrame(window, event.motion.x, event.motion.y, mouseMoveX, mouseMoveY);
            OnMouseMove(mouseMoveX, mouseMoveY);
            break;
        case SDL_MOUSEBUTTONDOWN:
            StoreInFrame(window, event.button.x, event.button.y, mouseDownX, mouseDownY);
            OnMouseDown(event.button.button, mouseDownX, mouseDownY);
            break;
        case SDL_MOUSEBUTTONUP:
            StoreInFrame(window, event.button.x, event.button.y, mouseUpX, mouseUpY);
            OnMouseUp(event.button.button, mouseUpX, mouseUpY);
            break;
        case SDL_VIDEOEXPOSE:
            // The window system lost what the window showed: show it again.
            window.Invalidate();
            redrawPending = true;
            wholeRedraw = true;
            break;
        case SDL_ACTIVEEVENT:
            if (event.active.gain == 0 && (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0) {
                // The releases of what is held now will go to another window: let go here.
                DeliverKeys(input.ReleaseAll());
                OnFocusLost();
            }
            break;
        case SDL_QUIT:
            return false;
        default:
            break;
        }
    }
    ReleaseSilentPads();
    if (fullScreenSwitchDue) {
        fullScreenSwitchDue = false;
        OnFullScreenSwitch();
    }
    Step();
    Render();
    return exitCode == -1;
}

void BaseEngine::DeliverKeys(const InputMap::Changes& changes) {
    for (const InputMap::Change& change : changes) {
        if (static_cast<unsigned>(change.key) < KeyTableSize && keyTable)
            keyTable[change.key] = change.pressed ? 1 : 0;
        if (change.pressed)
            OnKeyDown(change.key);
        else
            OnKeyUp(change.key);
    }
}

void BaseEngine::Shutdown() {
    OnShutdown();
    pads.Close();
    keyTable.reset();
}

int BaseEngine::IsKeyDown(int key) const {
    const int* table = drivenKeys != nullptr ? drivenKeys : keyTable.get();
    if (static_cast<unsigned>(key) >= KeyTableSize || table == nullptr)
        return 0;
    return table[key];
}

void BaseEngine::DestroyObjects() {
    objectsChanged = 1;
    objects.clear();
}

void BaseEngine::SetObjects(std::vector<DisplayableObject*> list) {
    objectsChanged = 1;
    objects = std::move(list);
}

int BaseEngine::GetClock() { return tickTime; }
void BaseEngine::DeliverPadKeys(const InputMap::Changes& changes) {
    for (const InputMap::Change& change : changes)
        if (change.pressed)
            NoteDevice(true);
    DeliverKeys(changes);
}

void BaseEngine::ReleaseSilentPads() {
    for (const int pad : input.PadsHolding()) {
        if (pads.Answers(pad))
            continue;
        std::fprintf(stderr, "Pad %d stopped answering: what it held is let go\n", pad);
        DeliverKeys(input.ReleasePad(pad));
    }
}

void BaseEngine::NoteDevice(bool pad) {
    if (pad == padInHand)
        return;
    padInHand = pad;
    OnDeviceChanged();
}

bool BaseEngine::OnPadButton(int /*button*/) {
    return false;
}

void BaseEngine::OnDeviceChanged() {}

void BaseEngine::OnKeyUp(int /*key*/) {}
void BaseEngine::OnKeyDown(int /*key*/) {}
void BaseEngine::OnMouseMove(int /*x*/, int /*y*/) {}
void BaseEngine::OnMouseDown(int /*button*/, int /*x*/, int /*y*/) {}
void BaseEngine::OnMouseUp(int /*button*/, int /*x*/, int /*y*/) {}
void BaseEngine::OnShutdown() {}
void BaseEngine::OnFocusLost() {}
void BaseEngine::OnWindowOpened() {}
void BaseEngine::OnFullScreenSwitch() { SetDisplay(displayScale, !displayFullScreen); }

bool BaseEngine::SetDisplay(double scale, bool fullScreen) {
    scale = WindowScale::Clamp(scale);
    if (!windowOpened) {
        displayScale = scale;
        displayFullScreen = fullScreen;
        return true;
    }
    const double oldScale = displayScale;
    const bool wasFullScreen = displayFullScreen;
    if (fullScreen && !wasFullScreen)
        WindowPlacement::GetPosition(windowX, windowY);
    SDL_Surface* drawn = window.Open(screenWidth, screenHeight, scale, fullScreen);
    const bool changed = drawn != nullptr;
    if (!changed) {
        std::fprintf(stderr, "Unable to change the window: %s\n", SDL_GetError());
        drawn = window.Open(screenWidth, screenHeight, oldScale, wasFullScreen);
        if (drawn == nullptr) {
            // Nothing can be shown any more: the loop goes on drawing nowhere (every drawing
            // primitive and SDL's own calls take a missing surface as nothing to do).
            screen = nullptr;
            return false;
        }
        scale = oldScale;
    }
    screen = drawn;
    pixelsPerRow = screen->pitch / 4;
    displayScale = scale;
    displayFullScreen = window.IsFullScreen();
    if (wasFullScreen && !displayFullScreen)
        WindowPlacement::MoveTo(windowX, windowY);
    if (displayFullScreen && !wasFullScreen)
        PutFullScreenAtTheCorner();
    redrawPending = true;
    wholeRedraw = true;
    return changed;
}

int BaseEngine::PrepareGame() {
    CreateObjects();
    PaintBackground();
    return 0;
}

int BaseEngine::CreateObjects() {
    DestroyObjects();
    return 0;
}

void BaseEngine::RestartLoop() {
    exitCode = -1;
    if (keyTable)
        std::fill(keyTable.get(), keyTable.get() + KeyTableSize, 0);
    drivenKeys = nullptr;
    tickTime = 0;
    nextStepTime = 0;
    mouseDownX = mouseDownY = mouseUpX = mouseUpY = mouseMoveX = mouseMoveY = 0;
    updateRectCount = 0;
    redrawPending = true;
    wholeRedraw = true;
}

void BaseEngine::PaintBackground() {
    FillBackground(0xFFFF00);
}

void BaseEngine::Step() {
    if (tickTime < nextStepTime)
        return;
    nextStepTime = tickTime + StepMs;
    AdvanceObjects(tickTime);
}

// Walks the list, re-reading it at every index, and stops as soon as something replaced it.
template <typename Operation>
void BaseEngine::ForEachObject(Operation operation) {
    objectsChanged = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        operation(objects[i]);
        if (objectsChanged != 0)
            return;
    }
}

void BaseEngine::DrawObjects() {
    ForEachObject([](DisplayableObject* object) { object->Draw(); });
}

void BaseEngine::EraseObjects() {
    ForEachObject([](DisplayableObject* object) { object->EraseFromScreen(); });
}

void BaseEngine::AdvanceObjects(int time) {
    ForEachObject([time](DisplayableObject* object) { object->Advance(time); });
}
