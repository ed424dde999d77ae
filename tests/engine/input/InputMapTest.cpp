// The input map: keys rebound, pad buttons, hats and sticks turned into the game's keys, with every source counted.
#include "engine/input/GameKeys.h"
#include "engine/input/InputMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Changes = InputMap::Changes;
using Direction = InputMap::Direction;

// The hat's value is a set of bits, as in SDL, so a diagonal is two of them together: left and up
// give 0x09.
constexpr int PadHatLeft = 0x08;
constexpr int PadHatRight = 0x02;
constexpr int PadHatUp = 0x01;
constexpr int PadHatDown = 0x04;
// Both numbers lie below 10, the range from which the random test draws its buttons, so it reaches
// both.
constexpr int ButtonA = 0;
constexpr int ButtonStart = 7;

// A map set up as a game would: the hat and stick steer, A gives Enter and Space, Start gives p.
InputMap GameLikeMap() {
    InputMap map;
    // Only left and right are mapped. The up and down bits of a hat therefore change nothing in
    // these tests.
    map.MapDirection(Direction::Left, Key::Left);
    map.MapDirection(Direction::Right, Key::Right);
    // The order of this list is the order in which the presses and releases are expected.
    map.MapButton(ButtonA, {Key::Enter, Key::Space});
    map.MapButton(ButtonStart, {Key::P});
    return map;
}

InputMap::Change Press(int key) { return {key, true}; }
InputMap::Change Release(int key) { return {key, false}; }

// One way of holding the left arrow's key, and of letting it go.
struct Holder {
    std::string name;
    // Both functions take the map as an argument and keep no state, so one list of holders serves
    // a new map for every pair.
    std::function<Changes(InputMap&)> hold;
    std::function<Changes(InputMap&)> let;
};

// Each entry is a source of its own, even where two are of the same kind on different pads. Some
// let go without returning to rest: the hat of pad 1 moves on to up, and the stick of pad 0 stops
// at -100, inside the dead zone. The F5 entry works only on a map where F5 is bound to the left
// key.
std::vector<Holder> LeftHolders() {
    return {
        {"keyboard", [](InputMap& m) { return m.KeyDown(Key::Left); }, [](InputMap& m) { return m.KeyUp(Key::Left); }},
        {"rebound F5", [](InputMap& m) { return m.KeyDown(SDLK_F5); }, [](InputMap& m) { return m.KeyUp(SDLK_F5); }},
        {"hat of pad 0", [](InputMap& m) { return m.HatMoved(0, 0, PadHatLeft); },
         [](InputMap& m) { return m.HatMoved(0, 0, 0); }},
        {"hat of pad 1", [](InputMap& m) { return m.HatMoved(1, 0, PadHatLeft | PadHatUp); },
         [](InputMap& m) { return m.HatMoved(1, 0, PadHatUp); }},
        {"stick of pad 0", [](InputMap& m) { return m.AxisMoved(0, 0, -20000); },
         [](InputMap& m) { return m.AxisMoved(0, 0, -100); }},
        {"stick of pad 3", [](InputMap& m) { return m.AxisMoved(3, 0, -32768); },
         [](InputMap& m) { return m.AxisMoved(3, 0, 0); }},
    };
}

}  // namespace

TEST(InputMap, WithNothingMappedKeysGiveThemselvesAndPadsNothing) {
    InputMap map;
    EXPECT_EQ(map.KeyDown(Key::Space), Changes{Press(Key::Space)});
    EXPECT_TRUE(map.IsHeld(Key::Space));
    EXPECT_EQ(map.KeyUp(Key::Space), Changes{Release(Key::Space)});
    EXPECT_FALSE(map.IsHeld(Key::Space));
    EXPECT_TRUE(map.ButtonDown(0, ButtonA).empty());
    EXPECT_TRUE(map.HatMoved(0, 0, PadHatLeft).empty());
    EXPECT_TRUE(map.AxisMoved(0, 0, -32768).empty());
    // As the keyboard has always been read: a repeated press is a press, a release never seen
    // pressed still reaches the game, keys outside the table pass through.
    EXPECT_EQ(map.KeyDown(Key::Q), Changes{Press(Key::Q)});
    EXPECT_EQ(map.KeyDown(Key::Q), Changes{Press(Key::Q)});
    // One release ends both presses: a key is a single source however often its press repeats.
    EXPECT_EQ(map.KeyUp(Key::Q), Changes{Release(Key::Q)});
    EXPECT_EQ(map.KeyUp(Key::H), Changes{Release(Key::H)});
    EXPECT_EQ(map.KeyDown(-5), Changes{Press(-5)});
    // The number passes through to the game but is not recorded as held, being outside the table.
    EXPECT_FALSE(map.IsHeld(-5));
    EXPECT_EQ(map.KeyUp(100000), Changes{Release(100000)});
}

