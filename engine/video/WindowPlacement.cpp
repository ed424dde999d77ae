// Window placement for Windows (SetWindowPos) and X11 (move and raise the window manager's frame).
//
// Depends on SDL_GetWMInfo; on X11 also on Xlib, used under SDL's display lock.
#include "engine/video/WindowPlacement.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(_WIN32)
#include <windows.h>
#endif

void WindowPlacement::MoveToTopLeft() {
    MoveTo(0, 0);
}

bool WindowPlacement::GetPosition(int& x, int& y) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct it is given, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0)
        return false;
#if defined(_WIN32)
    RECT rect;
    if (!GetWindowRect(info.window, &rect))
        return false;
    x = rect.left;
    y = rect.top;
    return true;
#elif defined(TRUNDLE_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return false;
    info.info.x11.lock_func();
    Display* display = info.info.x11.display;
    // A window manager may put the window inside a frame of its own, and X11 gives a window's
    // position relative to its parent. The frame is therefore the one to ask; without one, the
    // window itself serves.
    const Window frame = info.info.x11.wmwindow != 0 ? info.info.x11.wmwindow : info.info.x11.window;
    XWindowAttributes attributes{};
    // The outcome is kept rather than returned here, so that the display lock is released on
    // failure too.
    const bool known = XGetWindowAttributes(display, frame, &attributes) != 0;
    info.info.x11.unlock_func();
    if (known) {
        x = attributes.x;
        y = attributes.y;
    }
    return known;
#else
    (void)info;
    (void)x;
    (void)y;
    return false;
#endif
}

void WindowPlacement::MoveTo(int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0)
        return;
#if defined(_WIN32)
    // SWP_NOSIZE makes Windows ignore the two zeros given as width and height.
    SetWindowPos(info.window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
#elif defined(TRUNDLE_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return;
    info.info.x11.lock_func();
    Display* display = info.info.x11.display;
    const Window frame = info.info.x11.wmwindow != 0 ? info.info.x11.wmwindow : info.info.x11.window;
    XMoveWindow(display, frame, x, y);
    XRaiseWindow(display, frame);
    // Waits until the server has handled both requests; False leaves the queued events in place
    // for SDL to read.
    XSync(display, False);
    info.info.x11.unlock_func();
#else
    (void)info;
    (void)x;
    (void)y;
#endif
}
