// The sound player: opening the device, loading the table's sounds, channels, panning, music and muting.
#include "engine/audio/SoundPlayer.h"

#include "engine/files/SmallFileReader.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

SoundPlayer::~SoundPlayer() {
    Close();
}

const SoundPlayer::Entry* SoundPlayer::Find(int id, Kind kind) const {
    if (id < 0 || static_cast<size_t>(id) >= sounds.size())
        return nullptr;
    const Entry& entry = sounds[static_cast<size_t>(id)];
    return entry.kind == kind ? &entry : nullptr;
}

bool SoundPlayer::IsLoaded(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= chunks.size())
        return false;
    const auto index = static_cast<size_t>(id);
    return chunks[index] != nullptr || tunes[index] != nullptr;
}

bool SoundPlayer::Open() {
    if (open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        std::fprintf(stderr, "Sound is off: no audio device (%s)\n", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(Frequency, AUDIO_S16SYS, 2, BufferFrames) < 0) {
        std::fprintf(stderr, "Sound is off: the audio device cannot be opened (%s)\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open = true;
    Mix_AllocateChannels(ChannelCount);
    Mix_ReserveChannels(LoopChannel + 1);  // never handed out for an effect
    LoadAll();
    ApplyVolume();
    return true;
}

void SoundPlayer::LoadAll() {
    // Ogg Vorbis support may be a library loaded on demand; a failure shows in the loads below.
    Mix_Init(MIX_INIT_OGG);
    std::string failures;
    chunks.resize(sounds.size());
    tuneSources.resize(sounds.size());
    tunes.resize(sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        const DataFolder::File& file = sounds[i].file;
        // Read whole first, never blocking and never past the bound: a pipe or a device at a
        // sound's name is refused instead of waited for; SDL_mixer then decodes from memory.
        SmallFileReader::Result read = SmallFileReader::Read(file.path, SmallFileReader::DataFileLimit);
        std::string why;
        if (read.outcome != SmallFileReader::Outcome::Read)
            why = read.error == EINVAL ? "not a regular file" : std::strerror(read.error);
        else if (read.cut)
            why = "larger than the largest data file the game reads";
        bool loaded = false;
        if (why.empty() && sounds[i].kind == Kind::Music) {
            // Music is decoded while it plays, from these very bytes: they and their reader
            // live as long as the music (SDL_mixer 1.2 neither copies nor frees them).
            TuneSource& held = tuneSources[i];
            held.bytes = std::move(read.bytes);
            held.reader.reset(SDL_RWFromConstMem(held.bytes.data(), static_cast<int>(held.bytes.size())));
            if (held.reader != nullptr)
                tunes[i].reset(Mix_LoadMUS_RW(held.reader.get()));
            loaded = tunes[i] != nullptr;
            if (!loaded)
                held = TuneSource{};
        } else if (why.empty()) {
            // An effect is decoded whole at once; the reader goes with the load.
            SDL_RWops* reader = SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size()));
            if (reader != nullptr)
                chunks[i].reset(Mix_LoadWAV_RW(reader, 1));
            loaded = chunks[i] != nullptr;
        }
        if (!loaded && why.empty())
            why = Mix_GetError();
        if (!loaded)
            failures += (failures.empty() ? "" : ", ") + file.shownName + " (" + why + ")";
    }
    if (!failures.empty())
        std::fprintf(stderr, "Some sounds are off, their files cannot be loaded: %s\n", failures.c_str());
}

void SoundPlayer::Close() {
    if (!open)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& chunk : chunks)
        chunk.reset();
    for (auto& tune : tunes)
        tune.reset();
    for (auto& held : tuneSources)
        held = TuneSource{};  // only once its music is gone
    Mix_CloseAudio();
    // No Mix_Quit: SDL_mixer 1.2.12 frees its sound font list there without forgetting it, so a
    // second player in the same process would free it twice. Mix_Init may be called again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
    currentLoop = -1;
    loopsPaused = false;
    currentTune = -1;
}

int SoundPlayer::MixerVolume(int volume) {
    const int steps = std::clamp(volume, 0, FullVolume);
    if (steps == 0)
        return 0;
    // The headroom: at full volume a sound is mixed at 1/MixGain of its level.
    const double full = static_cast<double>(MIX_MAX_VOLUME) / MixLimiter::MixGain;
    return static_cast<int>(std::lround(full * std::pow(10.0, -3.0 * (FullVolume - steps) / 20.0)));
}

