// What the sound tests share: a recorder in place of the game's sound that notes every request with the game clock.
#pragma once

#include "tests/game/GameTestSupport.h"
#include "game/GameSounds.h"
#include "game/SoundOutput.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace soundtest {

using namespace gametest;

// One thing the game asked its sound for, at the game clock it asked.
struct Heard {
    int clock = 0;
    std::string what;  // an effect's or a piece's file name without extension, or what was done
    bool operator==(const Heard& other) const { return clock == other.clock && what == other.what; }
    bool operator<(const Heard& other) const { return std::tie(clock, what) < std::tie(other.clock, other.what); }
};

inline std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << heard.clock << " " << heard.what;
}

inline std::string NameOf(Sound sound) {
    const std::string file = FileNameOf(sound);
    return file.substr(0, file.find('.'));
}

// What a recorder keeps; shared with the test, since the game owns the recorder.
struct SoundLog {
    std::vector<Heard> heard;
    float balance = 0.0f;  // of the last Buzz
};

// Stands in for the player: notes every request with the game's clock. Buzz is noted when it
// starts; the balance of every call is kept.
class SoundRecorder : public SoundOutput {
public:
    SoundRecorder(std::shared_ptr<SoundLog> sharedLog, MyProjectMain& heardGame)
        : log(std::move(sharedLog)), game(heardGame) {}

    void Play(Sound effect) override { Note(NameOf(effect)); }
    void Buzz(float balance) override {
        if (!buzzing)
            Note("buzz");
        buzzing = true;
        log->balance = balance;
    }
    void StopBuzz() override {
        Note("buzz off");
        buzzing = false;
    }
    void PlayMusic(Sound tune) override { Note(NameOf(tune)); }
    void StopMusic() override { Note("music off"); }
    void PauseLoops() override { Note("hold"); }
    void ResumeLoops() override { Note("go on"); }
    void SetMuted(bool muted) override { Note(muted ? "mute" : "sound on"); }

private:
    void Note(const std::string& what) { log->heard.push_back({game.GetClock(), what}); }

    std::shared_ptr<SoundLog> log;
    MyProjectMain& game;
    bool buzzing = false;
};

// Starts the game headless and puts a recorder in its sound's place.
template <typename Game>
std::shared_ptr<SoundLog> Listen(Game& game) {
    auto log = std::make_shared<SoundLog>();
    game.SetSoundOutput(std::make_unique<SoundRecorder>(log, game));
    return log;
}

// The entries from `from` on.
inline std::vector<Heard> Since(const SoundLog& log, size_t from) {
    return std::vector<Heard>(log.heard.begin() + static_cast<std::ptrdiff_t>(from), log.heard.end());
}

}  // namespace soundtest
