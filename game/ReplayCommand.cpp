// Playing one replay file from the command line and telling how it ended.
#include "game/ReplayCommand.h"

#include "engine/FrameChecksum.h"
#include "engine/HeadlessDrivers.h"
#include "game/MyProjectMain.h"

#include <optional>
#include <ostream>

int ReplayCommand::Run(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    const std::string& path = commandLine.GetReplayFile();
    const std::string said = std::string(CommandLine::ProgramName) + ": " + path + ": ";
    Replay replay;
    std::string message;
    if (Replay::Load(path, replay, message) != Replay::Refusal::None) {
        err << said << message << "\n";
        return NotPlayed;
    }
    const std::string recordedBy = replay.gameVersion.empty() ? "?" : replay.gameVersion;

    if (commandLine.IsHeadless())
        HeadlessDrivers::Select();
    int ticks = 0;  // the headless clock: one step per pass of the loop, never waiting
    std::optional<ReplayPlayer::Outcome> outcome;
    {
        MyProjectMain game;
        game.SetDataFolder(commandLine.GetDataFolder());
        if (commandLine.IsHeadless()) {
            game.SetTickSource([&ticks] { return ticks += Replay::StepMs; });
            game.UsePads(false);  // nobody watches; standard output holds the outcome alone
        }
        const int started = game.Start("El Trundlebeak", 450, 640, nullptr, 16);
        if (started != 0)
            return NotPlayed;  // Start has said why
        game.WatchReplay(std::move(replay), ReplayPlayer::AtEnd::Quit);
        game.Run();
        game.Shutdown();
        outcome = game.GetReplayOutcome();
    }
    if (!outcome) {
        err << said << "stopped before its end\n";
        return Stopped;
    }
    char frame[17] = "";
    out << "score " << outcome->score << "\nlevel " << outcome->level << "\nframe "
        << FrameChecksum::Format(outcome->lastFrame, frame) << "\n";
    switch (outcome->verdict) {
    case ReplayPlayer::Outcome::Verdict::Matched:
        return Matched;
    case ReplayPlayer::Outcome::Verdict::Differed:
        err << said << "played differently: " << outcome->reason << " (recorded by El Trundlebeak "
            << recordedBy << ", played by " << Replay::BuildVersion() << ")\n";
        return Differed;
    case ReplayPlayer::Outcome::Verdict::Stopped:
        break;
    }
    err << said << "stopped before its end\n";
    return Stopped;
}
