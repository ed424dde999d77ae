// A bare engine with the game's data folder, for tests and fuzzers of the parts the game is made of.
#pragma once

#include "engine/BaseEngine.h"
#include "game/GameFiles.h"

// No game runs on it, but its files are named as the game names them: assets/ below the working
// folder, the game's font, score file and replays folder in it.
class BareGameEngine : public BaseEngine {
public:
    explicit BareGameEngine(int objectSlots = 6) : BaseEngine(objectSlots) {
        SetDataFolder(GameFiles::WorkingFolder());
    }
};
