// The program's entry: reads the command line, then runs the game in its window until it quits
// (or plays back the replay the command line names).
#include "engine/platform/QuitSignals.h"
#include "engine/files/SafeFileWriter.h"
#include "game/GameCommandLine.h"
#include "game/GameFiles.h"
#include "game/GameSettings.h"
#include "game/MyProjectMain.h"
#include "game/ReplayCommand.h"

#include <iostream>

int main(int argc, char* argv[]) {
    // A file size limit makes a save fail and say so, rather than end the game.
    SafeFileWriter::IgnoreSizeLimitSignal();
    // SIGTERM and its kind are a quit request, during the start too; a second ends it at once.
    QuitSignals::Install();
    GameCommandLine commandLine;
    // --help, --version or a command line it cannot follow: it has printed why, and no window opens.
    if (!commandLine.Read(argc, argv, DataFolder::Surroundings::OfThisProcess(GameFiles::SourceMarker), std::cout, std::cerr))
        return commandLine.GetExitStatus();
    if (!commandLine.GetReplayFile().empty())
        return ReplayCommand::Run(commandLine, std::cout, std::cerr);
    int result = 0;
    {
        MyProjectMain game;
        game.SetDataFolder(commandLine.GetDataFolder());
        game.SetWindowIcon(commandLine.GetDataFolder().Named(MyProjectMain::IconName));
        // The player's settings, then what the command line says for this run: --scale and
        // --fullscreen are the player's new choice, remembered once the window shows it;
        // --window and --mute are for this run only.
        game.Choices().UseSettings(GameSettings::Make());
        const double scale = commandLine.GetScale() > 0 ? commandLine.GetScale() : game.GetDisplayScale();
        if (commandLine.GetWindow())
            game.SetDisplay(scale, false);
        else if (commandLine.GetScale() > 0 || commandLine.GetFullScreen())
            game.Choices().ChooseDisplay(scale, commandLine.GetFullScreen() || game.IsFullScreen());
        // The first start, with no display chosen anywhere: on a desktop where no window larger
        // than the frame fits, full screen, remembered as the player's choice (F11 takes it back).
        if (!commandLine.ChoosesDisplay() && !GameSettings::HoldsDisplayChoice(game.Choices().GetSettings()))
            game.PreferFullScreenOnASmallDesktop(
                [&game] { game.Choices().ChooseDisplay(game.GetDisplayScale(), true); });
        if (commandLine.GetMute())
            game.Choices().SetMuted(true);
        // Without a window, surfaces and key table there is nothing to run; Start has said why.
        const int started = game.Start("El Trundlebeak", 450, 640, nullptr, 16);
        if (started != 0)
            return started;
        if (!QuitSignals::QuitRequested())
            game.OpenSound();  // not when a signal already asked the game to end
        result = game.Run();
        game.Shutdown();
    }  // the game is destroyed here: its sound closed, its objects freed and its fonts closed
    return result;
}
