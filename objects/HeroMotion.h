// What the hero is doing; shared by the hero and the play logic.
#pragma once

enum class HeroMotion : int {
    Dead = -1,
    Standing = 0,
    Falling = 1,
    Rising = 2,
};
