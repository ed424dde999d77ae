// How long a key waits before the game acts on it, in a real window with the real main loop.
#pragma once

namespace bench {

// Pushes keys at random moments from a second thread for `seconds`, in turn in the menu, the
// table, play and pause (h, m, Enter, p, p, m ...), and prints the time from each push to the
// change of state it causes. Returns 0, or 1 when the window cannot be opened.
int RunKeyLatency(double seconds);

}  // namespace bench
