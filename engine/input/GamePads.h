// The pads SDL sees: opened at start and named once, closed at the end; and the numbers of their buttons.
#pragma once

#include <SDL.h>

#include <utility>
#include <vector>

class GamePads {
public:
    // The buttons of a pad shaped like most (two shoulders, a face diamond A B X Y, Back and Start).
    enum class Button { A, B, X, Y, LeftShoulder, RightShoulder, Back, Start, Guide, PadLeft, PadRight };
    // How the library numbers them. The Linux gamepad driver's order, which classic SDL 1.2 and
    // sdl12-compat by default keep: A 0, B 1, X 2, Y 3, LB 4, RB 5, Back 6, Start 7, Guide 8.
    // sdl12-compat run with SDL12COMPAT_USE_GAME_CONTROLLERS on: SDL's game controller order,
    // A 0, B 1, X 2, Y 3, Back 4, Guide 5, Start 6, sticks 7 and 8, LB 9, RB 10, the D-pad's
    // up, down, left, right 11 to 14. A browser's pads (the Gamepad API's standard layout): A 0,
    // B 1, X 2, Y 3, LB 4, RB 5, Back 8, Start 9, the D-pad's up, down, left, right 12 to 15,
    // Guide 16.
    enum class Order { LinuxDriver, GameController, BrowserStandard };

    GamePads() = default;
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // The order of the library this program runs with: GameController when it is sdl12-compat
    // (a linked version of 1.2.50 or later) and SDL12COMPAT_USE_GAME_CONTROLLERS is set to a
    // number other than 0, as sdl12-compat reads it; else LinuxDriver. On a web page,
    // BrowserStandard.
    static Order DetectOrder();
    static Order OrderFor(int major, int minor, int patch, const char* variable);
    // The button's number in `order`, or -1 when that order has no such button.
    static int ButtonNumber(Button button, Order order);

    // Starts SDL's joystick support, opens every pad it sees and prints each one's name on
    // standard output once, with its axes, buttons and hats; pad events are then delivered.
    // A pad that cannot be opened, or joystick support that cannot start, is skipped with one
    // line on standard error. Returns the number of pads opened.
    int Open();
    // Closes the pads opened; SDL's joystick support stays up for events pushed by others.
    void Close();
    int Count() const { return static_cast<int>(pads.size()); }

    // Whether pad `index` still answers. SDL 1.2 tells no one of a pad unplugged: its events just
    // stop, and the controls held then stay held. A pad stops answering when SDL says it is no
    // longer opened, or when the device it is read from hangs up (the kernel hangs up the device
    // of an unplugged pad). A pad whose device is not known (events pushed by others, a system
    // where the device cannot be found) is taken to answer. Never blocks.
    bool Answers(int index) const;
    // The device pad `index` is read from: a descriptor open for reading, not owned, watched by
    // Answers until Close. Open finds SDL's own for each pad it opens, where it can (Linux); a
    // test may give a stand-in (a pipe's read end, hung up by closing its other end).
    void WatchDevice(int index, int descriptor);

private:
    // The descriptors of character devices this process has open now (Linux; none elsewhere).
    static std::vector<int> OpenDevices();

    std::vector<SDL_Joystick*> pads;  // owned: closed by Close
    std::vector<int> opened;          // SDL's index of each pad in `pads`
    std::vector<std::pair<int, int>> devices;  // (pad index, descriptor) watched by Answers
};
