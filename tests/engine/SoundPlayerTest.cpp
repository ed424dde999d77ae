// The sound player: every file of the game loaded, broken files and a missing device said once and
// played around, the buzz panned to the bee's side, muting heard as silence and the volumes heard on
// SDL's disk driver.
#include "engine/SoundPlayer.h"
#include "engine/MixLimiter.h"
#include "../support/DiskAudio.h"
#include "../support/ScopedEnvironment.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ErrorLinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<Sound> EverySound() {
    std::vector<Sound> sounds;
    for (int i = 0; i < SoundCount; ++i)
        sounds.push_back(static_cast<Sound>(i));
    return sounds;
}

// Asks for everything once: whatever is missing, nothing may fail or crash.
void UseEverything(SoundPlayer& player) {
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

TEST(SoundPlayer, EverySoundOfTheGameLoadsFromItsFileWithoutAWord) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    testing::internal::CaptureStderr();
    {
        SoundPlayer player;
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

TEST(SoundPlayer, MissingAndCorruptFilesAreNamedOnOneLineAndTheOtherSoundsStillLoad) {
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
        SoundPlayer player;
        EXPECT_TRUE(player.Open()) << "the device is there; only some sounds are off";
        for (Sound sound : EverySound()) {
            const bool isBroken = std::find(broken.begin(), broken.end(), sound) != broken.end();
            EXPECT_EQ(player.IsLoaded(sound), !isBroken) << player.PathOf(sound);
        }
        UseEverything(player);
    }
    const std::vector<std::string> lines = ErrorLinesOf(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    for (Sound sound : EverySound()) {
        const bool isBroken = std::find(broken.begin(), broken.end(), sound) != broken.end();
        EXPECT_EQ(lines[0].find(SoundPlayer().PathOf(sound) + " ") != std::string::npos, isBroken)
            << lines[0];
    }
}

TEST(SoundPlayer, WithoutAnAudioDeviceItSaysSoOnceAndPlaysNothing) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "nosuchdriver");
    testing::internal::CaptureStderr();
    {
        SoundPlayer player;
        EXPECT_FALSE(player.Open());
        EXPECT_FALSE(player.IsOpen());
        for (Sound sound : EverySound())
            EXPECT_FALSE(player.IsLoaded(sound));
        UseEverything(player);
    }
    const std::vector<std::string> lines = ErrorLinesOf(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Sound is off: ", 0), 0u) << lines[0];
}

TEST(SoundPlayer, TheBuzzIsLouderOnTheBeesSideAndNearlyEvenInTheMiddle) {
    struct Case {
        float balance;
        Uint8 left;
        Uint8 right;
    };
    const Case cases[] = {
        {-1.0f, 255, 64}, {-3.0f, 255, 64}, {-0.5f, 255, 160}, {0.0f, 255, 255},
        {0.5f, 160, 255}, {1.0f, 64, 255},  {7.0f, 64, 255},
    };
    for (const Case& c : cases) {
        Uint8 left = 0;
        Uint8 right = 0;
        SoundPlayer::PanLevels(c.balance, left, right);
        EXPECT_EQ(left, c.left) << "balance " << c.balance;
        EXPECT_EQ(right, c.right) << "balance " << c.balance;
    }
}

// What the mixer really plays: the buzz on the side it is panned to, and nothing at all muted.
TEST(SoundPlayer, OnTheDiskDriverTheBuzzIsHeardOnItsSideAndMutedNothingIsHeard) {
    WorkFolder folder;
    folder.CopyAllAssets();
    DiskAudio disk(folder.Path() + "/out.raw");
    SoundPlayer player;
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

// The mixer's volume for each volume of the settings: the full one leaves the limiter its
// headroom, each step down is quieter, 0 and below are silent, and above 10 is 10.
TEST(SoundPlayer, VolumesRunFromSilenceToTheMixersShareLeftByTheHeadroom) {
    EXPECT_EQ(SoundPlayer::MixerVolume(SoundOutput::FullVolume), MIX_MAX_VOLUME / MixLimiter::MixGain);
    EXPECT_EQ(SoundPlayer::MixerVolume(0), 0);
    EXPECT_EQ(SoundPlayer::MixerVolume(-4), 0);
    EXPECT_EQ(SoundPlayer::MixerVolume(11), SoundPlayer::MixerVolume(SoundOutput::FullVolume));
    for (int volume = 1; volume <= SoundOutput::FullVolume; ++volume) {
        EXPECT_GT(SoundPlayer::MixerVolume(volume), SoundPlayer::MixerVolume(volume - 1)) << volume;
        if (volume >= 6) {
            // Three steps are 9 dB: a factor of 2.8, give or take the mixer's whole numbers (the
            // lowest volumes are its few smallest ones, 1 to 4).
            const double ratio = static_cast<double>(SoundPlayer::MixerVolume(volume)) /
                                 SoundPlayer::MixerVolume(volume - 3);
            EXPECT_NEAR(ratio, 2.82, 0.3) << volume;
        }
    }
}

// What the mixer really plays at each volume: the jump 9 dB quieter three steps down, the music
// and the effects each silent at 0 while the other is heard.
TEST(SoundPlayer, OnTheDiskDriverEachVolumeIsHeardAndZeroIsSilent) {
    WorkFolder folder;
    folder.CopyAllAssets();
    DiskAudio disk(folder.Path() + "/out.raw");
    SoundPlayer player;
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
