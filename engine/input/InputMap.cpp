// Keyboard and pad events turned into presses and releases of the game's keys, with every source counted.
#include "engine/input/InputMap.h"

#include <utility>

namespace {

// The kind of a source in its top bits; kind 0 is the keyboard's (KeyboardSource).
constexpr int KindButton = 1;
constexpr int KindDirection = 2;
constexpr int HatControl = 0;    // hat 0's directions
constexpr int StickControl = 1;  // axes 0 and 1
constexpr int HatUp = 0x01;      // SDL's hat bits
constexpr int HatRight = 0x02;
constexpr int HatDown = 0x04;
constexpr int HatLeft = 0x08;

}  // namespace

// The detour through a 32-bit unsigned value keeps a negative key code from spreading its sign
// into the upper bits, so the kind stays 0.
InputMap::Source InputMap::KeyboardSource(int physical) {
    return static_cast<Source>(static_cast<std::uint32_t>(physical));
}

// The kind sits from bit 48 up, the pad in bits 32 to 47 and the control in the low 32, so the
// same button on two pads makes two sources: button 3 of pad 1 is 0x0001000100000003.
InputMap::Source InputMap::PadSource(int kind, int pad, int control) {
    return (static_cast<Source>(kind) << 48) | (static_cast<Source>(static_cast<std::uint16_t>(pad)) << 32) |
           static_cast<std::uint32_t>(control);
}

// A key bound to itself needs no entry, as KeyOf falls back to the physical key.
void InputMap::BindKey(int physical, int gameKey) {
    if (physical == gameKey)
        bindings.erase(physical);
    else
        bindings[physical] = gameKey;
}

int InputMap::KeyOf(int physical) const {
    const auto found = bindings.find(physical);
    return found != bindings.end() ? found->second : physical;
}

void InputMap::MapButton(int button, std::vector<int> keys) {
    buttons[button] = std::move(keys);
}

void InputMap::MapDirection(Direction direction, int key) {
    directions[direction] = key;
}

// What is held now stays recorded, so a later release still finds the keys its press gave.
void InputMap::Clear() {
    bindings.clear();
    buttons.clear();
    directions.clear();
}

bool InputMap::IsHeld(int key) const {
    const auto found = holders.find(key);
    return found != holders.end() && !found->second.empty();
}

bool InputMap::IsHeldByPad(int key) const {
    const auto found = holders.find(key);
    if (found == holders.end())
        return false;
    for (const Source source : found->second)
        if (!IsKeyboard(source))
            return true;
    return false;
}

// Reports a press for every key, even one already held by another source, while Release reports
// only the last holder's letting go. Two sources on one key thus give two presses and one release.
void InputMap::Press(Source source, const std::vector<int>& keys, Changes& changes) {
    std::vector<int>& held = heldBy[source];
    for (const int key : keys) {
        changes.push_back({key, true});
        if (key < 0 || key > LastTrackedKey)
            continue;  // passed on, never counted as held
        // A repeated key-down, or a key listed twice, inserts nothing new, so `held` names each
        // key once.
        if (holders[key].insert(source).second)
            held.push_back(key);
    }
    // The lookup above made an entry even if no key was counted; it must go, since KeyUp and
    // Direct take an entry to mean the source is holding something.
    if (held.empty())
        heldBy.erase(source);
}

void InputMap::Release(Source source, Changes& changes) {
    const auto found = heldBy.find(source);
    if (found == heldBy.end())
        return;
    // Taken out before the entry is erased, which would destroy the list.
    const std::vector<int> keys = std::move(found->second);
    heldBy.erase(found);
    for (const int key : keys) {
        std::set<Source>& sources = holders[key];
        sources.erase(source);
        if (sources.empty()) {
            holders.erase(key);
            changes.push_back({key, false});
        }
    }
}

InputMap::Changes InputMap::KeyDown(int physical) {
    Changes changes;
    // A new press ends the wait for the old key-up; otherwise this press's own release would be
    // swallowed and the key stay held.
    letGo.erase(KeyboardSource(physical));
    Press(KeyboardSource(physical), {KeyOf(physical)}, changes);
    return changes;
}

