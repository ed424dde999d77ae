// Playing a kept game back: the replay's keys step by step, pause and fast play, the held last frame, the outcome.
#include "game/screens/PlaybackScreen.h"

#include "engine/video/FrameChecksum.h"
#include "engine/input/GameKeys.h"
#include "game/MyProjectMain.h"
#include "game/ReplayRecorder.h"

#include <cstdio>
#include <string>
#include <utility>

PlaybackScreen::PlaybackScreen(MyProjectMain& owner, Replay replay, ReplayPlayer::AtEnd atEnd, int tableRow,
                               int drawFrom)
    : FieldScreen(owner), player(std::move(replay), atEnd, tableRow, owner.GetClock()), drawingHeldUntil(drawFrom) {}

void PlaybackScreen::Enter(GameState previous) {
    if (entered) {
        FieldScreen::Enter(previous);  // paused, or going on
        return;
    }
    entered = true;
    game.DriveKeysFrom(player.Keys());  // what the engine answers for keys is the replay's
    // The clock as it was when the game was played: bees weave by its value.
    Clock() = player.GetReplay().startClock;
    FieldScreen::Enter(previous);  // the play field from the replay's seed (SeedForNewField)
    std::string label;
    if (PlaybackLabels() && player.GetAtEnd() == ReplayPlayer::AtEnd::BackToTable) {
        const Replay& replay = player.GetReplay();
        label = "replay: " + (replay.name.empty() ? std::string() : replay.name + ", ") +
                std::to_string(replay.score) + " points";
    }
    field->dashboard->ShowPlayback(label);
    if (drawingHeldUntil >= 0)
        game.HoldDrawing(true);
}

void PlaybackScreen::Leave() {
    FieldScreen::Leave();
    game.DriveKeysFrom(nullptr);
    if (drawingHeldUntil >= 0)
        game.HoldDrawing(false);
}

unsigned PlaybackScreen::SeedForNewField() {
    Recorder().Forget();
    return player.GetReplay().seed;
}

uint64_t PlaybackScreen::ShownFrame() {
    game.DrawHeldFrame();
    return FrameChecksum::Of(game);
}

void PlaybackScreen::OnKey(int key) {
    if (heldOutcome) {
        // Any key ends the hold on the last frame, and does nothing else.
        const ReplayPlayer::Outcome outcome = *heldOutcome;
        heldOutcome.reset();
        StopWatching(outcome);
        return;
    }
    if (key == Key::P) {
        // Music and buzz held and let go as in a game.
        ChangeState(IsPaused() ? GameState::Playing : GameState::Paused);
    } else if (key == Key::M || key == Key::Escape) {
        ReplayPlayer::Outcome stopped;
        stopped.verdict = ReplayPlayer::Outcome::Verdict::Stopped;
        stopped.score = Score();
        stopped.level = Level();
        stopped.clock = Clock();
        stopped.lastFrame = ShownFrame();
        StopWatching(stopped);
    }
}

bool PlaybackScreen::Step() {
    if (IsPaused())
        return false;
    if (heldOutcome) {
        // The last frame of a playback stays: nothing moves, the clock stands.
        if (--holdSteps <= 0) {
            const ReplayPlayer::Outcome outcome = *heldOutcome;
            heldOutcome.reset();
            StopWatching(outcome);
        }
        return true;
    }
    // With the player's own right arrow held (the driving key table holds the recorded one),
    // one more step in this pass.
    if (PlayOneStep() && !heldOutcome && !IsPaused() && game.keyTable && game.keyTable[Key::Right] != 0)
        PlayOneStep();
    return true;
}

bool PlaybackScreen::PlayOneStep() {
    Clock() += BaseEngine::StepMs;
    if (player.IsPastEnd(Clock())) {
        EndPlayback(player.Judge(false, Clock() - BaseEngine::StepMs, Score(), Level(), ShownFrame()));
        return false;
    }
    player.FeedStep(Clock());
    const int* recorded = player.Keys();
    PlayField::HeroKeys keys;
    keys.left = recorded[Key::Left] != 0;
    keys.right = recorded[Key::Right] != 0;
    keys.superJump = recorded[Key::Space] != 0;
    if (drawingHeldUntil >= 0 && Clock() >= drawingHeldUntil) {
        drawingHeldUntil = -1;
        game.HoldDrawing(false);
    }
    const PlayField::Events events = field->Step(keys, Clock());
    SoundsOfStep(events);
    if (events.loss == PlayField::Loss::None)
        return true;
    // The screen still shows the last frame of the game: its hero is never drawn lost.
    EndPlayback(player.Judge(true, Clock(), Score(), Level(), ShownFrame()));
    return false;
}

void PlaybackScreen::EndPlayback(const ReplayPlayer::Outcome& outcome) {
    if (player.GetAtEnd() != ReplayPlayer::AtEnd::BackToTable) {
        StopWatching(outcome);
        return;
    }
    heldOutcome = outcome;
    holdSteps = EndHoldSteps;
    // The game stays in play on screen, and the window keeps the frame it shows: the last one of
    // the game, whose hero is never drawn lost.
    game.redrawPending = false;
    StopBuzz();  // the bees stand still
}

// The screen is left by the change of state at the end: nothing of it is used after that but
// the game's own score table.
void PlaybackScreen::StopWatching(const ReplayPlayer::Outcome& outcome) {
    const ReplayPlayer::AtEnd atEnd = player.GetAtEnd();
    const int row = player.GetTableRow();
    const Replay& replay = player.GetReplay();
    if (outcome.verdict == ReplayPlayer::Outcome::Verdict::Differed && atEnd == ReplayPlayer::AtEnd::BackToTable)
        std::printf("Replay of row %d played differently: %s (recorded by El Trundlebeak %s, played by %s)\n",
                    row + 1, outcome.reason.c_str(), replay.gameVersion.empty() ? "?" : replay.gameVersion.c_str(),
                    Replay::BuildVersion());
    Clock() = player.ResumeClock();
    game.DriveKeysFrom(nullptr);
    drawingHeldUntil = -1;
    game.HoldDrawing(false);
    SetReplayOutcome(outcome);
    if (atEnd == ReplayPlayer::AtEnd::Quit) {
        game.exitCode = 0;
        ChangeState(GameState::Menu);
        return;
    }
    ChangeState(GameState::HighScores);
    if (outcome.verdict == ReplayPlayer::Outcome::Verdict::Differed)
        Table().SetNotice("Replay " + std::to_string(row + 1) + " played differently: " + outcome.reason);
}
