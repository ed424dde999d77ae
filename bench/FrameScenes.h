// The frame scenes: memcpy of a window, the raw SDL floor and the game's whole-window play pass.
#pragma once

#include "bench/Scene.h"

namespace bench {

void AddFrameScenes(std::vector<SceneMaker>& scenes);

}  // namespace bench
