// Frame for frame: a seeded game driven by a scripted player through every state must show exactly
// the window it showed when the reference was recorded, after every pass of the real main loop.
//
// The reference (fixtures/frame-sequence.txt) lists "pass checksum" whenever the window changed.
// To record it again after a deliberate change of the drawing, run the test with
// TRUNDLE_RECORD_FRAMES set to the fixture's path.
#include "GameTestSupport.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace gametest;

namespace {

const std::string FixturePath = std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/frame-sequence.txt";

// FNV-1a over the window's visible pixels (a 32-bit word each), row by row.
uint64_t WindowChecksum(const BaseEngine& game) {
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < game.screenHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(game.screen->pixels) +
                                                            y * game.screen->pitch);
        for (int i = 0; i < game.screenWidth; ++i) {
            hash ^= row[i];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// A player that keeps the hero climbing: it steers towards the centre of the nearest pebble above
// the hero's feet (or, while falling, the one just below them) and arms the super jump whenever
// it may. It reads only where things are, so it takes the same decisions in every build that
// plays the same.
void Steer(TestGame& game) {
    const SDL_Rect hero = game.Hero()->GetBox();
    const int feet = hero.y + hero.h;
    const int centre = hero.x + hero.w / 2;
    const bool falling = game.Hero()->GetMotion() == HeroMotion::Falling;
    int bestX = centre;
    int bestDistance = 1 << 30;
    for (int i = 0; i < PebbleCount; ++i) {
        const SDL_Rect pebble = game.Pebble(i)->GetBox();
        const int rise = feet - pebble.y;  // > 0: the pebble's top is above the feet
        if (pebble.y < 40 || pebble.y > game.screenHeight)
            continue;
        const int distance = falling ? (rise < 0 ? -rise : 1000 + rise) : (rise > 20 ? rise : 2000 - rise);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestX = pebble.x + pebble.w / 2;
        }
    }
    const bool goLeft = bestX < centre - 12;
    const bool goRight = bestX > centre + 12;
    if (game.IsKeyDown(Left) != (goLeft ? 1 : 0))
        PushKey(Left, goLeft);
    if (game.IsKeyDown(Right) != (goRight ? 1 : 0))
        PushKey(Right, goRight);
    if (game.IsKeyDown(Space) == 0)
        PushKey(Space, true);
}

void ReleaseAll(TestGame& game) {
    for (int key : {Left, Right, Space})
        if (game.IsKeyDown(key) != 0)
            PushKey(key, false);
}

// Runs the scripted game and returns (pass, checksum) whenever the window changed.
std::vector<std::pair<int, uint64_t>> PlayScriptedGame(int* finalScore, int* bestLevel, bool* sawBee) {
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("assets/high_scores.txt", "ann\n900\nbob\n40\n");
    ScriptedGame game(3u);  // a seed whose climb reaches the bees and the super jump
    game.passLimit = 30000;
    EXPECT_EQ(game.StartHeadless(), 0);

    std::vector<std::pair<int, uint64_t>> frames;
    enum Phase { Menu1, Table, Menu2, Climb, PauseHere, Resume, Name, Over, Second, Last, Done };
    int phase = Menu1;
    int phaseStart = 0;
    int games = 0;
    const int nameKeys[] = {Key::C, Backspace, Backspace, Key::ForCharacter('k'), Key::ForCharacter('i'),
                            Key::ForCharacter('w'), Key::ForCharacter('i'), Key::ForCharacter('7'), Enter};
    size_t nameKey = 0;

    game.script = [&](ScriptedGame& g, int pass) {
        const uint64_t sum = WindowChecksum(g);
        if (frames.empty() || frames.back().second != sum)
            frames.emplace_back(pass, sum);
        if (g.GetState() == Playing && g.GetLevel() > *bestLevel)
            *bestLevel = g.GetLevel();
        if (g.GetState() == Playing)
            for (int i = 0; i < BeeCount; ++i)
                *sawBee = *sawBee || g.Bee(i)->IsActive();

        const int t = pass - phaseStart;
        auto next = [&](int p) {
            phase = p;
            phaseStart = pass;
        };
        switch (phase) {
        case Menu1:
            if (t == 4) { PushTap(Key::H); next(Table); }
            break;
        case Table:
            if (t == 6) { PushTap(Key::M); next(Menu2); }
            break;
        case Menu2:
            if (t == 3) { PushTap(Enter); next(Climb); }
            break;
        case Climb:
        case Second:
            if (g.GetState() == Playing) {
                if (phase == Climb)
                    Steer(g);
                else if (t == 30)
                    PushKey(Right, true);  // the second game ends quickly, sideways off its pebbles
                if (phase == Climb && games == 0 && g.GetScore() >= 150 && phaseStart >= 0) {
                    ReleaseAll(g);
                    PushTap(Key::P);
                    next(PauseHere);
                }
            } else if (g.GetState() == GameOver) {
                ReleaseAll(g);
                *finalScore = g.GetScore();
                ++games;
                next(phase == Climb ? Name : Last);
            }
            break;
        case PauseHere:
            if (t == 20) { PushTap(Key::P); next(Resume); }
            break;
        case Resume:
            // Back to the climb for good: the pause has been seen once.
            phase = Climb;
            phaseStart = -1000000;
            break;
        case Name:
            if (t >= 3 && nameKey < sizeof nameKeys / sizeof nameKeys[0])
                PushTap(nameKeys[nameKey++]);
            else if (nameKey == sizeof nameKeys / sizeof nameKeys[0] && t > 15) {
                PushTap(Enter);  // saves and plays again
                next(Second);
            }
            break;
        case Last:
            if (t == 5) { PushTap(Key::H); next(Over); }
            break;
        case Over:
            if (t == 5) { PushTap(Key::Q); next(Done); }
            break;
        default:
            break;
        }
    };
    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_FALSE(game.hitLimit) << "the scripted game did not reach its end";
    EXPECT_EQ(phase, Done);
    game.Shutdown();
    return frames;
}

}  // namespace

TEST(FrameSequence, AScriptedGameThroughEveryStateShowsTheRecordedWindowAfterEveryPass) {
    int finalScore = -1;
    int bestLevel = 0;
    bool sawBee = false;
    const auto frames = PlayScriptedGame(&finalScore, &bestLevel, &sawBee);
    // The script must reach what it is meant to show, or the comparison proves little.
    EXPECT_GE(bestLevel, 5) << "the player should climb to the super jump";
    EXPECT_TRUE(sawBee);
    EXPECT_GT(finalScore, 0);

    if (const char* record = std::getenv("TRUNDLE_RECORD_FRAMES")) {
        std::ofstream out(record);
        for (const auto& frame : frames)
            out << frame.first << ' ' << std::hex << frame.second << std::dec << '\n';
        GTEST_SKIP() << "recorded " << frames.size() << " frames into " << record;
    }

    std::ifstream in(FixturePath);
    ASSERT_TRUE(in) << "missing fixture " << FixturePath;
    std::vector<std::pair<int, uint64_t>> reference;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int pass = 0;
        uint64_t sum = 0;
        words >> pass >> std::hex >> sum;
        reference.emplace_back(pass, sum);
    }
    ASSERT_FALSE(reference.empty());
    for (size_t i = 0; i < reference.size() && i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].first, reference[i].first) << "the window changed at another pass (frame " << i << ")";
        ASSERT_EQ(frames[i].second, reference[i].second) << "a different window after pass " << frames[i].first;
    }
    EXPECT_EQ(frames.size(), reference.size());
}
