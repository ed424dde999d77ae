// The game's sound player: every file of the game loaded, broken files and a missing device said
// once and played around, the buzz panned to the bee's side and muting heard as silence on SDL's
// disk driver, and the volumes heard there.
#include "game/GameSoundPlayer.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<Sound> EverySound() {
    std::vector<Sound> sounds;
    for (int i = 0; i < SoundCount; ++i)
        sounds.push_back(static_cast<Sound>(i));
    return sounds;
}

// Asks for everything once: whatever is missing, nothing may fail or crash.
void UseEverything(GameSoundPlayer& player) {
    for (Sound sound : EverySound())
        player.Play(sound);
    player.Buzz(-0.5f);
    player.PlayMusic(Sound::MusicCalm);
    player.PauseLoops();
    player.PlayMusic(Sound::MusicPlay);
    player.ResumeLoops();
    player.SetMuted(true);
    player.SetMuted(false);
    player.StopBuzz();
    player.StopMusic();
}

}  // namespace

TEST(GameSoundPlayer, EverySoundOfTheGameLoadsFromItsFileWithoutAWord) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    testing::internal::CaptureStderr();
    {
        GameSoundPlayer player;
        ASSERT_TRUE(player.Open());
        for (Sound sound : EverySound())
            EXPECT_TRUE(player.IsLoaded(sound)) << player.PathOf(sound);
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
        EXPECT_EQ(frequency, 44100);
        EXPECT_EQ(channels, 2);
        UseEverything(player);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(GameSoundPlayer, MissingAndCorruptFilesAreNamedOnOneLineAndTheOtherSoundsStillLoad) {
    WorkFolder folder;
    folder.CopyAllAssets();
    const std::vector<Sound> broken = {Sound::Jump, Sound::Fall, Sound::BeeBuzz, Sound::Click, Sound::MusicCalm};
    std::filesystem::remove(folder.Path() + "/assets/sounds/jump.ogg");
    folder.WriteFile("assets/sounds/fall.ogg", "not a sound at all");
    folder.WriteFile("assets/sounds/bee-buzz.ogg", "OggS but no stream after it");
    folder.WriteFile("assets/sounds/click.wav", "");
    folder.WriteFile("assets/sounds/music-calm.ogg", std::string(3000, '\x5a'));
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    testing::internal::CaptureStderr();
    {
        GameSoundPlayer player;
        EXPECT_TRUE(player.Open()) << "the device is there; only some sounds are off";
        for (Sound sound : EverySound()) {
            const bool isBroken = std::find(broken.begin(), broken.end(), sound) != broken.end();
            EXPECT_EQ(player.IsLoaded(sound), !isBroken) << player.PathOf(sound);
        }
        UseEverything(player);
    }
    const std::vector<std::string> lines = support::LinesOf(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    for (Sound sound : EverySound()) {
        const bool isBroken = std::find(broken.begin(), broken.end(), sound) != broken.end();
        EXPECT_EQ(lines[0].find(GameSoundPlayer().PathOf(sound) + " ") != std::string::npos, isBroken)
            << lines[0];
    }
}

TEST(GameSoundPlayer, WithoutAnAudioDeviceItSaysSoOnceAndPlaysNothing) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "nosuchdriver");
    testing::internal::CaptureStderr();
    {
        GameSoundPlayer player;
        EXPECT_FALSE(player.Open());
        EXPECT_FALSE(player.IsOpen());
        for (Sound sound : EverySound())
            EXPECT_FALSE(player.IsLoaded(sound));
        UseEverything(player);
    }
    const std::vector<std::string> lines = support::LinesOf(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Sound is off: ", 0), 0u) << lines[0];
}

// What the mixer really plays: the buzz on the side it is panned to, and nothing at all muted.
TEST(GameSoundPlayer, OnTheDiskDriverTheBuzzIsHeardOnItsSideAndMutedNothingIsHeard) {
    WorkFolder folder;
    folder.CopyAllAssets();
    DiskAudio disk(folder.Path() + "/out.raw");
    GameSoundPlayer player;
    ASSERT_TRUE(player.Open());
    const size_t second = DiskAudio::BytesPerSecond;

    // Heard from the left: the stream after the call, once it has caught up, is louder there.
    ASSERT_TRUE(disk.WaitForSize(second / 10));
    size_t start = disk.Size();
    player.Buzz(-1.0f);
    ASSERT_TRUE(disk.WaitForSize(start + second));
    std::vector<int16_t> heard = disk.Samples(start + second / 2, start + second);
    EXPECT_GT(DiskAudio::Peak(heard, 0), 1000);
    EXPECT_GT(DiskAudio::Peak(heard, 0), 2 * DiskAudio::Peak(heard, 1));

    // The bee crosses to the right.
    start = disk.Size();
    player.Buzz(1.0f);
    ASSERT_TRUE(disk.WaitForSize(start + second));
    heard = disk.Samples(start + second / 2, start + second);
    EXPECT_GT(DiskAudio::Peak(heard, 1), 2 * DiskAudio::Peak(heard, 0));

    // Muted with the buzz, the music and an effect all going: silence, from a little later on.
    player.PlayMusic(Sound::MusicPlay);
    player.SetMuted(true);
    player.Play(Sound::Jump);
    start = disk.Size();
    ASSERT_TRUE(disk.WaitForSize(start + second));
    EXPECT_EQ(DiskAudio::Peak(disk.Samples(start + second / 4, start + second)), 0);

    // And heard again where it got to once the sound is back on.
    player.SetMuted(false);
    start = disk.Size();
    ASSERT_TRUE(disk.WaitForSize(start + second));
    EXPECT_GT(DiskAudio::Peak(disk.Samples(start + second / 4, start + second)), 1000);
}

// What the mixer really plays at each volume: the jump 9 dB quieter three steps down, the music
// and the effects each silent at 0 while the other is heard.
TEST(GameSoundPlayer, OnTheDiskDriverEachVolumeIsHeardAndZeroIsSilent) {
    WorkFolder folder;
    folder.CopyAllAssets();
    DiskAudio disk(folder.Path() + "/out.raw");
    GameSoundPlayer player;
    ASSERT_TRUE(player.Open());
    const size_t second = DiskAudio::BytesPerSecond;
    const auto jumpPeak = [&](int effects) {
        player.SetVolumes(0, effects);
        const size_t start = disk.Size();
        player.Play(Sound::Jump);
        EXPECT_TRUE(disk.WaitForSize(start + second));
        return DiskAudio::Peak(disk.Samples(start, start + second));
    };
    const int full = jumpPeak(10);
    const int seven = jumpPeak(7);
    const int four = jumpPeak(4);
    EXPECT_GT(full, 3000);
    EXPECT_NEAR(static_cast<double>(full) / seven, 2.82, 0.3);
    EXPECT_NEAR(static_cast<double>(seven) / four, 2.82, 0.3);
    EXPECT_EQ(jumpPeak(0), 0);

    // The music alone, then with its volume at 0 and the jump on.
    player.PlayMusic(Sound::MusicPlay);
    player.SetVolumes(10, 0);
    size_t start = disk.Size();
    player.Play(Sound::Jump);
    ASSERT_TRUE(disk.WaitForSize(start + second));
    EXPECT_GT(DiskAudio::Peak(disk.Samples(start + second / 4, start + second)), 1000) << "the music";
    player.SetVolumes(0, 10);
    start = disk.Size();
    ASSERT_TRUE(disk.WaitForSize(start + second));
    EXPECT_EQ(DiskAudio::Peak(disk.Samples(start + second / 4, start + second)), 0) << "the music at 0";
}
