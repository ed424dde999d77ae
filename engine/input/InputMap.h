// The one translation of the player's devices into the game's keys: keyboard keys, pad buttons, hats and sticks.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

// The game says which keys each control gives (it names no control itself: keys are SDL key
// symbols); the engine feeds every keyboard and pad event through here and hands the game the
// presses and releases of its own keys, so that "left held" reads the same whatever holds it.
//
// A game key is held while any of its sources holds it: each physical key, each pad's button,
// each pad's hat direction and stick direction is a source of its own, so a key held on the
// keyboard and on a pad at once stays held until both let go. A press is reported for every
// key-down and button-down event (as the keyboard repeats it) and for a hat or stick direction
// that comes on; a release only when the key's last source lets go.
class InputMap {
public:
    enum class Direction { Left, Right, Up, Down };
    // Stick positions nearer the centre than this (a quarter of the range) hold no direction.
    static constexpr int StickDeadZone = 8192;
    // Keys 0 to this are tracked as held; others pass through as presses and releases only.
    static constexpr int LastTrackedKey = 1023;

    // A press or release of one of the game's keys, in the order they happened.
    struct Change {
        int key = 0;
        bool pressed = false;
        bool operator==(const Change& other) const { return key == other.key && pressed == other.pressed; }
    };
    using Changes = std::vector<Change>;

    // The physical key `physical` gives `gameKey` from now on (a key rebound to itself gives
    // itself again). Keys without a binding give themselves.
    void BindKey(int physical, int gameKey);
    // The key the physical key gives.
    int KeyOf(int physical) const;
    // Button `button` of every pad gives all of `keys` (pressed in this order); empty: nothing.
    void MapButton(int button, std::vector<int> keys);
    // Hat 0 and the stick (axes 0 and 1) of every pad give `key` in this direction; -1: nothing.
    void MapDirection(Direction direction, int key);
    // Forgets every button and direction mapping and every key binding.
    void Clear();

    // The events, each returning what it did to the game's keys. `pad` is the pad's index.
    Changes KeyDown(int physical);
    Changes KeyUp(int physical);
    Changes ButtonDown(int pad, int button);
    Changes ButtonUp(int pad, int button);
    // `value`: SDL's hat bits (up 1, right 2, down 4, left 8).
    Changes HatMoved(int pad, int hat, int value);
    // `value`: -32768 (left or up) to 32767.
    Changes AxisMoved(int pad, int axis, int value);

    // Every key pad `pad` holds is let go of, as if each of its controls were released: for a
    // pad that stopped answering (unplugged), whose releases will never come. A key that another
    // source holds too stays held until that one lets go.
    Changes ReleasePad(int pad);
    // Every held key is let go of, each released once: for a window that lost the keyboard, whose
    // key releases go elsewhere. A key still down when the window has the keyboard again gives
    // no second release when it comes up; a pad's control gives its key again when it moves.
    Changes ReleaseAll();
    // The pads that hold a key now, each once, in increasing order.
    std::vector<int> PadsHolding() const;

    // True while any source holds the key.
    bool IsHeld(int key) const;
    // True while a pad's control (a button, the hat or the stick) holds the key.
    bool IsHeldByPad(int key) const;

private:
    using Source = std::uint64_t;
    static Source KeyboardSource(int physical);
    static Source PadSource(int kind, int pad, int control);
    static bool IsKeyboard(Source source) { return (source >> 48) == 0; }
    static int PadOf(Source source) { return static_cast<int>(static_cast<std::uint16_t>(source >> 32)); }

    // The source takes hold of the keys (a press of each), or lets go of the keys it holds
    // (a release of each that nothing else holds).
    void Press(Source source, const std::vector<int>& keys, Changes& changes);
    void Release(Source source, Changes& changes);
    // One direction of a pad's hat or stick (`control`) is on or off; only a change acts.
    void Direct(int pad, int control, Direction direction, bool on, Changes& changes);

    std::map<int, int> bindings;               // physical key -> game key
    std::map<int, std::vector<int>> buttons;   // pad button -> game keys
    std::map<Direction, int> directions;       // direction -> game key
    std::map<int, std::set<Source>> holders;   // game key -> the sources holding it
    std::map<Source, std::vector<int>> heldBy; // source -> the keys it holds
    std::set<Source> letGo;                    // keyboard keys ReleaseAll let go of while down
};
