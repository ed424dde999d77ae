// Runs the engine without a window or sound device: SDL's dummy video and audio drivers.
#pragma once

class HeadlessDrivers {
public:
    // Sets SDL_VIDEODRIVER and SDL_AUDIODRIVER to "dummy" for this process, whatever they were.
    // Call it before the engine starts: SDL reads them when it starts.
    static void Select();
};
