// Playing one replay file from the command line and telling how it ended.
#include "game/ReplayCommand.h"

#include "engine/video/FrameChecksum.h"
#include "engine/platform/HeadlessDrivers.h"
#include "engine/platform/OutputToErrors.h"
#include "game/GameFrame.h"
#include "game/MyProjectMain.h"

#include <memory>
#include <optional>
#include <ostream>

int ReplayCommand::Run(const GameCommandLine& commandLine, std::ostream& out, std::ostream& err) {
    const std::string& path = commandLine.GetReplayFile();
    const std::string said = std::string(GameCommandLine::ProgramName) + ": " + path + ": ";
    Replay replay;
    std::string message;
    if (Replay::Load(path, replay, message) != Replay::Refusal::None) {
        err << said << message << "\n";
        return NotPlayed;
    }
    const std::string recordedBy = replay.gameVersion.empty() ? "?" : replay.gameVersion;

    if (commandLine.IsHeadless())
        HeadlessDrivers::Select();
    // Headless, the steps are played without drawing but for the last ones (drawFrom: the game
    // clock of the first step drawn), so a long game takes the time of its steps alone; the
    // window shows every step. Returns false when the game cannot start (Start has said why).
    const auto play = [&commandLine](const Replay& played, int drawFrom,
                                     std::optional<ReplayPlayer::Outcome>& ended) {
        int ticks = 0;  // the headless clock: one step per pass of the loop, never waiting
        MyProjectMain game;
        game.SetDataFolder(commandLine.GetDataFolder());
        if (commandLine.IsHeadless()) {
            game.SetTickSource([&ticks] { return ticks += Replay::StepMs; });
            game.UsePads(false);  // nobody watches; standard output holds the outcome alone
        }
        if (GameFrame::Open(game) != 0)
            return false;
        game.WatchReplay(played, ReplayPlayer::AtEnd::Quit, -1, commandLine.IsHeadless() ? drawFrom : -1);
        game.Run();
        game.Shutdown();
        ended = game.GetReplayOutcome();
        return true;
    };
    std::optional<ReplayPlayer::Outcome> outcome;
    // Standard output holds the three lines of the outcome alone: what the game says while it
    // loads and plays goes to standard error until they are printed.
    auto messages = std::make_unique<OutputToErrors>();
    // The last frame shown is the one drawn after the step before the game's last: drawing starts
    // there for a game that ends where it was recorded to, and a game that ends sooner is played
    // once more, drawn from the step before its own end.
    if (!play(replay, replay.endClock - Replay::StepMs, outcome))
        return NotPlayed;
    if (commandLine.IsHeadless() && outcome && outcome->verdict != ReplayPlayer::Outcome::Verdict::Stopped &&
        outcome->clock < replay.endClock && !play(replay, outcome->clock - Replay::StepMs, outcome))
        return NotPlayed;
    messages.reset();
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
