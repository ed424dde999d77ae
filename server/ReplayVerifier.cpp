// Playing a submitted replay again with the game's code and judging its claimed outcome.
#include "server/ReplayVerifier.h"

#include "engine/platform/HeadlessDrivers.h"
#include "game/GameFrame.h"
#include "game/MyProjectMain.h"
#include "server/SubmissionCheck.h"

#include <optional>
#include <sstream>

// Judges a submitted replay by running the game on it and comparing the ends, and turns the
// verdict into one line of text and back. Verify goes from the cheap check of the bytes to the
// full playing, and each refusal returns early with accepted still false. Line replaces line
// breaks in a reason by spaces, so that the verdict stays a single line for Read.
std::string ReplayVerifier::Verdict::Line() const {
    if (accepted)
        return "accepted " + std::to_string(score) + " " + std::to_string(level);
    std::string line = "refused ";
    for (char c : reason)
        line += c == '\n' || c == '\r' ? ' ' : c;
    return line;
}

bool ReplayVerifier::Verdict::Read(const std::string& line, Verdict& verdict) {
    verdict = Verdict();
    std::istringstream words(line);
    std::string word;
    words >> word;
    // "accepted 1200 3" gives score 1200 and level 3; a missing number, a negative score or level
    // 0 makes the line invalid.
    if (word == "accepted" && words >> verdict.score >> verdict.level && verdict.score >= 0 && verdict.level >= 1) {
        verdict.accepted = true;
        return true;
    }
    // 8 is the length of "refused " with its space, so a refusal without a reason is not taken.
    if (word == "refused" && line.size() > 8) {
        verdict.reason = line.substr(8);
        return true;
    }
    return false;
}

ReplayVerifier::Verdict ReplayVerifier::Verify(const std::string& bytes, const SubmissionLimits& limits,
                                               const DataFolder& dataFolder) {
    Verdict verdict;
    const SubmissionCheck::Result checked = SubmissionCheck::Check(bytes, limits);
    if (!checked.accepted) {
        verdict.reason = checked.reason;
        return verdict;
    }
    const Replay& replay = checked.replay;
    HeadlessDrivers::Select();
    std::optional<ReplayPlayer::Outcome> outcome;
    {
        int ticks = 0;  // the game clock: one step per pass of the loop, never waiting
        MyProjectMain game;
        game.SetDataFolder(dataFolder);
        // Each reading moves the clock on by one step, so play does not depend on the machine's
        // speed. The counter is declared before the game because the game's tick source refers to
        // it.
        game.SetTickSource([&ticks] { return ticks += Replay::StepMs; });
        game.UsePads(false);
        if (GameFrame::Open(game) != 0) {
            verdict.reason = "the server could not start the game to play it";
            return verdict;
        }
        // Drawing held past the recorded end: only the steps are played, nothing is drawn.
        game.WatchReplay(replay, ReplayPlayer::AtEnd::Quit, -1, replay.endClock + Replay::StepMs);
        game.Run();
        game.Shutdown();
        outcome = game.GetReplayOutcome();
    }
    if (!outcome || outcome->verdict == ReplayPlayer::Outcome::Verdict::Stopped) {
        verdict.reason = "the game stopped before its end";
        return verdict;
    }
    // Set before the comparisons, so that a refusal below still carries what the game really
    // scored.
    verdict.score = outcome->score;
    verdict.level = outcome->level;
    if (outcome->verdict != ReplayPlayer::Outcome::Verdict::Matched) {
        verdict.reason = "played again, the game ends otherwise: " + outcome->reason;
        return verdict;
    }
    if (outcome->level != replay.level) {
        verdict.reason = "played again, the game ends on level " + std::to_string(outcome->level) + ", not " +
                         std::to_string(replay.level);
        return verdict;
    }
    verdict.accepted = true;
    return verdict;
}
