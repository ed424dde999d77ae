// The page's main loop: the engine's passes at the pacer's times, from the browser's frame callback.
#include "engine/platform/web/WebMainLoop.h"

#include "engine/BaseEngine.h"
#include "engine/platform/web/WebScreen.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace {

BaseEngine* running = nullptr;
std::function<void()> whenOver;
StepPacer pacer;

// The page hears of the loop's start and end (WebPage.js).
EM_JS(void, trundle_game_started, (), {
    if (Module['onGameStarted']) Module['onGameStarted']();
});
EM_JS(void, trundle_game_ended, (int status), {
    if (Module['onGameEnded']) Module['onGameEnded'](status);
});

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* /*data*/) {
    if (event->hidden && running != nullptr)
        running->OnFocusLost();
    return EM_FALSE;
}

EM_BOOL OnPadConnected(int /*type*/, const EmscriptenGamepadEvent* /*event*/, void* /*data*/) {
    if (running != nullptr)
        running->ReopenPads();
    return EM_FALSE;
}

}  // namespace

void WebMainLoop::Start(BaseEngine& engine, std::function<void()> over) {
    running = &engine;
    whenOver = std::move(over);
    engine.SetTickSource([] { return pacer.Tick(); });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_gamepadconnected_callback(nullptr, EM_FALSE, OnPadConnected);
    // 0 frames per second: at the browser's display rate (requestAnimationFrame); no simulated
    // infinite loop, so the caller returns and its objects live on where it keeps them.
    emscripten_set_main_loop(Frame, 0, 0);
    trundle_game_started();
}

long WebMainLoop::Passes() {
    return pacer.GetPasses();
}

void WebMainLoop::Frame() {
    if (running == nullptr)
        return;
    const int due = pacer.PassesDue(emscripten_get_now());
    for (int i = 0; i < due; ++i) {
        const bool goesOn = running->RunPass();
        pacer.Passed();
        if (!goesOn) {
            WebScreen::ShowIfChanged();
            emscripten_cancel_main_loop();
            const int status = running->exitCode;
            running = nullptr;
            std::function<void()> over = std::move(whenOver);
            if (over)
                over();
            // The page says the game is over and offers it again.
            trundle_game_ended(status);
            return;
        }
    }
    WebScreen::ShowIfChanged();
}

extern "C" EMSCRIPTEN_KEEPALIVE double trundle_passes() {
    return static_cast<double>(WebMainLoop::Passes());
}
