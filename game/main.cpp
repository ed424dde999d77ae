// The program's entry: reads the command line, then runs the game in its window until it quits
// (or plays back the replay the command line names).
#include "engine/CommandLine.h"
#include "game/MyProjectMain.h"
#include "game/ReplayCommand.h"

#include <iostream>

int main(int argc, char* argv[]) {
    CommandLine commandLine;
    // --help, --version or a command line it cannot follow: it has printed why, and no window opens.
    if (!commandLine.Read(argc, argv, DataFolder::Surroundings::OfThisProcess(), std::cout, std::cerr))
        return commandLine.GetExitStatus();
    if (!commandLine.GetReplayFile().empty())
        return ReplayCommand::Run(commandLine, std::cout, std::cerr);
    int result = 0;
    {
        MyProjectMain game;
        game.SetDataFolder(commandLine.GetDataFolder());
        // Without a window, surfaces and key table there is nothing to run; Start has said why.
        const int started = game.Start("El Trundlebeak", 450, 640, nullptr, 16);
        if (started != 0)
            return started;
        result = game.Run();
        game.Shutdown();
    }  // the game is destroyed here: its objects are freed and its fonts closed
    return result;
}
