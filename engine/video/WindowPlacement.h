// Moves the program's window on the desktop (to its top-left corner at start): the one piece of window-system code.
#pragma once

// Works on Windows and X11; on other systems, or when the window system cannot be reached
// (for instance SDL's dummy video driver), it does nothing. The window's size is never changed.
class WindowPlacement {
public:
    static void MoveToTopLeft();
    // Where the window (its window manager's frame, if any) is on the desktop. False, leaving
    // x and y as they are, when that cannot be known.
    static bool GetPosition(int& x, int& y);
    // Moves the window (its frame) to that place on the desktop.
    static void MoveTo(int x, int y);
};
