// What the replay tests share: a scripted player that climbs, the frames of a game by its clock,
// replays kept in the table's folder and the table's marks, and the real program run on a replay file.
#pragma once

#include "GameTestSupport.h"
#include "engine/video/FrameChecksum.h"
#include "game/GameFiles.h"
#include "game/Replay.h"
#include "scores/ReplayFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SmallHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace replaytest {

using namespace gametest;

// A player that keeps the hero climbing: it steers towards the centre of the nearest pebble above
// the hero's feet (or, while falling, the one just below them) and, when `superJumps`, holds the
// space bar. It reads only where things are, so it takes the same decisions in every build that
// plays the same. Keys go through SDL's queue, as a keyboard's would.
struct Climber {
    bool superJumps = true;
    int pauseAtScore = -1;  // pauses once, for a few passes, when the score reaches it
    int pausePasses = 0;    // passes left in that pause
    int giveUpAtScore = -1; // from this score on it only holds the left arrow, until the hero falls

    void Play(TestGame& game) {
        if (pausePasses > 0) {
            if (--pausePasses == 0)
                PushTap(Key::P);
            return;
        }
        if (game.GetState() != Playing)
            return;
        if (pauseAtScore >= 0 && game.GetScore() >= pauseAtScore) {
            pauseAtScore = -1;
            pausePasses = 12;
            PushTap(Key::P);
            return;
        }
        if (giveUpAtScore >= 0 && game.GetScore() >= giveUpAtScore) {
            if (game.IsKeyDown(Right) != 0 || game.IsKeyDown(Space) != 0) {
                PushKey(Right, false);
                PushKey(Space, false);
            }
            if (game.IsKeyDown(Left) == 0)
                PushKey(Left, true);
            return;
        }
        SteerUpward(game, superJumps);
    }

    // Lets go of every key the game holds.
    static void ReleaseAll(TestGame& game) {
        for (int key : {Left, Right, Space})
            if (game.keyTable[key] != 0)
                PushKey(key, false);
    }
};

// The frame shown after each step of play, by the game clock of that step: what a pass sees
// when it starts in play with a clock it has not seen yet.
struct FramesByStep {
    std::map<int, uint64_t> frames;
    int lastClock = -1;

    void Look(TestGame& game) {
        if (game.GetState() != Playing || game.GetClock() == lastClock)
            return;
        lastClock = game.GetClock();
        frames[lastClock] = FrameChecksum::Of(game);
    }
};

// What the real program did.
struct ProgramRun {
    int status = -1;  // exit status, -1 when it did not end by itself within the time
    std::string out;
    std::string err;
};

// Runs the program with `arguments` on SDL's dummy drivers, in the working folder `folder`, its
// output kept in files there. A run that takes longer than `seconds` is ended.
inline ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& folder,
                             unsigned seconds = 120) {
    ProgramRun run;
    const std::string out = folder + "/program-out.txt";
    const std::string err = folder + "/program-err.txt";
    std::vector<std::string> command{TRUNDLE_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The watchdog is kept across exec: a program that never ends is stopped.
    const pid_t child = childprocess::Start(
        {command, folder, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TRUNDLEBEAK_DATA_DIR"}, out, err, seconds});
    const childprocess::Outcome ended = childprocess::WaitFor(child, -1);
    if (ended.exited)
        run.status = ended.status;
    run.out = support::ReadAll(out);
    run.err = support::ReadAll(err);
    return run;
}

// The value of the line "<word> VALUE" in the program's output, "" when there is none.
inline std::string ValueOf(const std::string& output, const std::string& word) {
    const std::string start = word + " ";
    size_t at = 0;
    while (at < output.size()) {
        const size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.compare(0, start.size(), start) == 0)
            return line.substr(start.size());
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return "";
}

// Where the working folder's table keeps its replays.
inline const std::string ReplaysFolder = "assets/replays";

// The replay files of the working folder's table, by file name.
inline std::vector<std::string> KeptReplays() {
    return support::NamesIn(ReplaysFolder);
}

// A replay of `name` and `score` that is well formed (its game is not really that one: played
// back, it ends otherwise), kept as the game keeps one.
inline std::string KeepMadeUpReplay(const std::string& name, int score, unsigned seed) {
    Replay replay;
    replay.gameVersion = Replay::BuildVersion();
    replay.seed = seed;
    replay.startClock = 1000;
    replay.endClock = 1000 + 100 * Replay::StepMs;
    replay.name = name;
    replay.score = score;
    replay.events = {{1010, Replay::Action::Press, Replay::Input::Left},
                     {1200, Replay::Action::Release, Replay::Input::Left}};
    const ReplayFolder folder(GameFiles::WorkingFolder().Replays());
    const ReplayFolder::Saved saved =
        folder.Save(name, score, ReplayFolder::Moment::Now(), replay.Text());
    EXPECT_TRUE(saved.saved) << name;
    return saved.path;
}

// The pixels of row `row`'s replay marker in the marker's colour.
inline int MarkerPixels(const TestGame& game, int row) {
    const SDL_Rect box = game.Board()->MarkerBox(row);
    return harness::CountColour(game, LeaderBoard::MarkerColour, box.x, box.y, box.x + box.w, box.y + box.h);
}

// The notice line under the table.
inline int NoticePixels(const TestGame& game) {
    return harness::CountColour(game, LeaderBoard::NoticeColour, 0, game.screenHeight - 30, game.screenWidth,
                                game.screenHeight);
}

// The key that plays back row `row` (0 is the first): 1 to 9, then 0.
inline int KeyOfRow(int row) {
    return Key::ForCharacter(static_cast<char>(row == 9 ? '0' : '1' + row));
}

}  // namespace replaytest
