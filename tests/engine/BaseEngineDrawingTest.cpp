// The drawing pass (whole and changed areas), the update-rectangle pool and the drawing primitives.
#include "engine/BaseEngine.h"
#include "engine/video/DisplayableObject.h"
#include "engine/video/SpriteSurface.h"
#include "engine/video/SurfaceLock.h"
#include "EngineTestFixtures.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <dlfcn.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace enginetest;

// ---------------------------------------------------------------------------------------------
// What the engine hands to SDL. The dummy driver shows nothing, so the window updates and the
// screen locks are observed by standing in front of SDL's own functions in this test program;
// they pass every call on unchanged unless a test asks otherwise.

namespace sdlcalls {

// One window update as the engine asked for it. `whole` tells which SDL function was called, not
// how much was shown: a call of SDL_UpdateRect fills x, y, w and h and leaves `rects` empty, a
// call of SDL_UpdateRects fills `rects` alone. UpdatedRects and WholeUpdates below read the two
// kinds apart.
struct Update {
    bool whole = false;              // SDL_UpdateRect(x, y, w, h), else SDL_UpdateRects(rects)
    Sint32 x = 0, y = 0;
    Uint32 w = 0, h = 0;
    std::vector<SDL_Rect> rects;
};

bool recording = false;        // write the window updates into `updates`
std::vector<Update> updates;
bool refuseLocks = false;      // SDL_LockSurface fails
// A depth count raised around the real SDL_UpdateRect. While it is above 0, a call arriving at
// SDL_UpdateRects comes from SDL itself and is not recorded, or one update would be listed twice.
int insideUpdateRect = 0;      // SDL_UpdateRect passes its call on to SDL_UpdateRects

void Record() {
    updates.clear();
    recording = true;
}

}  // namespace sdlcalls

extern "C" {

// Defined in the test program with C linkage and SDL's own signature, so the dynamic linker finds
// this one before the library's. It notes the arguments, then passes them on.
void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    using Real = void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    // RTLD_NEXT looks past this program for the next definition, which is the library's; a plain
    // call by name would come back here and recurse without end. The static keeps the address
    // after the first call.
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    if (sdlcalls::recording && sdlcalls::insideUpdateRect == 0) {
        sdlcalls::Update update;
        update.whole = true;
        update.x = x;
        update.y = y;
        update.w = w;
        update.h = h;
        sdlcalls::updates.push_back(update);
    }
    ++sdlcalls::insideUpdateRect;
    real(screen, x, y, w, h);
    --sdlcalls::insideUpdateRect;
}

