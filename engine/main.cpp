// The program's entry: opens the game's window, runs the main loop and shuts down.
#include "engine/BaseEngine.h"

#include <cstdio>

int main(int /*argc*/, char* /*argv*/[]) {
    BaseEngine engine(6);
    char caption[1024];
    std::snprintf(caption, sizeof caption, "%s", "El Trundlebeak");
    const int started = engine.Start(caption, 450, 640, nullptr, 16);
    if (started != 0)
        return started;
    const int result = engine.Run();
    engine.Shutdown();
    return result;
}
