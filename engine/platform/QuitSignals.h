// The signals that end the game (SIGTERM, SIGINT, SIGHUP): a quit request at any moment, and a second one ends it at once.
#pragma once

// The first of these signals is a quit request, whenever it comes: the main loop ends on its
// next pass, or before its first when the request came during the start (which, reading every
// file without blocking, never waits for anything it could wait on forever; a call that blocks
// anyway is interrupted, as the handler does not restart it), so the game ends as when its window
// is closed. A second signal before the game has ended ends the process at once, as the signal
// would with no handler. Installed before SDL starts, these handlers are the ones SDL keeps (it
// installs its own only where a signal still has the default action).
class QuitSignals {
public:
    // Takes over SIGTERM, SIGINT and SIGHUP for this process. Called once at the program's start.
    static void Install();
    // A quit request came.
    static bool QuitRequested();
};
