// No key left held: a pad that stops answering and a window that loses the keyboard let go of every game key they held, each once.
#include "engine/BaseEngine.h"
#include "engine/input/GameKeys.h"
#include "engine/input/InputMap.h"
#include "../support/EngineHarness.h"
#include "../support/KeyEvents.h"
#include "../support/PadEvents.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace heldkeys {

constexpr int PadButtonA = 0;
constexpr int PadStickAcross = 0;  // axis 0: left and right

// An engine that writes down every press and release the game gets.
class KeysEngine : public BaseEngine {
public:
    KeysEngine() : BaseEngine(2) {
        Input().MapDirection(InputMap::Direction::Left, Key::Left);
        Input().MapDirection(InputMap::Direction::Right, Key::Right);
        Input().MapDirection(InputMap::Direction::Up, Key::Up);
        Input().MapButton(PadButtonA, {Key::Space});
    }
    std::vector<std::string> log;
    void OnKeyDown(int key) override { log.push_back("down " + Name(key)); }
    void OnKeyUp(int key) override { log.push_back("up " + Name(key)); }

    static std::string Name(int key) {
        switch (key) {
        case Key::Left:
            return "left";
        case Key::Right:
            return "right";
        case Key::Up:
            return "up";
        case Key::Space:
            return "space";
        default:
            return std::to_string(key);
        }
    }
    // How many presses ("down") or releases ("up") of the key the game got.
    int Count(const std::string& what, int key) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what + " " + Name(key)));
    }
};

void PushFocusChange(bool gain, int state) {
    SDL_Event event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.type = event.type;
    event.active.gain = static_cast<Uint8>(gain ? 1 : 0);
    event.active.state = static_cast<Uint8>(state);
    SDL_PushEvent(&event);
}

// A pad's device that the test can unplug: the engine watches the read end of a pipe as pad 0's
// device; closing the write end hangs it up, as the kernel does to the device of an unplugged pad.
struct UnpluggablePad {
    int ends[2] = {-1, -1};
    explicit UnpluggablePad(BaseEngine& engine, int pad = 0) {
        if (pipe(ends) == 0)
            engine.Pads().WatchDevice(pad, ends[0]);
    }
    void Unplug() {
        if (ends[1] >= 0)
            close(ends[1]);
        ends[1] = -1;
    }
    ~UnpluggablePad() {
        Unplug();
        if (ends[0] >= 0)
            close(ends[0]);
    }
};

}  // namespace heldkeys

using namespace heldkeys;

// Each case holds keys with some sources, then takes the pad away or the keyboard from the
// window, then lets go of what the player would let go of: every key ends released, each once.
TEST(HeldKeys, APadThatStopsAnsweringOrAWindowThatLosesTheKeyboardLeavesNoKeyHeld) {
    enum class Loss { PadUnplugged, FocusLost, Iconified };
    struct Case {
        const char* name;
        void (*hold)();                  // events pushed before the loss
        Loss loss;
        void (*after)();                 // events pushed after it (the player's hands)
        std::vector<int> keys;           // every key held before the loss, released once in all
    };
    const Case cases[] = {
        {"hat left, pad unplugged", [] { harness::PushPadHat(SDL_HAT_LEFT); }, Loss::PadUnplugged, [] {},
         {Key::Left}},
        {"stick right and A, pad unplugged",
         [] {
             harness::PushPadAxis(PadStickAcross, 30000);
             harness::PushPadButton(PadButtonA, true);
         },
         Loss::PadUnplugged, [] {}, {Key::Right, Key::Space}},
        {"hat left and the keyboard's left, pad unplugged, then the keyboard lets go",
         [] {
             harness::PushPadHat(SDL_HAT_LEFT);
             harness::PushKey(Key::Left, true);
         },
         Loss::PadUnplugged, [] { harness::PushKey(Key::Left, false); }, {Key::Left}},
        {"pad unplugged, then the keyboard presses and lets go of the same key",
         [] { harness::PushPadHat(SDL_HAT_LEFT); }, Loss::PadUnplugged,
         [] {
             harness::PushKey(Key::Left, true);
             harness::PushKey(Key::Left, false);
         },
         {Key::Left}},
        {"keyboard, hat and button, focus lost, then the keyboard's key comes up",
         [] {
             harness::PushKey(Key::Right, true);
             harness::PushPadHat(SDL_HAT_UP);
             harness::PushPadButton(PadButtonA, true);
         },
         Loss::FocusLost,
         [] {
             harness::PushKey(Key::Right, false);
             harness::PushPadButton(PadButtonA, false);
             harness::PushPadHat(SDL_HAT_CENTERED);
         },
         {Key::Right, Key::Up, Key::Space}},
        {"left on keyboard and hat, window iconified", [] {
             harness::PushKey(Key::Left, true);
             harness::PushPadHat(SDL_HAT_LEFT);
         },
         Loss::Iconified, [] {}, {Key::Left}},
    };
    WorkFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeysEngine engine;
        ASSERT_EQ(harness::StartEngine(engine), 0);
        UnpluggablePad pad(engine);
        c.hold();
        ASSERT_TRUE(engine.RunPass());
        for (const int key : c.keys)
            ASSERT_NE(engine.IsKeyDown(key), 0) << KeysEngine::Name(key);
        engine.log.clear();
        if (c.loss == Loss::PadUnplugged)
            pad.Unplug();
        else
            PushFocusChange(false, c.loss == Loss::FocusLost ? SDL_APPINPUTFOCUS : SDL_APPACTIVE);
        ASSERT_TRUE(engine.RunPass());
        c.after();
        ASSERT_TRUE(engine.RunPass());
        ASSERT_TRUE(engine.RunPass());
        for (const int key : c.keys) {
            EXPECT_EQ(engine.IsKeyDown(key), 0) << KeysEngine::Name(key) << " still held";
            // Released once at the loss, and once after each press that came later.
            EXPECT_EQ(engine.Count("up", key), 1 + engine.Count("down", key))
                << KeysEngine::Name(key) << ": " << ::testing::PrintToString(engine.log);
        }
        engine.Shutdown();
    }
}

// A pad that answers keeps its keys however long they are held; one whose events are pushed by
// others (no device known) too.
TEST(HeldKeys, APadThatStillAnswersKeepsItsKeysHeld) {
    WorkFolder folder;
    KeysEngine engine;
    ASSERT_EQ(harness::StartEngine(engine), 0);
    UnpluggablePad pad(engine);
    harness::PushPadHat(SDL_HAT_LEFT);
    harness::PushPadHat(SDL_HAT_UP, 0, 1);  // pad 1: no device watched
    for (int pass = 0; pass < 20; ++pass)
        ASSERT_TRUE(engine.RunPass());
    EXPECT_NE(engine.IsKeyDown(Key::Left), 0);
    EXPECT_NE(engine.IsKeyDown(Key::Up), 0);
    EXPECT_EQ(engine.Count("up", Key::Left), 0);
    EXPECT_EQ(engine.Count("up", Key::Up), 0);
    engine.Shutdown();
}
