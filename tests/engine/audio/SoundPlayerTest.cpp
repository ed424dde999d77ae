// The sound player on a table it is given: each sound played only as its table says, unknown ids
// ignored, and the loop's panning.
#include "engine/audio/SoundPlayer.h"
#include "engine/audio/MixLimiter.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SoundPlayer, TheLoopIsLouderOnItsSideAndNearlyEvenInTheMiddle) {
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

// One file given twice, as an effect and as the loop: asked for in any other way than its table
// says, or by an id the table does not have, nothing is heard; asked for as it says, it is.
TEST(SoundPlayer, EachSoundPlaysOnlyAsItsTableSaysAndUnknownIdsAreIgnored) {
    WorkFolder folder;
    folder.CopySounds({"bee-buzz.ogg"});
    DiskAudio disk(folder.Path() + "/out.raw");
    const DataFolder data;
    constexpr int AsEffect = 0;
    constexpr int AsLoop = 1;
    constexpr int Missing = 2;
    constexpr int TableSize = 3;
    SoundPlayer player({{data.Sound("bee-buzz.ogg"), SoundPlayer::Kind::Effect},
                        {data.Sound("bee-buzz.ogg"), SoundPlayer::Kind::Loop},
                        {data.Sound("no-such-sound.ogg"), SoundPlayer::Kind::Music}});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(player.Open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("assets/sounds/no-such-sound.ogg"), std::string::npos) << said;
    EXPECT_TRUE(player.IsLoaded(AsEffect));
    EXPECT_TRUE(player.IsLoaded(AsLoop));
    EXPECT_FALSE(player.IsLoaded(Missing));
    EXPECT_FALSE(player.IsLoaded(TableSize));
    EXPECT_FALSE(player.IsLoaded(-1));
    const size_t second = DiskAudio::BytesPerSecond;

    for (int id : {-1, AsLoop, Missing, TableSize})
        player.Play(id);
    for (int id : {-1, AsEffect, Missing, TableSize})
        player.Loop(id, 0.0f);
    for (int id : {-1, AsEffect, AsLoop, TableSize})
        player.PlayMusic(id);
    player.PlayMusic(Missing);  // in the table, but not loaded
    ASSERT_TRUE(disk.WaitForSize(second));
    EXPECT_EQ(DiskAudio::Peak(disk.Samples(0, second)), 0);

    size_t start = disk.Size();
    player.Play(AsEffect);
    ASSERT_TRUE(disk.WaitForSize(start + second / 2));
    EXPECT_GT(DiskAudio::Peak(disk.Samples(start, start + second / 2)), 1000);

    player.Loop(AsLoop, 0.0f);
    start = disk.Size();
    ASSERT_TRUE(disk.WaitForSize(start + 2 * second));
    EXPECT_GT(DiskAudio::Peak(disk.Samples(start + second, start + 2 * second)), 1000)
        << "the loop goes on after the effect has ended";
}

// The mixer's volume for each volume of the settings: the full one leaves the limiter its
// headroom, each step down is quieter, 0 and below are silent, and above 10 is 10.
TEST(SoundPlayer, VolumesRunFromSilenceToTheMixersShareLeftByTheHeadroom) {
    EXPECT_EQ(SoundPlayer::MixerVolume(SoundPlayer::FullVolume), MIX_MAX_VOLUME / MixLimiter::MixGain);
    EXPECT_EQ(SoundPlayer::MixerVolume(0), 0);
    EXPECT_EQ(SoundPlayer::MixerVolume(-4), 0);
    EXPECT_EQ(SoundPlayer::MixerVolume(11), SoundPlayer::MixerVolume(SoundPlayer::FullVolume));
    for (int volume = 1; volume <= SoundPlayer::FullVolume; ++volume) {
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
