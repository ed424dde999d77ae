// The five states of the game.
#pragma once

enum class GameState : int {
    Menu = 0,
    Paused = 1,
    Playing = 2,
    GameOver = 3,
    HighScores = 4,
};
