// The names of keys the player may write in the settings file ("left", "space", "keypad 4", "f5"...).
#pragma once

#include <string>
#include <vector>

class KeyNames {
public:
    // The key symbol of a name, in any case, "key N" included for a key N without a name (as
    // Of writes it); -1 for a name no key has.
    static int Find(const std::string& name);
    // The name of a key symbol, or "key N" for a key without one: Find reads back every name
    // Of gives.
    static std::string Of(int key);
    // Every name, each once.
    static std::vector<std::string> All();
    // The key as the player knows it, for a message: its name, or for a key without one the
    // keyboard's word for it ("caps lock"), else "key N".
    static std::string Describe(int key);
};
