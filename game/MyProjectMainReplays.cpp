// Replays in the game: recording every game, keeping it with its score, and playing kept games back.
#include "game/MyProjectMain.h"

#include "engine/FrameChecksum.h"
#include "engine/GameKeys.h"
#include "scores/ReplayFolder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int StepMs = Replay::StepMs;

// The checksum of the frame on screen, once what held drawing passes left undrawn is drawn.
uint64_t ShownFrame(BaseEngine& engine) {
    engine.DrawHeldFrame();
    return FrameChecksum::Of(engine);
}

}  // namespace

void MyProjectMain::HoldDrawingUntil(int clock) {
    drawingHeldUntil = clock;
    HoldDrawing(true);
}

unsigned MyProjectMain::SeedForNewField() {
    if (player != nullptr) {
        recorder.Forget();
        return player->GetReplay().seed;
    }
    const unsigned seed = seedSource();
    recorder.Start(seed, gameClock);
    return seed;
}

bool MyProjectMain::TakeStepKeys(PlayField::HeroKeys& keys) {
    if (player == nullptr) {
        // What the hero reads in this step, whatever changed the key table since the last one.
        keys.left = IsKeyDown(Key::Left) != 0;
        keys.right = IsKeyDown(Key::Right) != 0;
        keys.superJump = IsKeyDown(Key::Space) != 0;
        recorder.Sample(gameClock, keys.left, keys.right, keys.superJump);
        return true;
    }
    if (player->IsPastEnd(gameClock)) {
        EndPlayback(player->Judge(false, gameClock - StepMs, score, level, ShownFrame(*this)));
        return false;
    }
    player->FeedStep(gameClock);
    const int* recorded = player->Keys();
    keys.left = recorded[Key::Left] != 0;
    keys.right = recorded[Key::Right] != 0;
    keys.superJump = recorded[Key::Space] != 0;
    if (drawingHeldUntil >= 0 && gameClock >= drawingHeldUntil) {
        drawingHeldUntil = -1;
        HoldDrawing(false);
    }
    return true;
}

void MyProjectMain::NotePaused() {
    if (player == nullptr)
        recorder.NotePause(gameClock + StepMs);
}

void MyProjectMain::GameLost() {
    if (player != nullptr) {
        // The screen still shows the last frame of the game: its hero is never drawn lost.
        EndPlayback(player->Judge(true, gameClock, score, level, ShownFrame(*this)));
        return;
    }
    recorder.Finish(gameClock, score, level);
    ChangeState(GameState::GameOver);
}

bool MyProjectMain::WatchingFast() const {
    // The player's own right arrow: the driving key table holds the recorded one.
    return player != nullptr && !heldOutcome && state == GameState::Playing && keyTable && keyTable[Key::Right] != 0;
}

void MyProjectMain::WatchReplay(Replay replay, ReplayPlayer::AtEnd atEnd, int tableRow) {
    player = std::make_unique<ReplayPlayer>(std::move(replay), atEnd, tableRow, gameClock);
    replayOutcome.reset();
    DriveKeysFrom(player->Keys());  // what the engine answers for keys is the replay's
    // The clock as it was when the game was played: bees weave by its value.
    gameClock = player->GetReplay().startClock;
    ChangeState(GameState::Playing);  // the play field from the replay's seed (SeedForNewField)
    MarkPlayback();
}

void MyProjectMain::MarkPlayback() {
    if (field == nullptr || field->dashboard == nullptr)
        return;
    std::string label;
    if (playbackLabels && player->GetAtEnd() == ReplayPlayer::AtEnd::BackToTable) {
        const Replay& replay = player->GetReplay();
        label = "replay: " + (replay.name.empty() ? std::string() : replay.name + ", ") +
                std::to_string(replay.score) + " points";
    }
    field->dashboard->ShowPlayback(label);
}

void MyProjectMain::EndPlayback(const ReplayPlayer::Outcome& outcome) {
    if (player->GetAtEnd() != ReplayPlayer::AtEnd::BackToTable) {
        StopWatching(outcome);
        return;
    }
    heldOutcome = outcome;
    holdSteps = EndHoldSteps;
    // The game stays in play on screen, and the window keeps the frame it shows: the last one of
    // the game, whose hero is never drawn lost.
    redrawPending = false;
    if (buzzing) {
        sound->StopBuzz();  // the bees stand still
        buzzing = false;
    }
}

bool MyProjectMain::HoldingPlaybackEnd() {
    if (!heldOutcome)
        return false;
    if (--holdSteps <= 0) {
        const ReplayPlayer::Outcome outcome = *heldOutcome;
        heldOutcome.reset();
        StopWatching(outcome);
    }
    return true;
}

