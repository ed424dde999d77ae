// The engine driven by the browser's frame callback: the page's main loop.
#pragma once

#include "engine/StepPacer.h"

#include <functional>

class BaseEngine;

// Nothing may wait on the page (there is no sleep without blocking the browser): instead of
// BaseEngine::Run, the browser calls back once per display frame, and each call runs the passes
// the pacer says are due, each with its own tick time, then shows the frame once. A hidden tab
// tells the game it lost the focus (the game pauses), and gets no calls until it is shown again.
// A pad the browser shows the page (after one of its buttons is pressed) is opened then. The
// page hears of the loop's start and end (Module.onGameStarted, Module.onGameEnded(exit status)).
class WebMainLoop {
public:
    // Takes over the engine (started, borrowed until `over` is called) and returns at once; the
    // browser then calls back until the engine's loop is over, when `over` is called once.
    static void Start(BaseEngine& engine, std::function<void()> over);
    // Loop passes run since the start, one per step (for the page's own measurements).
    static long Passes();

private:
    static void Frame();
};
