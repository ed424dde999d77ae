// The names of keys in the settings file: every name to its key and back, the names the players write, unknown names refused, and every key written as a name that reads back.
#include "engine/input/GameKeys.h"
#include "engine/input/KeyNames.h"

#include <SDL_keysym.h>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

TEST(KeyNames, EveryNameFindsItsKeyAndBackInAnyCase) {
    const std::vector<std::string> names = KeyNames::All();
    EXPECT_GT(names.size(), 100u);
    for (const std::string& name : names) {
        const int key = KeyNames::Find(name);
        ASSERT_GE(key, 0) << name;
        EXPECT_EQ(KeyNames::Of(key), name);
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(KeyNames::Find(upper), key) << upper;
    }
    EXPECT_EQ(KeyNames::Find("left"), Key::Left);
    EXPECT_EQ(KeyNames::Find("space"), Key::Space);
    EXPECT_EQ(KeyNames::Find("p"), Key::P);
    EXPECT_EQ(KeyNames::Find(""), -1);
    EXPECT_EQ(KeyNames::Of(100000), "key 100000");
}

// The names the settings file's documentation offers, as a player writes them, and the keys
// they stand for.
TEST(KeyNames, TheNamesAPlayerWritesAreTheKeysTheySay) {
    const struct {
        const char* name;
        int key;
    } cases[] = {
        {"left", SDLK_LEFT},         {"right", SDLK_RIGHT},         {"up", SDLK_UP},
        {"down", SDLK_DOWN},         {"space", SDLK_SPACE},         {"return", SDLK_RETURN},
        {"escape", SDLK_ESCAPE},     {"backspace", SDLK_BACKSPACE}, {"tab", SDLK_TAB},
        {"a", SDLK_a},               {"z", SDLK_z},                 {"0", SDLK_0},
        {"9", SDLK_9},               {"keypad 0", SDLK_KP0},        {"keypad 4", SDLK_KP4},
        {"keypad 9", SDLK_KP9},      {"keypad enter", SDLK_KP_ENTER}, {"keypad .", SDLK_KP_PERIOD},
        {"keypad +", SDLK_KP_PLUS},  {"f1", SDLK_F1},               {"f5", SDLK_F5},
        {"f12", SDLK_F12},           {"f15", SDLK_F15},             {"left ctrl", SDLK_LCTRL},
        {"right ctrl", SDLK_RCTRL},  {"left shift", SDLK_LSHIFT},   {"right alt", SDLK_RALT},
        {"page up", SDLK_PAGEUP},    {"page down", SDLK_PAGEDOWN},  {"home", SDLK_HOME},
        {"end", SDLK_END},           {"insert", SDLK_INSERT},       {"delete", SDLK_DELETE},
        {"'", SDLK_QUOTE},           {"\\", SDLK_BACKSLASH},        {"`", SDLK_BACKQUOTE},
        {"Keypad 4", SDLK_KP4},      {"LEFT CTRL", SDLK_LCTRL},     {"F5", SDLK_F5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyNames::Find(c.name), c.key) << c.name;
}

// One name a key and one key a name: a key never has two names, and no name is listed twice.
TEST(KeyNames, EachKeyHasOneNameAndEachNameOneKey) {
    const std::vector<std::string> names = KeyNames::All();
    std::set<std::string> distinctNames(names.begin(), names.end());
    EXPECT_EQ(distinctNames.size(), names.size());
    std::set<int> keys;
    for (const std::string& name : names)
        keys.insert(KeyNames::Find(name));
    EXPECT_EQ(keys.size(), names.size()) << "two names give the same key";
    for (const std::string& name : names) {
        for (const char c : name)
            EXPECT_EQ(c, std::tolower(static_cast<unsigned char>(c))) << "names are written in lower case: " << name;
        EXPECT_EQ(name.front() == ' ' || name.back() == ' ', false) << "'" << name << "'";
    }
}

// What is not a name is refused, however close it comes to one: a settings line with it is
// then refused naming it, and the action keeps its key.
TEST(KeyNames, WhatIsNotANameIsRefused) {
    const char* const refused[] = {
        "",       " ",        "left ",     " left",      "le ft",     "lef",      "leftt",    "keypad",
        "keypad 10", "keypad  4", "keypad4", "f0",        "f16",       "enter",    "ctrl",     "shift",
        "spacebar", "esc",     "key",       "key ",       "key -1",    "key 2x",   "key  300", "key 0x12c",
        "\xc3\xa4", "left\n",  "\tleft",
    };
    for (const char* name : refused)
        EXPECT_EQ(KeyNames::Find(name), -1) << "'" << name << "'";
}

// Whatever key the player presses in the options is written to the settings file by its name,
// and that name reads back as the very key: a key without a name of its own (Caps Lock, a
// letter of another alphabet) is written "key N", and read so too.
TEST(KeyNames, EveryKeyWrittenByItsNameReadsBackAsThatKey) {
    for (int key = 1; key < SDLK_LAST; ++key) {
        const std::string name = KeyNames::Of(key);
        EXPECT_EQ(KeyNames::Find(name), key) << "'" << name << "'";
    }
    EXPECT_EQ(KeyNames::Of(SDLK_CAPSLOCK), "key " + std::to_string(SDLK_CAPSLOCK));
    EXPECT_EQ(KeyNames::Find("KEY " + std::to_string(SDLK_WORLD_68)), SDLK_WORLD_68);
    // A named key keeps its one name: its number is not a second one.
    EXPECT_EQ(KeyNames::Find("key " + std::to_string(SDLK_LEFT)), -1);
}