InputMap::Changes InputMap::KeyUp(int physical) {
    Changes changes;
    const Source source = KeyboardSource(physical);
    if (letGo.erase(source) != 0)
        return changes;  // released when the window lost the keyboard
    // Releases the keys recorded at the press, not today's binding, so a key rebound while down
    // leaves nothing stuck.
    if (heldBy.count(source) != 0) {
        Release(source, changes);
        return changes;
    }
    // A release whose press was never seen (held before the window had the keyboard), or of a
    // key that is not counted: passed on unless something else holds the key.
    const int key = KeyOf(physical);
    if (!IsHeld(key))
        changes.push_back({key, false});
    return changes;
}

InputMap::Changes InputMap::ReleasePad(int pad) {
    Changes changes;
    // Gathered first, because Release erases from `heldBy` and would invalidate the loop's
    // iterator.
    std::vector<Source> sources;
    for (const auto& [source, keys] : heldBy)
        if (!IsKeyboard(source) && PadOf(source) == pad)
            sources.push_back(source);
    for (const Source source : sources)
        Release(source, changes);
    return changes;
}

InputMap::Changes InputMap::ReleaseAll() {
    Changes changes;
    while (!heldBy.empty()) {
        const Source source = heldBy.begin()->first;
        // Only keyboard keys need remembering: a pad button's later release finds no entry and
        // does nothing.
        if (IsKeyboard(source))
            letGo.insert(source);
        Release(source, changes);
    }
    return changes;
}

std::vector<int> InputMap::PadsHolding() const {
    std::set<int> pads;
    for (const auto& [source, keys] : heldBy)
        if (!IsKeyboard(source))
            pads.insert(PadOf(source));
    return {pads.begin(), pads.end()};
}

InputMap::Changes InputMap::ButtonDown(int pad, int button) {
    Changes changes;
    const auto found = buttons.find(button);
    if (found != buttons.end())
        Press(PadSource(KindButton, pad, button), found->second, changes);
    return changes;
}

InputMap::Changes InputMap::ButtonUp(int pad, int button) {
    Changes changes;
    Release(PadSource(KindButton, pad, button), changes);
    return changes;
}

// Acts only on a change, so a stream of stick events gives one press. Multiplying the control by 4
// keeps hat and stick apart as sources: with both pushed left, the key is released only once both
// have let go.
void InputMap::Direct(int pad, int control, Direction direction, bool on, Changes& changes) {
    const Source source = PadSource(KindDirection, pad, control * 4 + static_cast<int>(direction));
    const bool wasOn = heldBy.count(source) != 0;
    if (on == wasOn)
        return;
    if (!on) {
        Release(source, changes);
        return;
    }
    const auto found = directions.find(direction);
    if (found != directions.end() && found->second >= 0)
        Press(source, {found->second}, changes);
}

// `value` carries the hat's whole state. From 0x03 (up and right) to 0x02, up is released and
// right stays held without a second press.
InputMap::Changes InputMap::HatMoved(int pad, int hat, int value) {
    Changes changes;
    if (hat != 0)
        return changes;
    // Releases first, so that a hat rolled from left to right never holds both for a moment.
    const std::pair<Direction, int> bits[] = {
        {Direction::Left, HatLeft}, {Direction::Right, HatRight}, {Direction::Up, HatUp}, {Direction::Down, HatDown}};
    for (const auto& [direction, bit] : bits)
        if ((value & bit) == 0)
            Direct(pad, HatControl, direction, false, changes);
    for (const auto& [direction, bit] : bits)
        if ((value & bit) != 0)
            Direct(pad, HatControl, direction, true, changes);
    return changes;
}

InputMap::Changes InputMap::AxisMoved(int pad, int axis, int value) {
    Changes changes;
    if (axis != 0 && axis != 1)
        return changes;
    const Direction less = axis == 0 ? Direction::Left : Direction::Up;
    const Direction more = axis == 0 ? Direction::Right : Direction::Down;
    // A value exactly at the dead zone's edge counts as centred.
    const bool lessOn = value < -StickDeadZone;
    const bool moreOn = value > StickDeadZone;
    // Releases first, as for the hat.
    if (!lessOn)
        Direct(pad, StickControl, less, false, changes);
    if (!moreOn)
        Direct(pad, StickControl, more, false, changes);
    // A side that is off was already released above, so its call here returns at once.
    Direct(pad, StickControl, less, lessOn, changes);
    Direct(pad, StickControl, more, moreOn, changes);
    return changes;
}
