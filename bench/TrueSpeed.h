// The game's true speed: its real main loop with the real clock in a real window, step by step.
#pragma once

namespace bench {

// Plays for `seconds` in a window on the X display of DISPLAY (the dummy driver is refused),
// starting a new game whenever one is lost, and prints the time between steps. With `sound` the
// game's sound is open as the program opens it, on SDL_AUDIODRIVER (the dummy driver, which mixes
// in real time, when unset), in a window `scale` times as large or full screen. Returns 0, or 1
// when the window cannot be opened.
int RunTrueSpeed(double seconds, bool sound, double scale = 1.0, bool fullScreen = false);

}  // namespace bench
