// The signals that end the game (SIGTERM, SIGINT, SIGHUP): at once during the start, as a quit request once the main loop runs.
#pragma once

// Before the main loop runs (while the window, fonts, pictures and sounds are being opened) a
// signal that ends a program ends this one at once, as it would with no handler at all: nothing
// of the player's is being written then that a safe write would not keep whole. Once the loop
// runs, the same signal is a quit request the loop sees on its next pass, so that the game ends
// as it does when its window is closed. Installed before SDL starts, these handlers are the ones
// SDL keeps (it installs its own only where a signal still has the default action); they do not
// restart an interrupted call, so a blocking one gives way at once.
class QuitSignals {
public:
    // Takes over SIGTERM, SIGINT and SIGHUP for this process. Called once at the program's start.
    static void Install();
    // Whether a signal arriving now is a quit request (true, while the main loop runs) or ends
    // the process at once (false, the default).
    static void SetLoopRunning(bool running);
    // A quit request came since the loop began to run.
    static bool QuitRequested();
};
