// The program's entry: opens the game's window, runs the game until it quits and shuts down.
#include "game/MyProjectMain.h"

int main(int /*argc*/, char* /*argv*/[]) {
    int result = 0;
    {
        MyProjectMain game;
        // Without a window, surfaces and key table there is nothing to run; Start has said why.
        const int started = game.Start("El Trundlebeak", 450, 640, nullptr, 16);
        if (started != 0)
            return started;
        result = game.Run();
        game.Shutdown();
    }  // the game is destroyed here: its objects are freed and its fonts closed
    return result;
}