void MyProjectMain::StopWatching(const ReplayPlayer::Outcome& outcome) {
    const ReplayPlayer::AtEnd atEnd = player->GetAtEnd();
    const int row = player->GetTableRow();
    const Replay& replay = player->GetReplay();
    if (outcome.verdict == ReplayPlayer::Outcome::Verdict::Differed && atEnd == ReplayPlayer::AtEnd::BackToTable)
        std::printf("Replay of row %d played differently: %s (recorded by El Trundlebeak %s, played by %s)\n",
                    row + 1, outcome.reason.c_str(), replay.gameVersion.empty() ? "?" : replay.gameVersion.c_str(),
                    Replay::BuildVersion());
    gameClock = player->ResumeClock();
    DriveKeysFrom(nullptr);
    drawingHeldUntil = -1;
    HoldDrawing(false);
    player.reset();
    replayOutcome = outcome;
    if (atEnd == ReplayPlayer::AtEnd::Quit) {
        exitCode = 0;
        ChangeState(GameState::Menu);
        return;
    }
    ChangeState(GameState::HighScores);
    if (outcome.verdict == ReplayPlayer::Outcome::Verdict::Differed)
        leaderBoard->SetNotice("Replay " + std::to_string(row + 1) + " played differently: " + outcome.reason);
}

void MyProjectMain::OnWatchKey(int key) {
    if (heldOutcome) {
        // Any key ends the hold on the last frame, and does nothing else.
        holdSteps = 0;
        HoldingPlaybackEnd();
        return;
    }
    if (key == Key::P) {
        TogglePause();  // music and buzz held and let go as in a game
    } else if (key == Key::M || key == Key::Escape) {
        ReplayPlayer::Outcome stopped;
        stopped.verdict = ReplayPlayer::Outcome::Verdict::Stopped;
        stopped.score = score;
        stopped.level = level;
        stopped.clock = gameClock;
        stopped.lastFrame = ShownFrame(*this);
        StopWatching(stopped);
    }
}

bool MyProjectMain::OnTableKey(int key) {
    if (Key::CharacterOf(key) < '0' || Key::CharacterOf(key) > '9')
        return false;
    const int row = key == Key::Digit0 ? 9 : key - Key::Digit0 - 1;  // the keys 1 to 9, then 0
    const ReplayFolder::Stored& file = tableReplays[static_cast<size_t>(row)];
    if (file.path.empty())
        return true;
    Replay replay;
    std::string message;
    const Replay::Refusal refusal = Replay::Load(file.path, replay, message);
    const ScoreEntry& entry = leaderBoard->GetEntry(row);
    std::string notice;
    if (refusal != Replay::Refusal::None) {
        std::printf("Replay \"%s\" cannot be played: %s\n", file.shownName.c_str(), message.c_str());
        notice = std::string("Replay ") + std::to_string(row + 1) + " cannot be played: " + Replay::Explain(refusal);
    } else if (replay.score != entry.GetScore() || (!replay.name.empty() && replay.name != entry.GetName())) {
        std::printf("Replay \"%s\" cannot be played: it holds the game of %s with %d points\n",
                    file.shownName.c_str(), replay.name.empty() ? "someone" : replay.name.c_str(), replay.score);
        notice = "Replay " + std::to_string(row + 1) + " belongs to another entry";
    }
    if (!notice.empty()) {
        leaderBoard->SetNotice(notice);
        redrawPending = true;
        return true;
    }
    WatchReplay(std::move(replay), ReplayPlayer::AtEnd::BackToTable, row);
    return true;
}

void MyProjectMain::MarkTableReplays() {
    tableReplays = ReplayShelf(GetDataFolder()).Match(*leaderBoard);
    std::array<bool, LeaderBoard::EntryCount> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = !tableReplays[i].path.empty();
    leaderBoard->SetReplayRows(rows);
}

void MyProjectMain::KeepRecordedGame(const timespec& since) {
    if (!recorder.HasGame(score)) {
        const std::string problem = recorder.Problem();
        if (!problem.empty())
            std::printf("No replay kept: %s\n", problem.c_str());
        return;
    }
    Replay replay = recorder.Game();
    recorder.Forget();
    replay.name = LeaderBoard::StoredName(playerName);
    const ReplayFolder::Moment now = ReplayFolder::Moment::Now();
    replay.saved = now.Text();
    const ReplayShelf shelf(GetDataFolder());
    const ReplayFolder::Saved saved = shelf.Keep(replay.name, score, now, replay.Text(), *leaderBoard, since);
    if (!saved.saved)
        std::printf("No replay kept in \"%s\": %s\n", shelf.Folder().Folder().shownName.c_str(),
                    std::strerror(saved.error));
}
