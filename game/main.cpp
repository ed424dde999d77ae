// The program's entry: opens the game's window, runs the game until it quits and shuts down.
#include "game/MyProjectMain.h"

#include <cstring>
#include <memory>

int main(int argc, char* argv[]) {
    // --mute starts without sound for this run only; the settings file keeps the player's choice.
    bool mute = false;
    for (int i = 1; i < argc; ++i)
        mute = mute || std::strcmp(argv[i], "--mute") == 0;

    int result = 0;
    {
        MyProjectMain game;
        // Without a window, surfaces and key table there is nothing to run; Start has said why.
        const int started = game.Start("El Trundlebeak", 450, 640, nullptr, 16);
        if (started != 0)
            return started;
        game.UseSettings(std::make_unique<Settings>(Settings::DefaultPath()));
        if (mute)
            game.SetMuted(true);
        game.OpenSound();
        result = game.Run();
        game.Shutdown();
    }  // the game is destroyed here: its sound closed, its objects freed and its fonts closed
    return result;
}
