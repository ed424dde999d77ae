// The sound player: opening the device, loading the sounds, channels, panning, music and muting.
#include "engine/SoundPlayer.h"

#include "engine/SmallFileReader.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
        const auto index = static_cast<size_t>(i);
        // Read whole first, never blocking and never past the bound: a pipe or a device at a
        // sound's name is refused instead of waited for; SDL_mixer then decodes from memory.
        SmallFileReader::Result read = SmallFileReader::Read(file.path, SmallFileReader::DataFileLimit);
        std::string why;
        if (read.outcome != SmallFileReader::Outcome::Read)
            why = read.error == EINVAL ? "not a regular file" : std::strerror(read.error);
        else if (read.cut)
            why = "larger than the largest data file the game reads";
        bool loaded = false;
        if (why.empty() && IsMusic(sound)) {
            // Music is decoded while it plays, from these very bytes: they and their reader
            // live as long as the music (SDL_mixer 1.2 neither copies nor frees them).
            TuneSource& held = tuneSources[index];
            held.bytes = std::move(read.bytes);
            held.reader.reset(SDL_RWFromConstMem(held.bytes.data(), static_cast<int>(held.bytes.size())));
            if (held.reader != nullptr)
                tunes[index].reset(Mix_LoadMUS_RW(held.reader.get()));
            loaded = tunes[index] != nullptr;
            if (!loaded)
                held = TuneSource{};
        } else if (why.empty()) {
            // An effect is decoded whole at once; the reader goes with the load.
            SDL_RWops* reader = SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size()));
            if (reader != nullptr)
                chunks[index].reset(Mix_LoadWAV_RW(reader, 1));
            loaded = chunks[index] != nullptr;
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
    buzzing = false;
    loopsPaused = false;
    currentTune = Sound::Count;
}

void SoundPlayer::ApplyVolume() {
    if (!open)
        return;
    // Every channel, the buzz's included, and the music; the levels are set in the files.
    Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
    Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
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
