// The game's handlers for the signals that end it.
#include "engine/platform/QuitSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t quitRequested = 0;

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnEndingSignal(int number) {
    if (quitRequested == 0) {
        quitRequested = 1;
        return;
    }
    // Asked twice: ended by the signal itself, as with no handler (its default action, raised
    // again; it arrives once this handler returns).
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(number, &plain, nullptr);
    raise(number);
}

}  // namespace

void QuitSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a call blocked when the signal comes gives way
    for (const int number : EndingSignals)
        sigaction(number, &action, nullptr);
}

bool QuitSignals::QuitRequested() {
    return quitRequested != 0;
}