TEST(InputMap, AKeyHeldByTwoSourcesStaysHeldUntilBothLetGo) {
    const std::vector<Holder> holders = LeftHolders();
    for (const Holder& first : holders) {
        for (const Holder& second : holders) {
            if (first.name == second.name)
                continue;
            SCOPED_TRACE(first.name + " then " + second.name);
            // Each pair starts with a new map, so nothing held in one pair can hide a missing
            // release in the next.
            InputMap map = GameLikeMap();
            map.BindKey(SDLK_F5, Key::Left);
            EXPECT_EQ(first.hold(map), Changes{Press(Key::Left)});
            // The second source gives a press although the key is already held. Only releases are
            // held back until the last source lets go.
            EXPECT_EQ(second.hold(map), Changes{Press(Key::Left)});
            // Either one letting go first: the other still holds it.
            EXPECT_TRUE(first.let(map).empty());
            EXPECT_TRUE(map.IsHeld(Key::Left));
            EXPECT_EQ(second.let(map), Changes{Release(Key::Left)});
            EXPECT_FALSE(map.IsHeld(Key::Left));
        }
    }
}

TEST(InputMap, TheStickHoldsADirectionOnlyBeyondAQuarterOfItsRange) {
    struct Case {
        int axis;
        int value;
        bool left;
        bool right;
    };
    // The bound itself is still rest: 8192, a quarter of 32768, holds nothing, while 8193 holds
    // right and -8193 holds left. Axes other than 0 do not steer even at their extremes.
    const Case cases[] = {
        {0, 0, false, false},      {0, 8192, false, false},   {0, -8192, false, false}, {0, 8193, false, true},
        {0, -8193, true, false},   {0, 32767, false, true},   {0, -32768, true, false}, {1, -32768, false, false},
        {1, 32767, false, false},  {2, -32768, false, false}, {5, 32767, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("axis " + std::to_string(c.axis) + " at " + std::to_string(c.value));
        InputMap map = GameLikeMap();
        map.AxisMoved(0, c.axis, c.value);
        EXPECT_EQ(map.IsHeld(Key::Left), c.left);
        EXPECT_EQ(map.IsHeld(Key::Right), c.right);
    }
}

// Hats and sticks report a position and not a press, so a new report within the same direction
// must give nothing. Keys and buttons differ: their repeats are passed on.
TEST(InputMap, ALevelControlPressesOnceAndSwingingAcrossReleasesBeforeItPresses) {
    InputMap map = GameLikeMap();
    EXPECT_EQ(map.AxisMoved(0, 0, -20000), Changes{Press(Key::Left)});
    EXPECT_TRUE(map.AxisMoved(0, 0, -25000).empty());  // the stick moving on within left
    // One report can cross from left to right without passing the middle. The release comes first,
    // so the game is not told of both directions at once.
    EXPECT_EQ(map.AxisMoved(0, 0, 20000), (Changes{Release(Key::Left), Press(Key::Right)}));
    EXPECT_EQ(map.AxisMoved(0, 0, 0), Changes{Release(Key::Right)});

    EXPECT_EQ(map.HatMoved(0, 0, PadHatLeft | PadHatDown), Changes{Press(Key::Left)});
    // Only the down bit went away. Left was held before and still is, so there is no change to
    // tell.
    EXPECT_TRUE(map.HatMoved(0, 0, PadHatLeft).empty());
    EXPECT_EQ(map.HatMoved(0, 0, PadHatRight | PadHatUp), (Changes{Release(Key::Left), Press(Key::Right)}));
    // Hat 1 at rest must not release the right key that hat 0 is holding.
    EXPECT_TRUE(map.HatMoved(0, 1, 0).empty());  // another hat never steers
    EXPECT_TRUE(map.IsHeld(Key::Right));
    EXPECT_EQ(map.HatMoved(0, 0, 0), Changes{Release(Key::Right)});
}

TEST(InputMap, AButtonGivesAllItsKeysInOrderAndReleasesOnlyWhatItHolds) {
    InputMap map = GameLikeMap();
    EXPECT_TRUE(map.ButtonUp(0, ButtonA).empty());  // never pressed
    EXPECT_EQ(map.ButtonDown(0, ButtonA), (Changes{Press(Key::Enter), Press(Key::Space)}));
    // The repeat gives both presses again but adds no second hold: the single ButtonUp below is
    // enough to release Enter.
    EXPECT_EQ(map.ButtonDown(0, ButtonA), (Changes{Press(Key::Enter), Press(Key::Space)}));  // repeated
    EXPECT_EQ(map.KeyDown(Key::Space), Changes{Press(Key::Space)});
    EXPECT_EQ(map.ButtonUp(0, ButtonA), Changes{Release(Key::Enter)});  // the keyboard holds space
    EXPECT_TRUE(map.IsHeld(Key::Space));
    EXPECT_TRUE(map.ButtonUp(0, ButtonA).empty());
    EXPECT_EQ(map.KeyUp(Key::Space), Changes{Release(Key::Space)});
    EXPECT_TRUE(map.ButtonDown(0, 9).empty());  // not mapped
    // The mapping was made without naming a pad, so the button works on pad 2 as well.
    EXPECT_EQ(map.ButtonDown(2, ButtonStart), Changes{Press(Key::P)});
    EXPECT_EQ(map.ButtonUp(2, ButtonStart), Changes{Release(Key::P)});
}

TEST(InputMap, AReboundKeyGivesTheGamesKeyAndReleasesWhatItPressedEvenIfReboundMeanwhile) {
    InputMap map;
    map.BindKey(SDLK_LSHIFT, Key::Space);
    EXPECT_EQ(map.KeyOf(SDLK_LSHIFT), Key::Space);
    EXPECT_EQ(map.KeyOf(Key::Space), Key::Space);
    EXPECT_EQ(map.KeyDown(SDLK_LSHIFT), Changes{Press(Key::Space)});
    // IsHeld is asked about the game's keys, not the physical ones: Space is held here, Shift is
    // not.
    EXPECT_FALSE(map.IsHeld(SDLK_LSHIFT));
    map.BindKey(SDLK_LSHIFT, Key::P);
    // The release goes by what the press gave, not by the present binding. Looking the key up
    // again would release P and leave Space held for good.
    EXPECT_EQ(map.KeyUp(SDLK_LSHIFT), Changes{Release(Key::Space)});
    // Swapped arrows: each gives the other's key.
    map.BindKey(Key::Left, Key::Right);
    // Bindings are looked up once and not followed further. Otherwise Left would lead to Right and
    // from there back to Left.
    map.BindKey(Key::Right, Key::Left);
    EXPECT_EQ(map.KeyDown(Key::Left), Changes{Press(Key::Right)});
    EXPECT_EQ(map.KeyUp(Key::Left), Changes{Release(Key::Right)});
    // Binding a key to itself takes the rebinding away.
    map.BindKey(Key::Left, Key::Left);
    EXPECT_EQ(map.KeyOf(Key::Left), Key::Left);
    map.Clear();
    // Right was still bound to Left until Clear, so getting itself back shows that the bindings
    // are gone.
    EXPECT_EQ(map.KeyOf(Key::Right), Key::Right);
    EXPECT_TRUE(map.ButtonDown(0, ButtonA).empty());
}

// Random events of every kind on several pads and keys: after each, the keys held are exactly
// those some source holds now (each source followed on its own here), a release comes only for
// a key that nothing holds any more, and when everything lets go nothing is held.
TEST(InputMap, AStormOfEventsHoldsExactlyWhatTheSourcesHold) {
    InputMap map = GameLikeMap();
    map.BindKey(SDLK_F5, Key::Left);
    // The seed is fixed and the numbers are taken by remainder, not through a distribution, whose
    // results may differ between libraries. The event number in a failure message thus leads to
    // the same event on the next run.
    std::mt19937 random(20260101u);
    const std::vector<int> keys = {Key::Left, Key::Right, Key::Space, Key::Enter, Key::P, SDLK_F5, Key::Q};
    // The kind is 0 for the keyboard, 1 for a button, 2 for a hat and 3 for the stick. The control
    // is the key or button number, or for hats and the stick 0 for left and 1 for right. A source
    // at rest has either no entry or an empty set, and both count as holding nothing.
    std::map<std::tuple<int, int, int>, std::set<int>> on;  // (kind, pad, control) -> keys held
    auto expectedHeld = [&on](int key) {
        for (const auto& [source, held] : on)
            if (held.count(key) != 0)
                return true;
        return false;
    };
    auto hatKeys = [](int value, int pad, std::map<std::tuple<int, int, int>, std::set<int>>& state) {
        // Left and right are separate sources, and each report sets both, so a direction no longer
        // in the value is cleared.
        state[{2, pad, 0}] = (value & PadHatLeft) != 0 ? std::set<int>{Key::Left} : std::set<int>{};
        state[{2, pad, 1}] = (value & PadHatRight) != 0 ? std::set<int>{Key::Right} : std::set<int>{};
    };
    for (int event = 0; event < 20000; ++event) {
        const int pad = static_cast<int>(random() % 3);
        Changes changes;
        switch (random() % 6) {
        case 0: {
            const int key = keys[random() % keys.size()];
            changes = map.KeyDown(key);
            // The entry is filed under the physical key but holds the game's key. F5 and the left
            // arrow are thus two sources of Left, and releasing one leaves the other.
            on[{0, 0, key}] = {key == SDLK_F5 ? Key::Left : key};
            break;
        }
        case 1: {
            const int key = keys[random() % keys.size()];
            changes = map.KeyUp(key);
            on.erase({0, 0, key});
            break;
        }
        case 2: {
            const int button = static_cast<int>(random() % 10);
            changes = map.ButtonDown(pad, button);
            // The other eight numbers are not mapped, so they leave the record as it is.
            if (button == ButtonA)
                on[{1, pad, button}] = {Key::Enter, Key::Space};
            else if (button == ButtonStart)
                on[{1, pad, button}] = {Key::P};
            break;
        }
        case 3: {
            const int button = static_cast<int>(random() % 10);
            changes = map.ButtonUp(pad, button);
            on.erase({1, pad, button});
            break;
        }
        case 4: {
            // All sixteen values occur, even those a real hat would not give: 10 is left and right
            // together, and then both keys are held.
            const int value = static_cast<int>(random() % 16);
            const int hat = static_cast<int>(random() % 2);
            changes = map.HatMoved(pad, hat, value);
            if (hat == 0)
                hatKeys(value, pad, on);
            break;
        }
        default: {
            const int axis = static_cast<int>(random() % 3);
            // Shifts 0 to 65535 down to -32768 to 32767, the whole range of an SDL axis.
            const int value = static_cast<int>(random() % 65536) - 32768;
            changes = map.AxisMoved(pad, axis, value);
            if (axis == 0) {
                // Strictly beyond the dead zone, as the map has it. A value within it empties both
                // entries.
                on[{3, pad, 0}] = value < -InputMap::StickDeadZone ? std::set<int>{Key::Left} : std::set<int>{};
                on[{3, pad, 1}] = value > InputMap::StickDeadZone ? std::set<int>{Key::Right} : std::set<int>{};
            }
            break;
        }
        }
        // The record already includes this event, so a released key must have no source left after
        // it. On a swing from left to right, Left may still be held by another source, and then no
        // release may come.
        for (const InputMap::Change& change : changes) {
            if (!change.pressed) {
                ASSERT_FALSE(expectedHeld(change.key)) << "event " << event << ": released while held";
            }
        }
        // F5 is left out because it gives Left and is not itself a key of the game here.
        for (const int key : {Key::Left, Key::Right, Key::Space, Key::Enter, Key::P, Key::Q})
            ASSERT_EQ(map.IsHeld(key), expectedHeld(key)) << "event " << event << ", key " << key;
    }
    // Here F5 is included, since it has to be let go as a source.
    for (const int key : keys)
        map.KeyUp(key);
    // Covers the three pads and ten buttons the events were drawn from. Hat 1 and axes 1 and 2
    // need no reset, as they never held anything.
    for (int pad = 0; pad < 3; ++pad) {
        for (int button = 0; button < 10; ++button)
            map.ButtonUp(pad, button);
        map.HatMoved(pad, 0, 0);
        map.AxisMoved(pad, 0, 0);
    }
    for (const int key : {Key::Left, Key::Right, Key::Space, Key::Enter, Key::P, Key::Q})
        EXPECT_FALSE(map.IsHeld(key)) << key;
}
