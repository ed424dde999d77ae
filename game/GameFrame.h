// The game's frame: its title and size in the game's own pixels, written once for every program.
#pragma once

class BaseEngine;

// Everything of the game is placed in this frame (positions, boxes, replays, files); the window,
// full screen or a page only show it larger.
class GameFrame {
public:
    static constexpr const char* Title = "El Trundlebeak";
    static constexpr int Width = 450;
    static constexpr int Height = 640;

    // Opens `engine`'s window on the frame (BaseEngine::Start): 0, or what Start returned after
    // saying why it could not. The game draws every text in fonts of its own, so the engine's
    // default font is not opened.
    static int Open(BaseEngine& engine);
};
