// Choosing SDL's dummy drivers through the environment SDL reads at start-up.
#include "engine/platform/HeadlessDrivers.h"

#include <cstdlib>

void HeadlessDrivers::Select() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