void SoundPlayer::ApplyVolume() {
    if (!open)
        return;
    // Every channel, the loop's included, and the music; the levels are set in the files. The
    // limiter hook is set again each time, which costs nothing and holds for a reopened device.
    Mix_SetPostMix(&SoundPlayer::LimitMix, &limiter);
    Mix_Volume(-1, muted ? 0 : MixerVolume(effectsVolume));
    Mix_VolumeMusic(muted ? 0 : MixerVolume(musicVolume));
}

void SoundPlayer::LimitMix(void* limiter, Uint8* stream, int length) {
    // The device was opened for signed 16-bit samples in the machine's order; SDL_mixer hands
    // the stream over whole frames at a time.
    static_cast<MixLimiter*>(limiter)->Process(reinterpret_cast<int16_t*>(stream),
                                               static_cast<size_t>(std::max(0, length)) / sizeof(int16_t));
}

void SoundPlayer::SetVolumes(int music, int effects) {
    musicVolume = std::clamp(music, 0, FullVolume);
    effectsVolume = std::clamp(effects, 0, FullVolume);
    ApplyVolume();
}

void SoundPlayer::Play(int effect) {
    if (!open || muted || Find(effect, Kind::Effect) == nullptr)
        return;
    Mix_Chunk* chunk = chunks[static_cast<size_t>(effect)].get();
    if (chunk == nullptr)
        return;
    // Any free channel but the loop's; with all of them busy the effect is dropped.
    Mix_PlayChannel(-1, chunk, 0);
}

void SoundPlayer::PanLevels(float balance, Uint8& left, Uint8& right) {
    const float b = std::clamp(balance, -1.0f, 1.0f);
    const auto level = [](float fade) { return static_cast<Uint8>(255.0f - 191.0f * fade + 0.5f); };
    left = b > 0.0f ? level(b) : 255;
    right = b < 0.0f ? level(-b) : 255;
}

void SoundPlayer::Loop(int id, float balance) {
    Mix_Chunk* loop = open && Find(id, Kind::Loop) != nullptr ? chunks[static_cast<size_t>(id)].get() : nullptr;
    if (loop == nullptr)
        return;
    Uint8 left = 0;
    Uint8 right = 0;
    PanLevels(balance, left, right);
    // The panning is set before the loop starts, so the loop is never heard unpanned; it is
    // changed only when the levels do, each change taking the mixer's lock briefly.
    if (left != loopLeft || right != loopRight) {
        Mix_SetPanning(LoopChannel, left, right);
        loopLeft = left;
        loopRight = right;
    }
    if (currentLoop != id) {
        Mix_PlayChannel(LoopChannel, loop, -1);
        if (loopsPaused)
            Mix_Pause(LoopChannel);
        currentLoop = id;
    }
}

void SoundPlayer::StopLoop() {
    if (!open || currentLoop < 0)
        return;
    // Halting a channel also drops its panning.
    Mix_HaltChannel(LoopChannel);
    currentLoop = -1;
    loopLeft = 0;
    loopRight = 0;
}

void SoundPlayer::PlayMusic(int tune) {
    if (!open || Find(tune, Kind::Music) == nullptr || tune == currentTune)
        return;
    currentTune = tune;
    // A new piece ends the hold on the loops: the music starts, and a held loop goes on.
    if (loopsPaused && currentLoop >= 0)
        Mix_Resume(LoopChannel);
    loopsPaused = false;
    Mix_Music* music = tunes[static_cast<size_t>(tune)].get();
    if (music != nullptr)
        Mix_PlayMusic(music, -1);
    else
        Mix_HaltMusic();  // the piece cannot be played: at least the last one does not go on
}

void SoundPlayer::StopMusic() {
    if (!open || currentTune < 0)
        return;
    Mix_HaltMusic();
    currentTune = -1;
}

void SoundPlayer::PauseLoops() {
    if (!open || loopsPaused)
        return;
    Mix_PauseMusic();
    if (currentLoop >= 0)
        Mix_Pause(LoopChannel);
    loopsPaused = true;
}

void SoundPlayer::ResumeLoops() {
    if (!open || !loopsPaused)
        return;
    Mix_ResumeMusic();
    if (currentLoop >= 0)
        Mix_Resume(LoopChannel);
    loopsPaused = false;
}

void SoundPlayer::SetMuted(bool mute) {
    muted = mute;
    ApplyVolume();
}
