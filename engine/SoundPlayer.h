// The game's sound on SDL_mixer: the audio device, every sound loaded once, effects, the buzz, music.
#pragma once

#include "engine/DataFolder.h"
#include "engine/SoundOutput.h"

#include <SDL_mixer.h>

#include <array>
#include <memory>
#include <string>

// Opens audio at 44.1 kHz stereo with a 1024-frame buffer (23 ms), so that a sound starts
// within about 25 ms of being asked for. Effects play on channels 1 and up, the buzz loops on
// channel 0, kept for it alone. Without an audio device, or for a sound whose file is missing
// or cannot be decoded, Open prints one line saying so and the sounds concerned are simply not
// heard: no call ever fails, blocks or waits for a sound. Only regular files of at most
// SmallFileReader::DataFileLimit bytes are read, without blocking, and decoded from memory (a
// pipe at a sound's name is refused, never waited for). One player is open at a time.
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

    struct ReaderClose {
        void operator()(SDL_RWops* reader) const { SDL_RWclose(reader); }
    };
    // The bytes of a piece of music and the reader SDL_mixer streams it from while it plays.
    struct TuneSource {
        std::string bytes;
        std::unique_ptr<SDL_RWops, ReaderClose> reader;
    };

    void LoadAll();
    void Close();

    DataFolder dataFolder;
    void ApplyVolume();

    bool open = false;
    bool muted = false;
    std::array<std::unique_ptr<Mix_Chunk, ChunkFree>, SoundCount> chunks;  // effects and the buzz
    std::array<TuneSource, SoundCount> tuneSources;  // declared first: outlives the music below
    std::array<std::unique_ptr<Mix_Music, MusicFree>, SoundCount> tunes;   // the music
    Sound currentTune = Sound::Count;  // the piece playing or held; Count: none
    bool buzzing = false;              // the buzz loop runs on BuzzChannel
    bool loopsPaused = false;          // PauseLoops holds the music and the buzz
    Uint8 buzzLeft = 0;                // the buzz's speaker levels now set; 0 and 0 once stopped
    Uint8 buzzRight = 0;
};
