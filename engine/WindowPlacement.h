// Moves the program's window to the desktop's top-left corner: the one piece of window-system code.
#pragma once

// Works on Windows and X11; on other systems, or when the window system cannot be reached
// (for instance SDL's dummy video driver), it does nothing. The window's size is never changed.
class WindowPlacement {
public:
    static void MoveToTopLeft();
};
