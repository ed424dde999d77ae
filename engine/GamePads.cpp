// Opening and closing the pads SDL sees, and the button orders of the two ways SDL 1.2 numbers them.
#include "engine/GamePads.h"

#include <cstdio>
#include <cstdlib>

// Opens the joysticks SDL reports, keeps their handles until Close, and translates named buttons
// into the numbers SDL gives them. OrderFor picks a numbering from the SDL version and a setting,
// and ButtonNumber looks a button up in it.
GamePads::~GamePads() {
    Close();
}

// GameController needs both a version of at least 1.2.50 and a variable that atoi reads as
// non-zero. So 1.2.60 with "1" qualifies, but 1.2.15 with "1", or 1.2.60 with "0", "yes" or null,
// gives LinuxDriver.
GamePads::Order GamePads::OrderFor(int major, int minor, int patch, const char* variable) {
    const bool compat = major > 1 || (major == 1 && (minor > 2 || (minor == 2 && patch >= 50)));
    const bool asked = variable != nullptr && std::atoi(variable) != 0;
    return compat && asked ? Order::GameController : Order::LinuxDriver;
}


// Returns -1 for a button that has no number in the given order, so callers must not use the
// result as an index unchecked.
int GamePads::ButtonNumber(Button button, Order order) {
    if (order == Order::BrowserStandard) {
        switch (button) {
        case Button::A: return 0;
        case Button::B: return 1;
        case Button::X: return 2;
        case Button::Y: return 3;
        case Button::LeftShoulder: return 4;
        case Button::RightShoulder: return 5;
        case Button::Back: return 8;
        case Button::Start: return 9;
        case Button::PadLeft: return 14;
        case Button::PadRight: return 15;
        case Button::Guide: return 16;
        }
        return -1;
    }
    if (order == Order::GameController) {
        switch (button) {
        case Button::A: return 0;
        case Button::B: return 1;
        case Button::X: return 2;
        case Button::Y: return 3;
        case Button::Back: return 4;
        case Button::Guide: return 5;
        case Button::Start: return 6;
        case Button::LeftShoulder: return 9;
        case Button::RightShoulder: return 10;
        case Button::PadLeft: return 13;
        case Button::PadRight: return 14;
        }
        return -1;
    }
    switch (button) {
    case Button::A: return 0;
    case Button::B: return 1;
    case Button::X: return 2;
    case Button::Y: return 3;
    case Button::LeftShoulder: return 4;
    case Button::RightShoulder: return 5;
    case Button::Back: return 6;
    case Button::Start: return 7;
    case Button::Guide: return 8;
    case Button::PadLeft:  // the driver reports the D-pad as hat 0
    case Button::PadRight:
        return -1;
    }
    return -1;
}

int GamePads::Open() {
    // Dropping the old handles first keeps a repeated Open from listing a pad twice.
    Close();
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 && SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Pads not used: %s\n", SDL_GetError());
        return 0;
    }
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const char* name = SDL_JoystickName(index);
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        if (pad == nullptr) {
            std::fprintf(stderr, "Pad %d (%s) cannot be opened: %s\n", index, name != nullptr ? name : "no name",
                         SDL_GetError());
            // One failing pad does not stop the others. After a gap, a position in pads no longer
            // equals SDL's device index.
            continue;
        }
        pads.push_back(pad);
        std::printf("Pad %d: %s (%d axes, %d buttons, %d hats)\n", index, name != nullptr ? name : "no name",
                    SDL_JoystickNumAxes(pad), SDL_JoystickNumButtons(pad), SDL_JoystickNumHats(pad));
    }
    std::fflush(stdout);
    // Has SDL deliver joystick input as events, so the pads need no polling by hand.
    SDL_JoystickEventState(SDL_ENABLE);
    return Count();
}

void GamePads::Close() {
    // SDL_Quit closes what is still open itself; after it the handles are gone.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
        for (SDL_Joystick* pad : pads)
            SDL_JoystickClose(pad);
    // Emptied even when SDL has already shut the joysticks down, so stale handles are not closed
    // by a later call.
    pads.clear();
}
