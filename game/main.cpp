// The program's one entry, on the desktop and on a web page: reads the command line, then runs the
// game until it quits (or plays back the replay the command line names).
#include "engine/platform/ProgramHost.h"
#include "engine/platform/QuitSignals.h"
#include "game/GameCommandLine.h"
#include "game/GameFiles.h"
#include "game/GameFrame.h"
#include "game/GameSettings.h"
#include "game/MyProjectMain.h"
#include "game/ReplayCommand.h"

#include <iostream>
#include <memory>

int main(int argc, char* argv[]) {
    ProgramHost::Prepare(GameFiles::Program);
    const ProgramHost::Abilities host = ProgramHost::What();
    GameCommandLine commandLine;
    // --help, --version or a command line it cannot follow: it has printed why, and no window opens.
    if (!commandLine.Read(argc, argv, ProgramHost::Surroundings(GameFiles::SourceMarker), std::cout, std::cerr, host))
        return commandLine.GetExitStatus();
    if (!commandLine.GetReplayFile().empty())
        return ReplayCommand::Run(commandLine, std::cout, std::cerr);

    ProgramHost::ShareTable(commandLine.GetDataFolder().Scores().path);
    auto game = std::make_unique<MyProjectMain>();
    game->SetDataFolder(commandLine.GetDataFolder());
    ProgramHost::PrepareEngine(*game, GameFrame::Width, GameFrame::Height);
    if (host.ownWindow)
        game->SetWindowIcon(commandLine.GetDataFolder().Named(MyProjectMain::IconName));
    // The player's settings, then what the command line says for this run: --scale and
    // --fullscreen are the player's new choice, remembered once the window shows it;
    // --window and --mute are for this run only.
    game->Choices().UseSettings(GameSettings::Make());
    const double scale = commandLine.GetScale() > 0 ? commandLine.GetScale() : game->GetDisplayScale();
    if (commandLine.GetWindow())
        game->SetDisplay(scale, false);
    else if (commandLine.GetScale() > 0 || commandLine.GetFullScreen())
        game->Choices().ChooseDisplay(scale, commandLine.GetFullScreen() || game->IsFullScreen());
    // The first start, with no display chosen anywhere: on a desktop where no window larger
    // than the frame fits, full screen, remembered as the player's choice (F11 takes it back).
    if (host.ownWindow && !commandLine.ChoosesDisplay() && !GameSettings::HoldsDisplayChoice(game->Choices().GetSettings())) {
        MyProjectMain& chooser = *game;
        game->PreferFullScreenOnASmallDesktop([&chooser] { chooser.Choices().ChooseDisplay(chooser.GetDisplayScale(), true); });
    }
    if (commandLine.GetMute())
        game->Choices().SetMuted(true);
    // Without a window, surfaces and key table there is nothing to run; Open has said why.
    const int started = GameFrame::Open(*game);
    if (started != 0)
        return started;
    if (!QuitSignals::QuitRequested())
        game->OpenSound();  // not when a signal already asked the game to end
    // The game is destroyed when its loop ends: its sound closed, its objects freed, its fonts closed.
    return ProgramHost::Run(std::move(game));
}
