// The game's frame, opened as the engine's window.
#include "game/GameFrame.h"

#include "engine/BaseEngine.h"

int GameFrame::Open(BaseEngine& engine) {
    // No default font: the size given with none is never used.
    return engine.Start(Title, Width, Height, nullptr, 16);
}
