// The window's place on the page: the page lays out its canvas itself, so there is nothing to move.
#include "engine/video/WindowPlacement.h"

void WindowPlacement::MoveToTopLeft() {}

bool WindowPlacement::GetPosition(int& /*x*/, int& /*y*/) {
    return false;
}

void WindowPlacement::MoveTo(int /*x*/, int /*y*/) {}
