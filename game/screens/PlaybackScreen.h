// The playback of a kept game: the replay drives the hero, with its pause, fast play, label, held last frame and outcome.
#pragma once

#include "game/Replay.h"
#include "game/ReplayPlayer.h"
#include "game/screens/FieldScreen.h"

#include <optional>

// Entering it loads the kept game into a play field from the replay's seed at the replay's game
// clock, with the engine's key table driven from the replay; each step feeds the replay's keys.
// The player's keys only steer it: p pauses and goes on, m or Esc stops it, the right arrow held
// plays two steps per step. When the game is lost, has run past its recorded end or is stopped,
// the outcome is given to the game (GetReplayOutcome) and the game goes back to the table
// (AtEnd::BackToTable; a replay that played differently says so under it) or ends its loop
// (AtEnd::Quit), its own clock going on from where the playback began.
//
// A playback from the table is labelled in its bottom-left corner with the player's name, the
// score and "replay" (unless the game's labels are off), and when it ends by itself its last
// frame stays for EndHoldSteps steps (or until a key) before the table comes back. The pause of
// every playback shows the playback's own keys. Leaving the screen leaves nothing behind.
class PlaybackScreen : public FieldScreen {
public:
    static constexpr int EndHoldSteps = 200;  // 2 s of steps

    // `drawFrom`: see MyProjectMain::WatchReplay.
    PlaybackScreen(MyProjectMain& game, Replay replay, ReplayPlayer::AtEnd atEnd, int tableRow, int drawFrom);

    void Enter(GameState previous) override;
    void Leave() override;
    void OnKey(int key) override;
    // While the last frame is held, any key only ends the hold.
    bool TakesEveryKey() const override { return heldOutcome.has_value(); }
    bool Step() override;
    bool IsPlayback() const override { return true; }
    // The table's row the playback was started from (0 to 9), -1 for none.
    int TableRow() const { return player.GetTableRow(); }

protected:
    // The replay's, the game in play (if any) no longer recorded.
    unsigned SeedForNewField() override;

private:
    // One step of the replayed game; false when the playback has ended in it.
    bool PlayOneStep();
    // The checksum of the frame on screen, once what held drawing passes left undrawn is drawn.
    uint64_t ShownFrame();
    // A playback ended by itself: a playback from the table holds its last frame first.
    void EndPlayback(const ReplayPlayer::Outcome& outcome);
    void StopWatching(const ReplayPlayer::Outcome& outcome);

    ReplayPlayer player;
    int drawingHeldUntil = -1;  // the game clock from which on frames are drawn; -1: drawing not held
    bool entered = false;       // the play field has been built
    std::optional<ReplayPlayer::Outcome> heldOutcome;  // the ended playback whose last frame is held
    int holdSteps = 0;                                 // steps of the hold still to go
};
