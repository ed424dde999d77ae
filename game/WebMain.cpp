// The program's entry on a web page: the command line from the page's address, then the game
// driven by the browser's frame callback (or the replay it names, played to its end at once).
#include "engine/files/DataFolder.h"
#include "engine/platform/web/WebMainLoop.h"
#include "game/GameCommandLine.h"
#include "game/GameFiles.h"
#include "game/GameSettings.h"
#include "game/MyProjectMain.h"
#include "game/ReplayCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page's files: the data folder is installed as share/trundlebeak beside the program's
// folder, and the player's home (kept in the browser's storage) holds the scores and settings.
constexpr const char* ProgramFolder = "/trundlebeak/bin";
constexpr const char* PageHome = "/home/web_user";

std::unique_ptr<MyProjectMain> game;  // the game while the page runs it

DataFolder::Surroundings PageSurroundings() {
    DataFolder::Surroundings surroundings;
    surroundings.environment = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    surroundings.programFolder = ProgramFolder;
    surroundings.accountHome = PageHome;
    return surroundings;
}

}  // namespace

int main(int argc, char* argv[]) {
    mkdir(ProgramFolder, 0755);
    // Relative names on the page's command line (a replay among the page's files) start here.
    if (chdir("/trundlebeak") != 0)
        std::cerr << "the page's files are missing: the game runs without them\n";
    // Nothing may wait on the page: a replay is always played without a window, to its end at once.
    std::vector<const char*> words(argv, argv + argc);
    bool replay = false;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        replay = replay || std::strncmp(argv[i], "--replay", 8) == 0;
        headless = headless || std::strcmp(argv[i], "--headless") == 0;
    }
    if (replay && !headless)
        words.push_back("--headless");

    GameCommandLine commandLine;
    if (!commandLine.Read(static_cast<int>(words.size()), words.data(), PageSurroundings(), std::cout, std::cerr))
        return commandLine.GetExitStatus();
    if (!commandLine.GetReplayFile().empty())
        return ReplayCommand::Run(commandLine, std::cout, std::cerr);

    game = std::make_unique<MyProjectMain>();
    game->SetDataFolder(commandLine.GetDataFolder());
    // The page's canvas is the frame's size; full screen enlarges it on the browser's screen.
    game->AssumeDesktopSize(450, 640);
    game->Choices().UseSettings(GameSettings::Make());
    if (commandLine.GetWindow())
        game->SetDisplay(1, false);  // for this run only
    else if (commandLine.GetFullScreen())
        game->Choices().ChooseDisplay(1, true);
    if (commandLine.GetMute())
        game->Choices().SetMuted(true);
    const int started = game->Start("El Trundlebeak", 450, 640, nullptr, 16);
    if (started != 0)
        return started;
    game->OpenSound();
    WebMainLoop::Start(*game, [] {
        game->Shutdown();
        game.reset();
    });
    return 0;
}
