// The game's sound table for the engine's sound player, and the calls passed on to it.
#include "game/GameSoundPlayer.h"

#include <vector>

namespace {

// Builds the engine player's sound table from the game's enumeration and forwards the game's sound
// calls to that player. Entries are pushed in enumeration order, so a Sound cast to int is its
// index in the table; the calls below rely on this when they pass a number.
std::vector<SoundPlayer::Entry> TableOf(const DataFolder& folder) {
    std::vector<SoundPlayer::Entry> table;
    for (int i = 0; i < SoundCount; ++i) {
        const auto sound = static_cast<Sound>(i);
        // Music is asked for first, then the one loop; whatever remains is an effect, so a new
        // Sound becomes an effect unless it is named here or in IsMusic.
        const SoundPlayer::Kind kind = IsMusic(sound)            ? SoundPlayer::Kind::Music
                                       : sound == Sound::BeeBuzz ? SoundPlayer::Kind::Loop
                                                                 : SoundPlayer::Kind::Effect;
        table.push_back({GameSoundPlayer::FileOf(folder, sound), kind});
    }
    return table;
}

}  // namespace

GameSoundPlayer::GameSoundPlayer(const DataFolder& folder) : dataFolder(folder), player(TableOf(folder)) {}

DataFolder::File GameSoundPlayer::FileOf(const DataFolder& folder, Sound sound) {
    return folder.Sound(FileNameOf(sound));
}

void GameSoundPlayer::Play(Sound effect) {
    player.Play(static_cast<int>(effect));
}

void GameSoundPlayer::Buzz(float balance) {
    player.Loop(static_cast<int>(Sound::BeeBuzz), balance);
}

void GameSoundPlayer::StopBuzz() {
    // No number is needed, as the table holds a single loop.
    player.StopLoop();
}

void GameSoundPlayer::PlayMusic(Sound tune) {
    player.PlayMusic(static_cast<int>(tune));
}

void GameSoundPlayer::StopMusic() {
    player.StopMusic();
}

void GameSoundPlayer::PauseLoops() {
    player.PauseLoops();
}

void GameSoundPlayer::ResumeLoops() {
    player.ResumeLoops();
}

void GameSoundPlayer::SetMuted(bool muted) {
    player.SetMuted(muted);
}

// SetVolumes passes its numbers on unscaled, so the build stops if the two ranges ever differ.
static_assert(SoundOutput::FullVolume == SoundPlayer::FullVolume, "the game's volumes are the player's");

void GameSoundPlayer::SetVolumes(int music, int effects) {
    player.SetVolumes(music, effects);
}
