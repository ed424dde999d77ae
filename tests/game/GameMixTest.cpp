// The whole mix of a long game as a player hears it: kept games watched from the table with every
// sound and the music, on SDL's disk driver, never reach -1 dBFS; the volumes of the settings file.
#include "game/GameSettings.h"
#include "GameTestSupport.h"
#include "game/Replay.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace gametest;

namespace {

constexpr size_t BytesPerStep = DiskAudio::BytesPerSecond / 100;  // 10 ms of game time
// The largest sample under -1 dBFS: 32768 * 10^(-1/20) is 29204.7.
constexpr int LargestAllowed = 29204;

double Decibels(double level) {
    return level > 0.0 ? 20.0 * std::log10(level / 32768.0) : -200.0;
}

struct Loudness {
    int peak = 0;
    int atFullScale = 0;  // samples at +-32767 or -32768: clipped
    double rms = 0.0;     // dBFS
};

Loudness Measure(const std::vector<int16_t>& samples) {
    Loudness loudness;
    double sum = 0.0;
    for (const int16_t sample : samples) {
        const int magnitude = std::abs(static_cast<int>(sample));
        loudness.peak = std::max(loudness.peak, magnitude);
        loudness.atFullScale += magnitude >= 32767 ? 1 : 0;
        sum += static_cast<double>(sample) * sample;
    }
    loudness.rms = samples.empty() ? -200.0 : Decibels(std::sqrt(sum / static_cast<double>(samples.size())));
    return loudness;
}

}  // namespace

// Each committed replay watched with the real player: the steps are paced by the stream (a step
// waits for the 10 ms of sound before it to be written), so that the sounds overlap as they
// would in real time; two seconds of the table follow the end. With TRUNDLE_MIX_FOLDER set, the
// streams are kept there as raw 16-bit stereo for measuring with sox (scripts/check_sounds.sh).
TEST(GameMix, WatchedGamesWithEverySoundNeverReachMinusOneDbfs) {
    const char* keepIn = std::getenv("TRUNDLE_MIX_FOLDER");
    for (const char* name : {"super-jumps", "bees"}) {
        SCOPED_TRACE(name);
        Replay replay;
        std::string message;
        const std::string file = std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/replays/" + name + ".replay";
        ASSERT_EQ(Replay::Load(file, replay, message), Replay::Refusal::None) << message;
        const int length = replay.endClock - replay.startClock;

        WorkFolder folder;
        folder.CopyAllAssets();
        DiskAudio disk(folder.Path() + "/mix.raw");
        testing::internal::CaptureStderr();
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.OpenSound();
        game.ChangeState(HighScores);
        const size_t start = disk.Size();
        game.WatchReplay(replay, ReplayPlayer::AtEnd::BackToTable);
        int steps = 0;
        const int stepLimit = length / 10 + 200 + 200;  // the game, its end, two seconds of the table
        int tableSteps = 0;
        for (; steps < stepLimit && tableSteps < 200; ++steps) {
            ASSERT_TRUE(disk.WaitForSize(start + static_cast<size_t>(steps) * BytesPerStep))
                << "the audio thread stopped";
            game.StepOnce();
            if (!game.IsWatching())
                ++tableSteps;
        }
        const size_t end = start + static_cast<size_t>(steps) * BytesPerStep;
        ASSERT_TRUE(disk.WaitForSize(end));
        game.Shutdown();
        const std::string said = testing::internal::GetCapturedStderr();  // the disk driver says where it writes
        EXPECT_EQ(said.find("ound"), std::string::npos) << "every sound plays: " << said;
        ASSERT_TRUE(game.GetReplayOutcome().has_value());
        EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Matched);

        const Loudness loudness = Measure(disk.Samples(start, end));
        std::printf("%s: %.1f s, peak %d (%.2f dBFS), %d samples at full scale, RMS %.2f dBFS\n", name,
                    static_cast<double>(end - start) / DiskAudio::BytesPerSecond, loudness.peak,
                    Decibels(loudness.peak), loudness.atFullScale, loudness.rms);
        EXPECT_LE(loudness.peak, LargestAllowed);
        EXPECT_GT(loudness.peak, LargestAllowed / 4) << "the game is heard at all";
        if (keepIn != nullptr) {
            std::error_code failed;
            std::filesystem::copy_file(disk.Path(), std::string(keepIn) + "/" + name + ".raw",
                                       std::filesystem::copy_options::overwrite_existing, failed);
            EXPECT_FALSE(failed) << failed.message();
        }
    }
}

namespace {

// Keeps the volumes the game gives its sound.
class VolumeRecorder : public SoundOutput {
public:
    explicit VolumeRecorder(std::vector<std::pair<int, int>>& log) : volumes(log) {}
    void SetVolumes(int music, int effects) override { volumes.emplace_back(music, effects); }

private:
    std::vector<std::pair<int, int>>& volumes;
};

}  // namespace

// The settings file's music-volume and effects-volume (0 to 10) reach the sound; a missing one is
// 10, a value out of range or not a number is 10 after one line naming it; the file is not written.
TEST(GameMix, TheVolumesComeFromTheSettingsFile) {
    struct Case {
        const char* settings;  // null: no file
        int music;
        int effects;
        const char* said;  // part of the one line on standard error; null: nothing said
    };
    const Case cases[] = {
        {nullptr, 10, 10, nullptr},
        {"sound=on\n", 10, 10, nullptr},
        {"music-volume=3\neffects-volume=0\n", 3, 0, nullptr},
        {"music-volume = 10\neffects-volume=07\n", 10, 7, nullptr},
        {"music-volume=11\neffects-volume=5\n", 10, 5, "music-volume=11"},
        {"music-volume=2\neffects-volume=-1\n", 2, 10, "effects-volume=-1"},
        {"music-volume=loud\n", 10, 10, "music-volume=loud"},
        {"effects-volume=4.5\n", 10, 10, "effects-volume=4.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings != nullptr ? c.settings : "no file");
        WorkFolder folder;
        if (c.settings != nullptr)
            folder.WriteFile("config/trundlebeak/settings", c.settings);
        std::vector<std::pair<int, int>> volumes;
        testing::internal::CaptureStderr();
        {
            TestGame game;
            game.Choices().UseSettings(GameSettings::Make());
            game.SetSoundOutput(std::make_unique<VolumeRecorder>(volumes));
        }
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(volumes.empty());
        EXPECT_EQ(volumes.back(), std::make_pair(c.music, c.effects));
        if (c.said == nullptr) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        if (c.settings != nullptr)
            EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings"), c.settings);
        else
            EXPECT_FALSE(folder.Exists("config"));
    }
}
