// The game scenes: a play step, new games warm and cold, each state's objects, the score file, start-up.
#pragma once

#include "bench/Scene.h"

namespace bench {

void AddGameScenes(std::vector<SceneMaker>& scenes);

}  // namespace bench
