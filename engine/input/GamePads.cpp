// Opening and closing the pads SDL sees, and the button orders of the two ways SDL 1.2 numbers them.
#include "engine/input/GamePads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#define TRUNDLE_WATCH_DEVICES 1
#endif

GamePads::~GamePads() {
    Close();
}

GamePads::Order GamePads::OrderFor(int major, int minor, int patch, const char* variable) {
    const bool compat = major > 1 || (major == 1 && (minor > 2 || (minor == 2 && patch >= 50)));
    const bool asked = variable != nullptr && std::atoi(variable) != 0;
    return compat && asked ? Order::GameController : Order::LinuxDriver;
}


int GamePads::ButtonNumber(Button button, Order order) {
    // Each order's number for every button, in the order Button lists them: A, B, X, Y, the left
    // and right shoulders, Back, Start, Guide, the D-pad's left and right; -1 where the order has
    // no button for it (the Linux driver reports the D-pad as hat 0).
    static constexpr int ButtonCount = static_cast<int>(Button::PadRight) + 1;
    static constexpr int linuxDriver[ButtonCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, -1};
    static constexpr int gameController[ButtonCount] = {0, 1, 2, 3, 9, 10, 4, 6, 5, 13, 14};
    static constexpr int browserStandard[ButtonCount] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 14, 15};
    const int* numbers = order == Order::GameController    ? gameController
                         : order == Order::BrowserStandard ? browserStandard
                                                           : linuxDriver;
    const int index = static_cast<int>(button);
    return index >= 0 && index < ButtonCount ? numbers[index] : -1;
}

int GamePads::Open() {
    Close();
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 && SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Pads not used: %s\n", SDL_GetError());
        return 0;
    }
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const char* name = SDL_JoystickName(index);
        const std::vector<int> before = OpenDevices();
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        if (pad == nullptr) {
            std::fprintf(stderr, "Pad %d (%s) cannot be opened: %s\n", index, name != nullptr ? name : "no name",
                         SDL_GetError());
            continue;
        }
        pads.push_back(pad);
        opened.push_back(index);
        // The device SDL opened for the pad: the one character device open now that was not before.
        for (const int descriptor : OpenDevices())
            if (std::find(before.begin(), before.end(), descriptor) == before.end()) {
                WatchDevice(index, descriptor);
                break;
            }
        std::printf("Pad %d: %s (%d axes, %d buttons, %d hats)\n", index, name != nullptr ? name : "no name",
                    SDL_JoystickNumAxes(pad), SDL_JoystickNumButtons(pad), SDL_JoystickNumHats(pad));
    }
    std::fflush(stdout);
    SDL_JoystickEventState(SDL_ENABLE);
    return Count();
}

void GamePads::Close() {
    // SDL_Quit closes what is still open itself; after it the handles are gone.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
        for (SDL_Joystick* pad : pads)
            SDL_JoystickClose(pad);
    pads.clear();
    opened.clear();
    devices.clear();
}

void GamePads::WatchDevice(int index, int descriptor) {
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [index](const std::pair<int, int>& device) { return device.first == index; }),
                  devices.end());
    if (descriptor >= 0)
        devices.emplace_back(index, descriptor);
}

bool GamePads::Answers(int index) const {
    if (std::find(opened.begin(), opened.end(), index) != opened.end() && SDL_WasInit(SDL_INIT_JOYSTICK) != 0 &&
        SDL_JoystickOpened(index) == 0)
        return false;
#ifdef TRUNDLE_WATCH_DEVICES
    for (const auto& [pad, descriptor] : devices) {
        if (pad != index)
            continue;
        pollfd device{descriptor, POLLIN, 0};
        if (poll(&device, 1, 0) > 0 && (device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            return false;
    }
#endif
    return true;
}

std::vector<int> GamePads::OpenDevices() {
    std::vector<int> found;
#ifdef TRUNDLE_WATCH_DEVICES
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return found;
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        struct stat about {};
        if (end == entry->d_name || *end != '\0' || descriptor == own)
            continue;
        if (fstat(static_cast<int>(descriptor), &about) == 0 && S_ISCHR(about.st_mode))
            found.push_back(static_cast<int>(descriptor));
    }
    closedir(folder);
#endif
    return found;
}
