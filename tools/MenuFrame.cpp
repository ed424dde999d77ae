// Menu frame: the desktop's first frame of the menu, for the web page's test to compare its own with.
//
// Usage: trundle_menuframe OUT.ppm [KEYS]
// On SDL's dummy drivers, in a temporary working folder holding a copy of the game's data (no
// scores, no settings), the game starts and runs one pass of its loop at tick 0, as the page's
// first frame does; each letter of KEYS is then pressed and let go, a pass for each (o: the
// options screen). The screen is written to OUT.ppm (binary PPM, 8 bits a channel) and its
// frame checksum printed on standard output.
#include "engine/video/FrameChecksum.h"
#include "game/GameFrame.h"
#include "game/MyProjectMain.h"
#include "tests/support/WorkFolder.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: trundle_menuframe OUT.ppm [KEYS]\n");
        return 2;
    }
    const std::string out = argv[1];
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WorkFolder folder;
    folder.CopyAllAssets();
    MyProjectMain game;
    game.UsePads(false);
    game.SetTickSource([] { return 0; });
    if (GameFrame::Open(game) != 0)
        return 3;
    game.RunPass();
    for (const char* key = argc == 3 ? argv[2] : ""; *key != '\0'; ++key) {
        for (const Uint8 type : {Uint8{SDL_KEYDOWN}, Uint8{SDL_KEYUP}}) {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = static_cast<SDLKey>(*key);
            SDL_PushEvent(&event);
            game.RunPass();
        }
    }
    const SDL_Surface* screen = game.screen;
    std::string bytes = "P6\n" + std::to_string(game.screenWidth) + " " + std::to_string(game.screenHeight) + "\n255\n";
    for (int y = 0; y < game.screenHeight; ++y)
        for (int x = 0; x < game.screenWidth; ++x) {
            const auto pixel = static_cast<const Uint32*>(screen->pixels)[y * screen->pitch / 4 + x];
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, screen->format, &r, &g, &b);
            bytes += static_cast<char>(r);
            bytes += static_cast<char>(g);
            bytes += static_cast<char>(b);
        }
    std::ofstream file(out, std::ios::binary);
    file << bytes;
    char text[17] = "";
    std::printf("frame %s\n", FrameChecksum::Format(FrameChecksum::Of(game), text));
    game.Shutdown();
    return file.flush() ? 0 : 1;
}
