// The game's sound made heard: its sounds and their files handed to the engine's SoundPlayer.
#pragma once

#include "engine/files/DataFolder.h"
#include "game/GameFiles.h"
#include "engine/audio/SoundPlayer.h"
#include "game/SoundOutput.h"

#include <string>

// Every Sound is the sound of the same number in the player's table, found in the data folder's
// sounds/ (assets/sounds/ below the working directory for a data folder that nobody set): the
// music pieces as music, the buzz as the loop, the others as effects. What the player does
// without a device or with broken files, it does here too.
class GameSoundPlayer : public SoundOutput {
public:
    explicit GameSoundPlayer(const DataFolder& folder = GameFiles::WorkingFolder());

    // The file of a sound: its path, and its name in messages.
    static DataFolder::File FileOf(const DataFolder& folder, Sound sound);
    DataFolder::File FileOf(Sound sound) const { return FileOf(dataFolder, sound); }
    std::string PathOf(Sound sound) const { return FileOf(sound).shownName; }

    // SoundPlayer::Open: false, after one line saying why, when there is no usable audio device.
    bool Open() { return player.Open(); }
    bool IsOpen() const { return player.IsOpen(); }
    bool IsLoaded(Sound sound) const { return player.IsLoaded(static_cast<int>(sound)); }

    void Play(Sound effect) override;
    void Buzz(float balance) override;
    void StopBuzz() override;
    void PlayMusic(Sound tune) override;
    void StopMusic() override;
    void PauseLoops() override;
    void ResumeLoops() override;
    void SetMuted(bool muted) override;
    void SetVolumes(int music, int effects) override;

private:
    DataFolder dataFolder;
    SoundPlayer player;
};
