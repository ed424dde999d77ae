// The sound player: opening the device, loading the sounds, channels, panning, music and muting.
#include "engine/SoundPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

SoundPlayer::~SoundPlayer() {
    Close();
}

DataFolder::File SoundPlayer::FileOf(Sound sound) const {
    return dataFolder.Sound(FileNameOf(sound));
}

bool SoundPlayer::IsLoaded(Sound sound) const {
    const auto index = static_cast<size_t>(sound);
    if (index >= chunks.size())
        return false;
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
    Mix_ReserveChannels(BuzzChannel + 1);  // never handed out for an effect
    LoadAll();
    ApplyVolume();
    return true;
}

void SoundPlayer::LoadAll() {
    // Ogg Vorbis support may be a library loaded on demand; a failure shows in the loads below.
    Mix_Init(MIX_INIT_OGG);
    std::string failures;
    for (int i = 0; i < SoundCount; ++i) {
        const auto sound = static_cast<Sound>(i);
        const DataFolder::File file = FileOf(sound);
        const std::string& path = file.path;
        bool loaded = false;
        if (IsMusic(sound)) {
            tunes[static_cast<size_t>(i)].reset(Mix_LoadMUS(path.c_str()));
            loaded = tunes[static_cast<size_t>(i)] != nullptr;
        } else {
            chunks[static_cast<size_t>(i)].reset(Mix_LoadWAV(path.c_str()));
            loaded = chunks[static_cast<size_t>(i)] != nullptr;
        }
        if (!loaded)
            failures += (failures.empty() ? "" : ", ") + file.shownName + " (" + Mix_GetError() + ")";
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
    Mix_CloseAudio();
    // No Mix_Quit: SDL_mixer 1.2.12 frees its sound font list there without forgetting it, so a
    // second player in the same process would free it twice. Mix_Init may be called again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
    buzzing = false;
    loopsPaused = false;
    currentTune = Sound::Count;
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
    // Every channel, the buzz's included, and the music; the levels are set in the files. The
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

void SoundPlayer::Play(Sound effect) {
    if (!open || muted || IsMusic(effect) || effect == Sound::BeeBuzz)
        return;
    const auto index = static_cast<size_t>(effect);
    if (index >= chunks.size() || chunks[index] == nullptr)
        return;
    // Any free channel but the buzz's; with all of them busy the effect is dropped.
    Mix_PlayChannel(-1, chunks[index].get(), 0);
}

void SoundPlayer::PanLevels(float balance, Uint8& left, Uint8& right) {
    const float b = std::clamp(balance, -1.0f, 1.0f);
    const auto level = [](float fade) { return static_cast<Uint8>(255.0f - 191.0f * fade + 0.5f); };
    left = b > 0.0f ? level(b) : 255;
    right = b < 0.0f ? level(-b) : 255;
}

void SoundPlayer::Buzz(float balance) {
    Mix_Chunk* buzz = open ? chunks[static_cast<size_t>(Sound::BeeBuzz)].get() : nullptr;
    if (buzz == nullptr)
        return;
    Uint8 left = 0;
    Uint8 right = 0;
    PanLevels(balance, left, right);
    // The panning is set before the loop starts, so the loop is never heard unpanned; it is
    // changed only when the levels do, each change taking the mixer's lock briefly.
    if (left != buzzLeft || right != buzzRight) {
        Mix_SetPanning(BuzzChannel, left, right);
        buzzLeft = left;
        buzzRight = right;
    }
    if (!buzzing) {
        Mix_PlayChannel(BuzzChannel, buzz, -1);
        if (loopsPaused)
            Mix_Pause(BuzzChannel);
        buzzing = true;
    }
}

void SoundPlayer::StopBuzz() {
    if (!open || !buzzing)
        return;
    // Halting a channel also drops its panning.
    Mix_HaltChannel(BuzzChannel);
    buzzing = false;
    buzzLeft = 0;
    buzzRight = 0;
}

void SoundPlayer::PlayMusic(Sound tune) {
    if (!open || !IsMusic(tune) || tune == currentTune)
        return;
    currentTune = tune;
    // A new piece ends the hold on the loops: the music starts, and a held buzz goes on.
    if (loopsPaused && buzzing)
        Mix_Resume(BuzzChannel);
    loopsPaused = false;
    Mix_Music* music = tunes[static_cast<size_t>(tune)].get();
    if (music != nullptr)
        Mix_PlayMusic(music, -1);
    else
        Mix_HaltMusic();  // the piece cannot be played: at least the last one does not go on
}

void SoundPlayer::StopMusic() {
    if (!open || currentTune == Sound::Count)
        return;
    Mix_HaltMusic();
    currentTune = Sound::Count;
}

void SoundPlayer::PauseLoops() {
    if (!open || loopsPaused)
        return;
    Mix_PauseMusic();
    if (buzzing)
        Mix_Pause(BuzzChannel);
    loopsPaused = true;
}

void SoundPlayer::ResumeLoops() {
    if (!open || !loopsPaused)
        return;
    Mix_ResumeMusic();
    if (buzzing)
        Mix_Resume(BuzzChannel);
    loopsPaused = false;
}

void SoundPlayer::SetMuted(bool mute) {
    muted = mute;
    ApplyVolume();
}
