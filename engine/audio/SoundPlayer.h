// Sound on SDL_mixer: the audio device, a given table of sounds loaded once, effects, one panned loop, music.
#pragma once

#include "engine/files/DataFolder.h"
#include "engine/audio/MixLimiter.h"

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

// Plays the sounds of a table it is given, each known by its place in the table (its id).
// Opens audio at 44.1 kHz stereo with a 1024-frame buffer (23 ms), so that a sound starts
// within about 25 ms of being asked for. Effects play on channels 1 and up, the loop on
// channel 0, kept for it alone. Without an audio device, or for a sound whose file is missing
// or cannot be decoded, Open prints one line saying so and the sounds concerned are simply not
// heard: no call ever fails, blocks or waits for a sound, and an id outside the table or of
// another kind than the call plays is ignored. Only regular files of at most
// SmallFileReader::DataFileLimit bytes are read, without blocking, and decoded from memory (a
// pipe at a sound's name is refused, never waited for). One player is open at a time.
// Everything is mixed with 12 dB of room and brought back up by a soft limiter on the mixed
// stream (MixLimiter), so that no sum of sounds ever reaches -1 dBFS.
class SoundPlayer {
public:
    static constexpr int Frequency = 44100;   // Hz
    static constexpr int BufferFrames = 1024; // sample frames per mixing pass: 23.2 ms
    static constexpr int ChannelCount = 16;   // mixing channels, the loop's included
    static constexpr int LoopChannel = 0;

    // How a sound of the table is played.
    enum class Kind {
        Effect,  // once, on any free channel (Play); decoded whole when loaded
        Loop,    // over and over on the loop channel, panned (Loop); decoded whole when loaded
        Music,   // over and over as the music (PlayMusic); streamed while it plays
    };

    // One sound of the table: its file (path to open, name in messages) and how it is played.
    struct Entry {
        DataFolder::File file;
        Kind kind = Kind::Effect;
    };

    explicit SoundPlayer(std::vector<Entry> table) : sounds(std::move(table)) {}
    ~SoundPlayer();  // stops everything and closes the device
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the audio device and loads every sound. Returns false, after one line on standard
    // error saying why, when there is no usable audio device: the player then plays nothing.
    // Files that cannot be loaded are named together on one line; the other sounds play.
    bool Open();
    bool IsOpen() const { return open; }
    // Whether the sound was loaded by Open.
    bool IsLoaded(int id) const;

    // Starts an effect once on a free channel; with all of them busy it is dropped.
    void Play(int effect);
    // Starts the loop `id` on the loop channel unless it is already running there (another
    // loop running is replaced), and places it between the speakers: balance -1 is far left,
    // 0 the middle, 1 far right (values beyond are taken as the edge).
    void Loop(int id, float balance);
    void StopLoop();
    // Loops the piece from its start, unless it is the piece already playing (or held by
    // PauseLoops), which then simply goes on. A piece that cannot be played stops the last one.
    void PlayMusic(int tune);
    void StopMusic();
    // Holds the music and the loop where they are; ResumeLoops lets them go on from there. A new
    // piece of music ends the hold.
    void PauseLoops();
    void ResumeLoops();
    // Muted, nothing is heard and effects asked for are dropped; the music and the loop go on
    // silently, so that they are heard where they have got to once the sound is back on.
    void SetMuted(bool muted);
    // The volumes of the music and of the effects (loops included), each from 0 (silent) to
    // FullVolume (the level of the sound files); values beyond are taken as the nearest end.
    // Both are FullVolume until this is called.
    static constexpr int FullVolume = 10;
    void SetVolumes(int music, int effects);

    // The mixer's volume (0 to MIX_MAX_VOLUME) for a volume of 0 to 10 (values beyond are taken
    // as the nearest end): 10 plays a sound at the level of its file once the limiter has given
    // the headroom back, each step down is 3 dB quieter, 0 is silent.
    static int MixerVolume(int volume);

    // The speaker levels (0 to 255) the loop gets for a balance: the near side at full level,
    // the far side fading to a quarter at the edge.
    static void PanLevels(float balance, Uint8& left, Uint8& right);

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct MusicFree {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };

    // The sound `id` when it is in the table and of `kind`, else nullptr.
    const Entry* Find(int id, Kind kind) const;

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
    void ApplyVolume();
    // The limiter's hook on the mixed stream, run by SDL_mixer on its audio thread.
    static void LimitMix(void* limiter, Uint8* stream, int length);

    std::vector<Entry> sounds;
    bool open = false;
    bool muted = false;
    int musicVolume = FullVolume;    // 0 to 10
    int effectsVolume = FullVolume;  // 0 to 10, the loop's included
    MixLimiter limiter{Frequency};   // used by the audio thread while open
    std::vector<std::unique_ptr<Mix_Chunk, ChunkFree>> chunks;  // effects and loops, by id
    std::vector<TuneSource> tuneSources;  // declared first: outlives the music below
    std::vector<std::unique_ptr<Mix_Music, MusicFree>> tunes;   // the music, by id
    int currentTune = -1;     // the piece playing or held; -1: none
    int currentLoop = -1;     // the loop running on LoopChannel; -1: none
    bool loopsPaused = false; // PauseLoops holds the music and the loop
    Uint8 loopLeft = 0;       // the loop's speaker levels now set; 0 and 0 once stopped
    Uint8 loopRight = 0;
};
