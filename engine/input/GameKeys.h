// The keys the game uses, named once from SDL's key symbols; nothing else writes a key number.
#pragma once

#include <SDL_keysym.h>

namespace Key {

constexpr int Backspace = SDLK_BACKSPACE;
constexpr int Enter = SDLK_RETURN;
constexpr int Escape = SDLK_ESCAPE;
constexpr int F11 = SDLK_F11;
constexpr int Space = SDLK_SPACE;
constexpr int Left = SDLK_LEFT;
constexpr int Right = SDLK_RIGHT;
constexpr int Up = SDLK_UP;
constexpr int Down = SDLK_DOWN;
constexpr int Digit0 = SDLK_0;
constexpr int Digit9 = SDLK_9;
constexpr int A = SDLK_a;
constexpr int Z = SDLK_z;
constexpr int C = SDLK_c;
constexpr int H = SDLK_h;
constexpr int M = SDLK_m;
constexpr int O = SDLK_o;
constexpr int P = SDLK_p;
constexpr int Q = SDLK_q;
constexpr int S = SDLK_s;
// The keys SDL 1.2 reports as locks: one press gives the key-down, the next the key-up.
constexpr int CapsLock = SDLK_CAPSLOCK;
constexpr int NumLock = SDLK_NUMLOCK;
// The last symbol SDL names; the key table has a flag for every code from 0 up to it.
constexpr int Last = SDLK_LAST;

// The symbol of the key that types `c` (a digit or a lower-case letter), or -1 for any other.
constexpr int ForCharacter(char c) {
    if (c >= '0' && c <= '9')
        return Digit0 + (c - '0');
    if (c >= 'a' && c <= 'z')
        return A + (c - 'a');
    return -1;
}

// The character typed by a digit or letter key symbol, or '\0' for any other key.
constexpr char CharacterOf(int key) {
    if (key >= Digit0 && key <= Digit9)
        return static_cast<char>('0' + (key - Digit0));
    if (key >= A && key <= Z)
        return static_cast<char>('a' + (key - A));
    return '\0';
}

}  // namespace Key
