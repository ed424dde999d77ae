// What the game asks of its sound, as one small interface; this base class itself plays nothing.
#pragma once

#include "game/GameSounds.h"

// The game holds one of these and tells it what happens; GameSoundPlayer makes it heard on the
// engine's SoundPlayer, tests put a recorder in its place. No call may make the caller wait for
// the sound, and none may fail loudly: a sound that cannot be played is simply not heard.
class SoundOutput {
public:
    static constexpr int FullVolume = 10;  // the loudest of the volumes 0 to 10

    SoundOutput() = default;
    virtual ~SoundOutput() = default;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Starts a one-shot effect (not the buzz, not a piece of music) on a free channel.
    virtual void Play(Sound /*effect*/) {}
    // Starts the bee's buzz loop unless it is running, and places it between the speakers:
    // balance -1 is far left, 0 the middle, 1 far right (values beyond are taken as the edge).
    virtual void Buzz(float /*balance*/) {}
    virtual void StopBuzz() {}
    // Loops the piece from its start, unless it is the piece already playing (or held by
    // PauseLoops), which then simply goes on.
    virtual void PlayMusic(Sound /*tune*/) {}
    virtual void StopMusic() {}
    // Holds the music and the buzz where they are; ResumeLoops lets them go on from there.
    virtual void PauseLoops() {}
    virtual void ResumeLoops() {}
    // Muted, nothing is heard and effects asked for are dropped; the music and the buzz go on
    // silently, so that they are heard where they have got to once the sound is back on.
    virtual void SetMuted(bool /*muted*/) {}
    // The volumes of the music and of the effects (the buzz is an effect), each from 0 (silent)
    // to FullVolume (the level of the sound files); values beyond are taken as the nearest end.
    // Both are FullVolume until this is called.
    virtual void SetVolumes(int /*music*/, int /*effects*/) {}
};
