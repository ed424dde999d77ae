// The sounds the game plays, named once, with the file each is rendered into.
#pragma once

// Effects are played once, BeeBuzz loops on a channel of its own, the two music pieces loop as
// the music. Count is no sound: it is the number of sounds.
enum class Sound : int {
    Jump,
    SuperJump,
    SuperJumpArmed,
    SuperJumpAvailable,
    LevelUp,
    BeeBuzz,
    Sting,
    Fall,
    GameOver,
    NewBest,
    TypeTick,
    Saved,
    Click,
    MusicCalm,
    MusicPlay,
    Count,
};

constexpr int SoundCount = static_cast<int>(Sound::Count);

// The file name of a sound inside the game's sounds folder; "" for Count.
constexpr const char* FileNameOf(Sound sound) {
    switch (sound) {
    case Sound::Jump: return "jump.ogg";
    case Sound::SuperJump: return "super-jump.ogg";
    case Sound::SuperJumpArmed: return "super-jump-armed.ogg";
    case Sound::SuperJumpAvailable: return "super-jump-available.ogg";
    case Sound::LevelUp: return "level-up.ogg";
    case Sound::BeeBuzz: return "bee-buzz.ogg";
    case Sound::Sting: return "sting.ogg";
    case Sound::Fall: return "fall.ogg";
    case Sound::GameOver: return "game-over.ogg";
    case Sound::NewBest: return "new-best.ogg";
    case Sound::TypeTick: return "type-tick.wav";
    case Sound::Saved: return "saved.ogg";
    case Sound::Click: return "click.wav";
    case Sound::MusicCalm: return "music-calm.ogg";
    case Sound::MusicPlay: return "music-play.ogg";
    case Sound::Count: break;
    }
    return "";
}

// Music is streamed while it plays; everything else is decoded whole when loaded.
constexpr bool IsMusic(Sound sound) {
    return sound == Sound::MusicCalm || sound == Sound::MusicPlay;
}
