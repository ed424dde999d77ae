// The names of keys the player may write in the settings file, and back.
#include "engine/input/KeyNames.h"

#include <SDL_keyboard.h>
#include <SDL_keysym.h>

#include <cctype>
#include <iterator>

namespace {

// Translates between SDL key symbols and the words a player can write, by scanning one constant
// table from the top: Find goes from word to key, Of from key to word. A key outside the table
// goes by a numbered fallback that Of writes and Find accepts only after asking Of for the same
// key again, so the two must change together. Describe starts from Of and turns to SDL only when
// the fallback came out.
struct Named {
    // Compared with input already lowered, so an entry with a capital letter would never be found.
    const char* name;
    int key;
};

// Lower case; one name a key.
const Named Names[] = {
    {"backspace", SDLK_BACKSPACE},
    {"tab", SDLK_TAB},
    {"return", SDLK_RETURN},
    {"pause", SDLK_PAUSE},
    {"escape", SDLK_ESCAPE},
    {"space", SDLK_SPACE},
    {"'", SDLK_QUOTE},
    {",", SDLK_COMMA},
    {"-", SDLK_MINUS},
    {".", SDLK_PERIOD},
    {"/", SDLK_SLASH},
    {";", SDLK_SEMICOLON},
    {"=", SDLK_EQUALS},
    {"[", SDLK_LEFTBRACKET},
    {"\\", SDLK_BACKSLASH},
    {"]", SDLK_RIGHTBRACKET},
    {"`", SDLK_BACKQUOTE},
    {"0", SDLK_0},
    {"1", SDLK_1},
    {"2", SDLK_2},
    {"3", SDLK_3},
    {"4", SDLK_4},
    {"5", SDLK_5},
    {"6", SDLK_6},
    {"7", SDLK_7},
    {"8", SDLK_8},
    {"9", SDLK_9},
    {"a", SDLK_a},
    {"b", SDLK_b},
    {"c", SDLK_c},
    {"d", SDLK_d},
    {"e", SDLK_e},
    {"f", SDLK_f},
    {"g", SDLK_g},
    {"h", SDLK_h},
    {"i", SDLK_i},
    {"j", SDLK_j},
    {"k", SDLK_k},
    {"l", SDLK_l},
    {"m", SDLK_m},
    {"n", SDLK_n},
    {"o", SDLK_o},
    {"p", SDLK_p},
    {"q", SDLK_q},
    {"r", SDLK_r},
    {"s", SDLK_s},
    {"t", SDLK_t},
    {"u", SDLK_u},
    {"v", SDLK_v},
    {"w", SDLK_w},
    {"x", SDLK_x},
    {"y", SDLK_y},
    {"z", SDLK_z},
    {"delete", SDLK_DELETE},
    {"keypad 0", SDLK_KP0},
    {"keypad 1", SDLK_KP1},
    {"keypad 2", SDLK_KP2},
    {"keypad 3", SDLK_KP3},
    {"keypad 4", SDLK_KP4},
    {"keypad 5", SDLK_KP5},
    {"keypad 6", SDLK_KP6},
    {"keypad 7", SDLK_KP7},
    {"keypad 8", SDLK_KP8},
    {"keypad 9", SDLK_KP9},
    {"keypad .", SDLK_KP_PERIOD},
    {"keypad /", SDLK_KP_DIVIDE},
    {"keypad *", SDLK_KP_MULTIPLY},
    {"keypad -", SDLK_KP_MINUS},
    {"keypad +", SDLK_KP_PLUS},
    {"keypad enter", SDLK_KP_ENTER},
    {"keypad =", SDLK_KP_EQUALS},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"right", SDLK_RIGHT},
    {"left", SDLK_LEFT},
    {"insert", SDLK_INSERT},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"page up", SDLK_PAGEUP},
    {"page down", SDLK_PAGEDOWN},
    {"f1", SDLK_F1},
    {"f2", SDLK_F2},
    {"f3", SDLK_F3},
    {"f4", SDLK_F4},
    {"f5", SDLK_F5},
    {"f6", SDLK_F6},
    {"f7", SDLK_F7},
    {"f8", SDLK_F8},
    {"f9", SDLK_F9},
    {"f10", SDLK_F10},
    {"f11", SDLK_F11},
    {"f12", SDLK_F12},
    {"f13", SDLK_F13},
    {"f14", SDLK_F14},
    {"f15", SDLK_F15},
    {"right shift", SDLK_RSHIFT},
    {"left shift", SDLK_LSHIFT},
    {"right ctrl", SDLK_RCTRL},
    {"left ctrl", SDLK_LCTRL},
    {"right alt", SDLK_RALT},
    {"left alt", SDLK_LALT},
    {"left super", SDLK_LSUPER},
    {"right super", SDLK_RSUPER},
    {"menu", SDLK_MENU},
};

std::string Lower(const std::string& text) {
    std::string lower = text;
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a byte
    // above 127 can be.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

int KeyNames::Find(const std::string& name) {
    const std::string wanted = Lower(name);
    for (const Named& named : Names)
        if (wanted == named.name)
            return named.key;
    // A key without a name is written "key N" (Of): read back as key N, but only as Of writes
    // it, so that a named key keeps its one name.
    const std::string prefix = "key ";
    // A name shorter than the prefix compares as different without throwing, and substr runs only
    // once the prefix has matched. A bare "key " leaves no digits and is turned down below.
    const std::string digits = wanted.compare(0, prefix.size(), prefix) == 0 ? wanted.substr(prefix.size()) : "";
    // These checks keep stoi from throwing: it gets one to five digits, at most 99999, which fits
    // an int.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // "key 1000" passes, as Of(1000) writes the same text. "key 97" fails because Of gives "a",
    // and "key 007" fails because Of gives "key 7".
    const int key = std::stoi(digits);
    return key > 0 && Of(key) == wanted ? key : -1;
}

std::string KeyNames::Of(int key) {
    for (const Named& named : Names)
        if (named.key == key)
            return named.name;
    return "key " + std::to_string(key);
}

// Gives the names in table order, without the numbered fallbacks.
std::vector<std::string> KeyNames::All() {
    std::vector<std::string> all;
    for (const Named& named : Names)
        all.emplace_back(named.name);
    return all;
}

std::string KeyNames::Describe(int key) {
    const std::string name = Of(key);
    // A name differing from the fallback came from the table and is final. The range check must
    // come before the SDL call, which looks the symbol up in an array of SDLK_LAST names.
    if (name != "key " + std::to_string(key) || key < 0 || key >= SDLK_LAST)
        return name;
    const char* word = SDL_GetKeyName(static_cast<SDLKey>(key));
    const std::string known = word != nullptr ? word : "";
    // SDL answers "unknown key" for a symbol it has no word for, which would not tell the player
    // which key is meant, so the number is shown.
    return known.empty() || known == "unknown key" ? Of(key) : known;
}