void SDL_UpdateRects(SDL_Surface* screen, int count, SDL_Rect* rects) {
    using Real = void (*)(SDL_Surface*, int, SDL_Rect*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateRects"));
    if (sdlcalls::recording && sdlcalls::insideUpdateRect == 0) {
        sdlcalls::Update update;
        // The rectangles are copied, not pointed at, because the caller may reuse its array before
        // the test looks at them.
        update.rects.assign(rects, rects + count);
        sdlcalls::updates.push_back(update);
    }
    real(screen, count, rects);
}

// A refused lock does not reach the real function, so SDL's own lock count on the surface stays as
// it was. Setting an error and returning -1 is how SDL reports such a failure.
int SDL_LockSurface(SDL_Surface* surface) {
    using Real = int (*)(SDL_Surface*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_LockSurface"));
    if (sdlcalls::refuseLocks) {
        SDL_SetError("lock refused");
        return -1;
    }
    return real(surface);
}

}  // extern "C"

namespace {

struct Box {
    int x, y, w, h;
    bool operator==(const Box& other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};

// gtest prints a Box through this when a comparison fails; it is found because it stands in the
// same namespace as Box.
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "(" << box.x << ", " << box.y << ", " << box.w << ", " << box.h << ")";
}

// Every rectangle handed to SDL_UpdateRects since recording started, in order.
std::vector<Box> UpdatedRects() {
    std::vector<Box> boxes;
    // The calls are flattened into one list, so a call with no rectangles and no call at all look
    // the same here.
    for (const auto& update : sdlcalls::updates)
        if (!update.whole)
            for (const SDL_Rect& r : update.rects)
                boxes.push_back({r.x, r.y, r.w, r.h});
    return boxes;
}

// The arguments of every SDL_UpdateRect call since recording started.
std::vector<Box> WholeUpdates() {
    std::vector<Box> boxes;
    for (const auto& update : sdlcalls::updates)
        if (update.whole)
            boxes.push_back({update.x, update.y, static_cast<int>(update.w), static_cast<int>(update.h)});
    return boxes;
}

constexpr int Blue = 0x0000FF;
constexpr int Green = 0x00FF00;
constexpr int Yellow = 0xFFFF00;
constexpr int WindowPixelCount = 450 * 640;

// Whether SDL accepts a blit onto the surface, which it refuses while the surface is locked
// (whatever the library's own lock count says). Draws one black pixel at the bottom-right corner.
bool TakesABlit(SDL_Surface* target) {
    SDL_Surface* pixel = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (pixel == nullptr)
        return false;
    SDL_Rect corner{static_cast<Sint16>(target->w - 1), static_cast<Sint16>(target->h - 1), 1, 1};
    const int result = SDL_BlitSurface(pixel, nullptr, target, &corner);
    SDL_FreeSurface(pixel);
    return result == 0;
}

// An engine whose texts are whatever the test wants; it notes whether the screen was locked.
class DrawingEngine : public BaseEngine {
public:
    // Six object slots give a pool of 8 update rectangles, of which 7 are handed out as distinct
    // ones; the tests of 7 and 8 objects below count on these numbers.
    DrawingEngine() : BaseEngine(6) {}
    // The flags are global and would outlive the test: an ASSERT that fails leaves the test early,
    // and the next one would start with recording on or locks refused.
    ~DrawingEngine() override {
        sdlcalls::recording = false;
        sdlcalls::refuseLocks = false;
    }

    void DrawTexts() override {
        ++textPasses;
        lockedDuringTexts = screenLocked;
        screenLockCountDuringTexts = SurfaceLock::Count(screen);
        if (texts)
            texts();
    }

    // Takes the objects over (the engine only borrows them) and lists them in this order.
    void Own(const std::vector<DisplayableObject*>& list) {
        for (DisplayableObject* object : list)
            owned.emplace_back(object);
        SetObjects(list);
    }

    std::vector<std::unique_ptr<DisplayableObject>> owned;
    std::function<void()> texts;
    int textPasses = 0;
    bool lockedDuringTexts = false;
    int screenLockCountDuringTexts = -1;
};

// An object that paints nothing and so never records a drawn area.
class SilentObject : public DisplayableObject {
public:
    using DisplayableObject::DisplayableObject;
    void Draw() override {}
};

// An object drawn with a picture, the way the game's objects draw.
class PictureObject : public DisplayableObject {
public:
    PictureObject(BaseEngine* owner, SpriteSurface* picture) : DisplayableObject(owner), sprite(picture) {
        width = 4;
        height = 4;
    }
    void Draw() override {
        sprite->Blit(engine->screen, 0, 0, x + drawOffsetX, y + drawOffsetY, width, height);
        // Without this the engine would have no area for the object, as with SilentObject, and a
        // changed pass would neither erase its old place nor show the new one.
        RecordDrawnArea();
    }

private:
    SpriteSurface* sprite;  // not owned
};


// Starts the engine, runs the first (whole) pass and paints the background blue without
// showing it yet.
void StartWithBlueBackground(DrawingEngine& engine) {
    ASSERT_EQ(harness::StartEngine(engine), 0);
    engine.Render();
    // Comes after the first pass, so the screen keeps the yellow it was given while the background
    // is blue. The colour of a pixel then tells whether a later pass copied the background there.
    engine.FillBackground(Blue);
}

// Asks for a pass of the given kind and runs it.
void Pass(BaseEngine& engine, bool whole) {
    // Both flags are set, since Render does nothing without redrawPending and takes wholeRedraw
    // only as the kind of pass.
    engine.redrawPending = true;
    engine.wholeRedraw = whole;
    engine.Render();
}

int CountIn(const BaseEngine& engine, int colour, const Box& box, SDL_Surface* surface = nullptr) {
    // CountColour takes corners with the right and bottom edges left out, so {20, 20, 10, 10}
    // becomes 20, 20, 30, 30 and covers 100 pixels.
    return harness::CountColour(engine, colour, box.x, box.y, box.x + box.w, box.y + box.h, surface);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Render

TEST(BaseEngineRender, DoesNothingUntilAskedEvenWhenAWholePassIsDue) {
    WorkFolder folder;
    DrawingEngine engine;
    ASSERT_EQ(harness::StartEngine(engine), 0);
    engine.Render();
    ASSERT_EQ(harness::CountColour(engine, Yellow, 0, 0, 450, 640), WindowPixelCount);
    engine.FillBackground(Blue);
    engine.redrawPending = false;
    // wholeRedraw alone must not start a pass; it has to stay set so that the next requested pass,
    // below, is still a whole one.
    engine.wholeRedraw = true;
    const int textPasses = engine.textPasses;
    sdlcalls::Record();

    engine.Render();

    EXPECT_EQ(harness::CountColour(engine, Yellow, 0, 0, 450, 640), WindowPixelCount);
    EXPECT_TRUE(sdlcalls::updates.empty());
    EXPECT_TRUE(engine.wholeRedraw);
    EXPECT_EQ(engine.textPasses, textPasses);

    engine.redrawPending = true;
    engine.Render();
    EXPECT_EQ(harness::CountColour(engine, Blue, 0, 0, 450, 640), WindowPixelCount);
    EXPECT_FALSE(engine.redrawPending);
    EXPECT_FALSE(engine.wholeRedraw);
    engine.Shutdown();
}

TEST(BaseEngineRender, WholePassDrawsBackgroundThenTextsThenObjectsAndShowsTheWindow) {
    WorkFolder folder;
    DrawingEngine engine;
    StartWithBlueBackground(engine);
    engine.Own({new DisplayableObject(&engine)});
    engine.GetObject(0)->MoveTo(20, 20);
    // FillRect includes both corners: 0 to 449 and 0 to 99 are 450 x 100 = 45000 pixels. The
    // object drawn over them hides 100, which leaves 44900 green.
    engine.texts = [&engine] { engine.FillRect(0, 0, 449, 99, Green); };
    // Three slots are taken beforehand, so that a pass which reset or filled the pool would show
    // up as a count other than 3.
    for (int i = 0; i < 3; ++i)
        engine.NextUpdateRect();
    sdlcalls::Record();

    Pass(engine, true);

    EXPECT_EQ(CountIn(engine, Magenta, {20, 20, 10, 10}), 100);   // the object covers the text
    EXPECT_EQ(CountIn(engine, Green, {0, 0, 450, 100}), 450 * 100 - 100);
    EXPECT_EQ(CountIn(engine, Blue, {0, 100, 450, 540}), 450 * 540);
    EXPECT_EQ(WholeUpdates(), (std::vector<Box>{{0, 0, 450, 640}}));
    EXPECT_TRUE(UpdatedRects().empty());
    EXPECT_EQ(engine.updateRectCount, 3);  // a whole pass leaves the pool alone
    EXPECT_FALSE(engine.redrawPending);
    EXPECT_FALSE(engine.wholeRedraw);
    engine.Shutdown();
}

TEST(BaseEngineRender, ChangedPassRestoresOldPlacesDrawsTextsThenObjectsAndShowsTheirAreas) {
    WorkFolder folder;
    DrawingEngine engine;
    StartWithBlueBackground(engine);
    engine.Own({new DisplayableObject(&engine), new DisplayableObject(&engine)});
    engine.GetObject(0)->MoveTo(10, 10);
    engine.GetObject(1)->MoveTo(100, 100);
    Pass(engine, true);
    // Texts: one patch on the moving object's old place (erasing must come before it), one on
    // its new place (the object must be drawn after it).
    engine.texts = [&engine] {
        engine.FillRect(10, 10, 12, 12, Green);
        engine.FillRect(16, 13, 17, 14, Green);
    };
    // The move from (10, 10) to (15, 12) leaves the old and new boxes overlapping in columns 15 to
    // 19 and rows 12 to 19, which are 5 x 8 = 40 pixels.
    engine.GetObject(0)->MoveTo(15, 12);
    engine.FillBackground(0x000080);
    sdlcalls::Record();

    Pass(engine, false);

    // Nine green pixels are the 3 x 3 patch on the old place; the 2 x 2 patch on the new place is
    // hidden by the object. Were the old place restored after the texts, the nine would be gone
    // too.
    EXPECT_EQ(harness::CountColour(engine, Green, 0, 0, 450, 640), 9);
    EXPECT_EQ(CountIn(engine, Magenta, {15, 12, 10, 10}), 100);
    EXPECT_EQ(CountIn(engine, Magenta, {100, 100, 10, 10}), 100);
    EXPECT_EQ(harness::CountColour(engine, Magenta, 0, 0, 450, 640), 200);
    // The rest of the old place shows the new background; untouched parts still show the old one.
    EXPECT_EQ(CountIn(engine, 0x000080, {10, 10, 10, 10}), 100 - 9 - 5 * 8);
    EXPECT_EQ(harness::CountColour(engine, 0x000080, 0, 0, 450, 640), 100 - 9 - 5 * 8);
    EXPECT_EQ(harness::PixelAt(engine, 300, 300), static_cast<uint32_t>(Blue));
    // The area shown joins the old and new boxes: columns 10 to 24 and rows 10 to 21 give {10, 10,
    // 15, 12}. The unmoved object is shown too, with its own box.
    EXPECT_EQ(UpdatedRects(), (std::vector<Box>{{10, 10, 15, 12}, {100, 100, 10, 10}}));
    EXPECT_TRUE(WholeUpdates().empty());
    EXPECT_EQ(engine.updateRectCount, 0);
    engine.Shutdown();
}

class BaseEnginePool : public testing::TestWithParam<int> {};

TEST_P(BaseEnginePool, ShowsUpToSevenAreasAsRectanglesAndTheWholeWindowBeyond) {
    const int objectCount = GetParam();
    WorkFolder folder;
    DrawingEngine engine;
    StartWithBlueBackground(engine);
    std::vector<DisplayableObject*> list;
    std::vector<Box> areas;
    for (int i = 0; i < objectCount; ++i) {
        list.push_back(new DisplayableObject(&engine));
        list.back()->MoveTo(i * 30, 300);
        areas.push_back({i * 30, 300, 10, 10});
    }
    engine.Own(list);
    Pass(engine, true);
    sdlcalls::Record();

    Pass(engine, false);

    const int distinctSlots = engine.updateRectCapacity - 1;
    if (objectCount <= distinctSlots) {
        EXPECT_EQ(UpdatedRects(), areas);
        EXPECT_TRUE(WholeUpdates().empty());
    } else {
        EXPECT_TRUE(UpdatedRects().empty());
        // SDL takes an update with four zeros as the whole screen; this is how the overflow path
        // differs from a whole pass, which names 450 x 640.
        EXPECT_EQ(WholeUpdates(), (std::vector<Box>{{0, 0, 0, 0}}));
    }
    EXPECT_EQ(engine.updateRectCount, 0);
    EXPECT_EQ(harness::CountColour(engine, Magenta, 0, 0, 450, 640), 100 * objectCount);
    engine.Shutdown();
}

// The counts stand around the limit: 7 objects fill the distinct slots, the 8th overflows the
// pool, and 0 must show nothing.
INSTANTIATE_TEST_SUITE_P(ObjectCounts, BaseEnginePool, testing::Values(0, 1, 7, 8, 12));

TEST(BaseEngineRender, OverflowFromWholePassesShowsTheWholeWindowAtTheNextChangedPass) {
    WorkFolder folder;
    DrawingEngine engine;
    StartWithBlueBackground(engine);
    engine.Own({new DisplayableObject(&engine)});
    // Eight calls on a pool of 8: seven hand out distinct slots, the eighth marks the overflow.
    // The whole pass after it must leave that mark in place.
    for (int i = 0; i < engine.updateRectCapacity; ++i)
        engine.NextUpdateRect();
    Pass(engine, true);
    ASSERT_EQ(engine.updateRectCount, engine.updateRectCapacity);
    sdlcalls::Record();

    // One object would fit in a slot, yet the mark left from before decides: the window is shown
    // whole, and the pool starts again at 0.
    Pass(engine, false);

    EXPECT_EQ(WholeUpdates(), (std::vector<Box>{{0, 0, 0, 0}}));
    EXPECT_EQ(engine.updateRectCount, 0);
    engine.Shutdown();
}

TEST(BaseEngineRender, AreasAreClippedToTheWindowAndEmptyOnesDropped) {
    struct Case {
        int fromX, fromY, toX, toY;  // position at the first draw, then at the second
        bool shown;
        Box visible;
    };
    // The area is the union of both positions, cut to the window: from (200, 300) to (205, 290) a
    // 10 x 10 box covers columns 200 to 214 and rows 290 to 309. The case that ends at y -10 has
    // its last row at -1, just outside.
    const Case cases[] = {
        {-5, -5, -5, -5, true, {0, 0, 5, 5}},
        {445, 635, 445, 635, true, {445, 635, 5, 5}},
        {200, 300, 205, 290, true, {200, 290, 15, 20}},
        {-20, 50, -20, 50, false, {}},   // wholly left of the window
        {450, 50, 460, 50, false, {}},   // wholly right of it
        {100, -30, 100, -10, false, {}}, // wholly above it
    };
    WorkFolder folder;
    DrawingEngine engine;
    StartWithBlueBackground(engine);
    std::vector<DisplayableObject*> list;
    std::vector<Box> expected;
    for (const Case& c : cases) {
        list.push_back(new DisplayableObject(&engine));
        list.back()->MoveTo(c.fromX, c.fromY);
        if (c.shown)
            expected.push_back(c.visible);
    }
    list.insert(list.begin() + 2, new SilentObject(&engine));  // never drawn: an empty area
    // Six cases and the silent object make 7, the largest number that still goes out as
    // rectangles; one more would show the whole window and hide what this test looks at.
    ASSERT_LE(static_cast<int>(list.size()), engine.updateRectCapacity - 1);
    engine.Own(list);
    Pass(engine, true);
    // i walks the list and k the cases; they part at index 2, where the silent object has no case
    // of its own.
    for (size_t i = 0, k = 0; i < list.size(); ++i)
        if (i != 2) {
            list[i]->MoveTo(cases[k].toX, cases[k].toY);
            ++k;
        }
    sdlcalls::Record();

    Pass(engine, false);

    EXPECT_EQ(UpdatedRects(), expected);
    EXPECT_TRUE(WholeUpdates().empty());
    engine.Shutdown();
}

// The screen of the dummy driver needs no lock; marking it for asynchronous blits makes SDL ask
// for one, as a hardware screen would.
class LockedScreen {
public:
    explicit LockedScreen(SDL_Surface* surface) : screen(surface) { screen->flags |= SDL_ASYNCBLIT; }
    ~LockedScreen() { screen->flags &= ~static_cast<Uint32>(SDL_ASYNCBLIT); }
    // A copy's destructor would clear the flag while the first object still relies on it.
    LockedScreen(const LockedScreen&) = delete;
    LockedScreen& operator=(const LockedScreen&) = delete;

private:
    SDL_Surface* screen;
};

class BaseEngineLockedPass : public testing::TestWithParam<bool> {};

TEST_P(BaseEngineLockedPass, ARefusedLockDropsThePassAndUsesUpTheRequest) {
    const bool whole = GetParam();
    WorkFolder folder;
    DrawingEngine engine;
    ASSERT_EQ(harness::StartEngine(engine), 0);
    LockedScreen locking(engine.screen);
    // Guards the test itself: if the screen needed no lock, the refusal below would not be met and
    // the pass would draw as usual.
    ASSERT_TRUE(SDL_MUSTLOCK(engine.screen));
    engine.Own({new DisplayableObject(&engine)});
    engine.GetObject(0)->MoveTo(40, 40);
    engine.Render();
    ASSERT_EQ(harness::CountColour(engine, Magenta, 0, 0, 450, 640), 100);
    engine.FillBackground(Blue);
    // Background and object both change after the last good pass, so a pass that drew despite the
    // refusal would show as blue or as magenta at (60, 60).
    engine.GetObject(0)->MoveTo(60, 60);
    const int textPasses = engine.textPasses;
    sdlcalls::refuseLocks = true;
    sdlcalls::Record();

    Pass(engine, whole);

    sdlcalls::refuseLocks = false;
    EXPECT_EQ(harness::CountColour(engine, Yellow, 0, 0, 450, 640), WindowPixelCount - 100);
    EXPECT_EQ(CountIn(engine, Magenta, {40, 40, 10, 10}), 100);
    EXPECT_EQ(engine.textPasses, textPasses);
    EXPECT_TRUE(sdlcalls::updates.empty());
    // The request is spent although nothing was drawn: the engine does not try again until asked.
    EXPECT_FALSE(engine.redrawPending);
    EXPECT_FALSE(engine.wholeRedraw);
    EXPECT_FALSE(engine.screenLocked);
    EXPECT_EQ(SurfaceLock::Count(engine.screen), 0);
    // Comes after the colour counts, as its black pixel would spoil them; the whole pass below
    // paints over it.
    EXPECT_TRUE(TakesABlit(engine.screen)) << "the screen was left locked";

    // The next request draws again.
    Pass(engine, true);
    EXPECT_EQ(harness::CountColour(engine, Blue, 0, 0, 450, 640), WindowPixelCount - 100);
    EXPECT_EQ(CountIn(engine, Magenta, {60, 60, 10, 10}), 100);
    engine.Shutdown();
}

TEST_P(BaseEngineLockedPass, BlitsInsideALockedPassReleaseTheLockAroundThemselves) {
    const bool whole = GetParam();
    WorkFolder folder;
    const std::string font = CopyFontInto(folder);
    ASSERT_TRUE(WriteBmp("assets/square.bmp", 4, 4, std::vector<uint32_t>(16, 0x00C0DE)));
    DrawingEngine engine;
    ASSERT_EQ(harness::StartEngine(engine), 0);
    LockedScreen locking(engine.screen);
    SpriteSurface sprite;
    ASSERT_TRUE(sprite.LoadFile("assets/square.bmp"));
    FontEntry* entry = font.empty() ? nullptr : engine.fonts.GetFont(font.c_str(), 20);
    engine.texts = [&engine, entry] {
        engine.FillRect(300, 300, 309, 309, Green);
        if (entry != nullptr)
            engine.DrawText(300, 400, "Hi", 0x113344, entry);
    };
    engine.Own({new PictureObject(&engine, &sprite), new DisplayableObject(&engine)});
    engine.GetObject(0)->MoveTo(50, 50);
    engine.GetObject(1)->MoveTo(100, 100);
    Pass(engine, true);
    engine.FillBackground(Blue);
    engine.GetObject(0)->MoveTo(52, 50);
    engine.GetObject(1)->MoveTo(100, 104);

    Pass(engine, whole);

    EXPECT_TRUE(engine.lockedDuringTexts);
    // SDL refuses a blit onto a locked surface, so the picture coming out below, with the lock
    // held here, shows that the lock was released around the blit.
    EXPECT_EQ(engine.screenLockCountDuringTexts, 1);
    EXPECT_EQ(CountIn(engine, 0x00C0DE, {52, 50, 4, 4}), 16);
    EXPECT_EQ(CountIn(engine, Magenta, {100, 104, 10, 10}), 100);
    EXPECT_EQ(CountIn(engine, Green, {300, 300, 10, 10}), 100);
    if (entry != nullptr) {
        EXPECT_GT(harness::CountColour(engine, 0x113344, 300, 400, 450, 640), 0);
    }
    // The background was copied back: everywhere for a whole pass, under the old places only
    // for a changed one.
    EXPECT_EQ(CountIn(engine, Blue, {50, 50, 2, 4}), 8);
    // Moving down by 4 uncovers the top 4 rows of the 10 wide box, 40 pixels; the picture moving
    // right by 2 uncovers 2 x 4 = 8.
    EXPECT_EQ(CountIn(engine, Blue, {100, 100, 10, 4}), 40);
    // (5, 5) lies under no object or text, so it tells the kinds apart: a changed pass leaves it
    // yellow from the first pass.
    EXPECT_EQ(harness::PixelAt(engine, 5, 5), static_cast<uint32_t>(whole ? Blue : Yellow));
    EXPECT_FALSE(engine.screenLocked);
    EXPECT_EQ(SurfaceLock::Count(engine.screen), 0);
    EXPECT_TRUE(TakesABlit(engine.screen)) << "the screen was left locked";
    engine.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(PassKinds, BaseEngineLockedPass, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& test) {
                             return std::string(test.param ? "Whole" : "Changed");
                         });

// ---------------------------------------------------------------------------------------------
// The update-rectangle pool

TEST(BaseEngineUpdatePool, HandsOutAllButOneSlotThenMarksItselfOverflowed) {
    // Slots of 6, 1 and 0 give capacities 8, 3 and 2, so 7, 2 and 1 distinct rectangles; even an
    // engine made for no objects has one to hand out.
    for (const int objectSlots : {6, 1, 0}) {
        BaseEngine engine(objectSlots);
        ASSERT_EQ(engine.updateRectCapacity, objectSlots + 2);
        const int distinct = engine.updateRectCapacity - 1;
        for (int i = 0; i < distinct; ++i) {
            EXPECT_EQ(engine.NextUpdateRect(), &engine.updateRects[i]) << objectSlots << " slots";
            EXPECT_EQ(engine.updateRectCount, i + 1);
        }
        // Past the distinct slots the first one is handed out again, so callers still get a valid
        // pointer, and the count stays at the capacity. Since distinct slots stop at capacity - 1,
        // a count equal to the capacity means overflow.
        for (int extra = 0; extra < 2; ++extra) {
            EXPECT_EQ(engine.NextUpdateRect(), &engine.updateRects[0]) << objectSlots << " slots";
            EXPECT_EQ(engine.updateRectCount, engine.updateRectCapacity);
        }
    }
}

TEST(BaseEngineUpdatePool, CollectingNeitherClearsNorHeedsTheChangeFlag) {
    WorkFolder folder;
    DrawingEngine engine;
    StartWithBlueBackground(engine);
    engine.Own({new DisplayableObject(&engine), new DisplayableObject(&engine),
                                  new DisplayableObject(&engine)});
    for (int i = 0; i < 3; ++i)
        engine.GetObject(i)->MoveTo(10 + 20 * i, 5);
    Pass(engine, true);
    Pass(engine, true);  // second draw at the same place: each area is its box
    engine.objectsChanged = 1;
    engine.updateRectCount = 0;

    engine.CollectUpdateRects();

    EXPECT_EQ(engine.objectsChanged, 1);
    ASSERT_EQ(engine.updateRectCount, 3);
    for (int i = 0; i < 3; ++i) {
        const SDL_Rect& r = engine.updateRects[i];
        EXPECT_EQ((Box{r.x, r.y, r.w, r.h}), (Box{10 + 20 * i, 5, 10, 10}));
    }
    engine.DestroyObjects();
    // With no objects left nothing is added, but the 3 from before stay: collecting adds to the
    // pool and leaves emptying it to the changed pass.
    engine.CollectUpdateRects();
    EXPECT_EQ(engine.updateRectCount, 3);
    engine.Shutdown();
}

// ---------------------------------------------------------------------------------------------
// Primitives

TEST(BaseEnginePrimitives, FillRectColoursTheCornersAndEverythingBetweenInsideTheWindow) {
    struct Case {
        int x1, y1, x2, y2;
        Box coloured;  // empty when nothing is coloured
    };
    // Corners may come in any order and both are coloured, so 0 to 9 is 10 pixels. Parts outside
    // are cut off: 440 to 450 gives the same 10 pixels as 440 to 449.
    const Case cases[] = {
        {0, 0, 9, 9, {0, 0, 10, 10}},
        {9, 9, 0, 0, {0, 0, 10, 10}},
        {9, 0, 0, 9, {0, 0, 10, 10}},
        {5, 5, 5, 5, {5, 5, 1, 1}},
        {-20, -20, -5, -5, {0, 0, 0, 0}},
        {500, 10, 600, 20, {0, 0, 0, 0}},
        {10, 640, 20, 700, {0, 0, 0, 0}},
        {440, 0, 449, 0, {440, 0, 10, 1}},
        {440, 0, 450, 0, {440, 0, 10, 1}},
        {-5, -5, 4, 4, {0, 0, 5, 5}},
        {0, 630, 0, 700, {0, 630, 1, 10}},
        {449, 639, 449, 639, {449, 639, 1, 1}},
        {-1000, -1000, 1000, 1000, {0, 0, 450, 640}},
    };
    WorkFolder folder;
    DrawingEngine engine;
    ASSERT_EQ(harness::StartEngine(engine), 0);
    // A null target stands for the screen; `shown` is the surface that should change and `other`
    // the one that must stay black.
    for (SDL_Surface* target : {static_cast<SDL_Surface*>(nullptr), engine.background}) {
        SDL_Surface* shown = target != nullptr ? target : engine.screen;
        SDL_Surface* other = target != nullptr ? engine.screen : engine.background;
        for (const Case& c : cases) {
            SDL_FillRect(engine.screen, nullptr, 0);
            SDL_FillRect(engine.background, nullptr, 0);
            engine.FillRect(c.x1, c.y1, c.x2, c.y2, 0x123456, target);
            const int area = c.coloured.w * c.coloured.h;
            const std::string label = "FillRect(" + std::to_string(c.x1) + ", " + std::to_string(c.y1) +
                                      ", " + std::to_string(c.x2) + ", " + std::to_string(c.y2) + ")" +
                                      (target != nullptr ? " on the background" : " on the screen");
            EXPECT_EQ(CountIn(engine, 0x123456, c.coloured, shown), area) << label;
            // The count in the box and the count over the whole surface must both equal the area,
            // which together mean that the coloured pixels are exactly that box. For an empty box
            // both are 0.
            EXPECT_EQ(harness::CountColour(engine, 0x123456, 0, 0, 450, 640, shown), area) << label;
            EXPECT_EQ(harness::CountColour(engine, 0x123456, 0, 0, 450, 640, other), 0) << label;
        }
    }
    engine.Shutdown();
}

TEST(BaseEnginePrimitives, FillRectOnASmallerSurfaceStaysInsideIt) {
    WorkFolder folder;
    DrawingEngine engine;
    ASSERT_EQ(harness::StartEngine(engine), 0);
    SDL_Surface* small = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(small, nullptr);
    SDL_FillRect(small, nullptr, 0);
    // The rectangle would fill the window; cutting it to the target's 8 x 4 leaves 32 pixels.
    // Cutting it to the window's size instead would write past the surface's memory.
    engine.FillRect(-10, -10, 449, 639, 0x123456, small);
    EXPECT_EQ(harness::CountColour(engine, 0x123456, 0, 0, 8, 4, small), 32);
    EXPECT_EQ(harness::CountColour(engine, 0x123456, 0, 0, 450, 640), 0);
    SDL_FreeSurface(small);
    engine.Shutdown();
}

TEST(BaseEnginePrimitives, FillBackgroundShowsOnlyWithTheNextPassThatCopiesIt) {
    WorkFolder folder;
    DrawingEngine engine;
    ASSERT_EQ(harness::StartEngine(engine), 0);
    engine.Render();
    engine.FillBackground(0x654321);
    EXPECT_EQ(harness::CountColour(engine, 0x654321, 0, 0, 450, 640, engine.background), WindowPixelCount);
    EXPECT_EQ(harness::CountColour(engine, 0x654321, 0, 0, 450, 640), 0);
    Pass(engine, true);
    EXPECT_EQ(harness::CountColour(engine, 0x654321, 0, 0, 450, 640), WindowPixelCount);
    engine.Shutdown();
}

TEST(BaseEnginePrimitives, CopyBackgroundAreaCopiesTheInsidePartOfTheRectangle) {
    struct Case {
        int x, y, w, h;
        Box copied;
    };
    // Here the last two numbers are a size, not a second corner as for FillRect. From -5 a width
    // of 20 reaches column 14, which leaves 15 columns inside.
    const Case cases[] = {
        {10, 20, 30, 40, {10, 20, 30, 40}},
        {-5, -5, 20, 20, {0, 0, 15, 15}},
        {440, 630, 20, 20, {440, 630, 10, 10}},
        {0, 0, 450, 640, {0, 0, 450, 640}},
        {500, 0, 10, 10, {0, 0, 0, 0}},
        {0, 700, 10, 10, {0, 0, 0, 0}},
        {30, 30, 0, 0, {0, 0, 0, 0}},
    };
    WorkFolder folder;
    DrawingEngine engine;
    StartWithBlueBackground(engine);
    for (const Case& c : cases) {
        SDL_FillRect(engine.screen, nullptr, Yellow);
        engine.CopyBackgroundArea(c.x, c.y, c.w, c.h);
        const int area = c.copied.w * c.copied.h;
        const std::string label = "CopyBackgroundArea(" + std::to_string(c.x) + ", " +
                                  std::to_string(c.y) + ", " + std::to_string(c.w) + ", " +
                                  std::to_string(c.h) + ")";
        EXPECT_EQ(CountIn(engine, Blue, c.copied), area) << label;
        EXPECT_EQ(harness::CountColour(engine, Blue, 0, 0, 450, 640), area) << label;
    }
    engine.Shutdown();
}

TEST(BaseEnginePrimitives, DrawTextDrawsOnlyWithAnOpenFontAndSomeText) {
    // None passes a null pointer, Unopened an entry whose file could not be opened, so its handle
    // is null. The two differ: None falls back to the default font, Unopened draws nothing even
    // when the default is open.
    enum class FontChoice { None, Open, Unopened };
    struct Case {
        const char* name;
        FontChoice given;         // the font passed to DrawText
        FontChoice defaultFont;   // the engine's defaultFont
        const char* text;
        bool drawn;
    };
    const Case cases[] = {
        {"no font and no default", FontChoice::None, FontChoice::None, "Hi", false},
        {"no font uses the default", FontChoice::None, FontChoice::Open, "Hi", true},
        {"no font, default not open", FontChoice::None, FontChoice::Unopened, "Hi", false},
        {"font that did not open", FontChoice::Unopened, FontChoice::Open, "Hi", false},
        {"empty text", FontChoice::Open, FontChoice::Open, "", false},
        {"no text", FontChoice::Open, FontChoice::Open, nullptr, false},
        {"open font", FontChoice::Open, FontChoice::None, "Hi", true},
    };
    WorkFolder folder;
    const std::string font = CopyFontInto(folder);
    if (font.empty())
        GTEST_SKIP() << "no TrueType font on this system";
    DrawingEngine engine;
    StartWithBlueBackground(engine);
    FontEntry* open = engine.fonts.GetFont(font.c_str(), 24);
    FontEntry* unopened = engine.fonts.GetFont("assets/missing.ttf", 24);
    ASSERT_NE(open->handle, nullptr);
    ASSERT_EQ(unopened->handle, nullptr);
    auto pick = [&](FontChoice choice) {
        return choice == FontChoice::Open ? open : choice == FontChoice::Unopened ? unopened : nullptr;
    };
    int textWidth = 0;
    int textHeight = 0;
    ASSERT_EQ(TTF_SizeText(open->handle, "Hi", &textWidth, &textHeight), 0);
    const Box textBox{30, 40, textWidth, textHeight};

    for (const Case& c : cases) {
        for (SDL_Surface* target : {static_cast<SDL_Surface*>(nullptr), engine.background}) {
            SDL_Surface* shown = target != nullptr ? target : engine.screen;
            // Both surfaces start yellow, so the one that was not the target can be checked as
            // untouched at the end.
            SDL_FillRect(engine.screen, nullptr, Yellow);
            SDL_FillRect(engine.background, nullptr, Yellow);
            engine.defaultFont = pick(c.defaultFont);
            engine.DrawText(textBox.x, textBox.y, c.text, 0x113344, pick(c.given), target);
            const std::string label = std::string(c.name) + (target != nullptr ? ", on the background" : "");
            const int inked = harness::CountColour(engine, 0x113344, 0, 0, 450, 640, shown);
            // With exact colours the two counts add up to 288000; smoothed glyph edges would add
            // mixed colours and break the sum.
            const int untouched = harness::CountColour(engine, Yellow, 0, 0, 450, 640, shown);
            if (c.drawn) {
                EXPECT_GT(inked, 0) << label;
                // Every changed pixel is exactly the colour, and lies inside the text's box.
                EXPECT_EQ(inked + untouched, WindowPixelCount) << label;
                EXPECT_EQ(CountIn(engine, 0x113344, textBox, shown), inked) << label;
            } else {
                EXPECT_EQ(untouched, WindowPixelCount) << label;
            }
            SDL_Surface* other = target != nullptr ? engine.screen : engine.background;
            EXPECT_EQ(harness::CountColour(engine, Yellow, 0, 0, 450, 640, other), WindowPixelCount) << label;
        }
    }
    engine.defaultFont = nullptr;
    engine.Shutdown();
}
