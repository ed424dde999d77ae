// The game's sound on SDL_mixer: the audio device, every sound loaded once, effects, the buzz, music.
#pragma once

#include "engine/DataFolder.h"
#include "engine/MixLimiter.h"
#include "engine/SoundOutput.h"

#include <SDL_mixer.h>

#include <array>
#include <memory>
#include <string>

// Opens audio at 44.1 kHz stereo with a 1024-frame buffer (23 ms), so that a sound starts
// within about 25 ms of being asked for. Effects play on channels 1 and up, the buzz loops on
// channel 0, kept for it alone. Without an audio device, or for a sound whose file is missing
// or cannot be decoded, Open prints one line saying so and the sounds concerned are simply not
// heard: no call ever fails, blocks or waits for a sound. One player is open at a time.
// Everything is mixed with 12 dB of room and brought back up by a soft limiter on the mixed
// stream (MixLimiter), so that no sum of sounds ever reaches -1 dBFS.
class SoundPlayer : public SoundOutput {
public:
    static constexpr int Frequency = 44100;   // Hz
    static constexpr int BufferFrames = 1024; // sample frames per mixing pass: 23.2 ms
    static constexpr int ChannelCount = 16;   // mixing channels, the buzz's included
    static constexpr int BuzzChannel = 0;

    // Its sounds are in the data folder's sounds/ (assets/sounds/ below the working directory
    // for a data folder that nobody set).
    explicit SoundPlayer(DataFolder folder = DataFolder()) : dataFolder(std::move(folder)) {}
    ~SoundPlayer() override;  // stops everything and closes the device

    // The file of a sound: its path, and its name in messages.
    DataFolder::File FileOf(Sound sound) const;
    std::string PathOf(Sound sound) const { return FileOf(sound).shownName; }

    // Opens the audio device and loads every sound. Returns false, after one line on standard
    // error saying why, when there is no usable audio device: the player then plays nothing.
    // Files that cannot be loaded are named together on one line; the other sounds play.
    bool Open();
    bool IsOpen() const { return open; }
    // Whether the sound was loaded by Open.
    bool IsLoaded(Sound sound) const;

    void Play(Sound effect) override;
    void Buzz(float balance) override;
    void StopBuzz() override;
    void PlayMusic(Sound tune) override;
    void StopMusic() override;
    void PauseLoops() override;
    void ResumeLoops() override;
    void SetMuted(bool muted) override;
    void SetVolumes(int music, int effects) override;

    // The mixer's volume (0 to MIX_MAX_VOLUME) for a volume of 0 to 10 (values beyond are taken
    // as the nearest end): 10 plays a sound at the level of its file once the limiter has given
    // the headroom back, each step down is 3 dB quieter, 0 is silent.
    static int MixerVolume(int volume);

    // The speaker levels (0 to 255) the buzz gets for a balance: the near side at full level,
    // the far side fading to a quarter at the edge of the window.
    static void PanLevels(float balance, Uint8& left, Uint8& right);

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct MusicFree {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };

    void LoadAll();
    void Close();

    DataFolder dataFolder;
    void ApplyVolume();
    // The limiter's hook on the mixed stream, run by SDL_mixer on its audio thread.
    static void LimitMix(void* limiter, Uint8* stream, int length);

    bool open = false;
    bool muted = false;
    int musicVolume = SoundOutput::FullVolume;    // 0 to 10
    int effectsVolume = SoundOutput::FullVolume;  // 0 to 10, the buzz's included
    MixLimiter limiter{Frequency};                // used by the audio thread while open
    std::array<std::unique_ptr<Mix_Chunk, ChunkFree>, SoundCount> chunks;  // effects and the buzz
    std::array<std::unique_ptr<Mix_Music, MusicFree>, SoundCount> tunes;   // the music
    Sound currentTune = Sound::Count;  // the piece playing or held; Count: none
    bool buzzing = false;              // the buzz loop runs on BuzzChannel
    bool loopsPaused = false;          // PauseLoops holds the music and the buzz
    Uint8 buzzLeft = 0;                // the buzz's speaker levels now set; 0 and 0 once stopped
    Uint8 buzzRight = 0;
};
