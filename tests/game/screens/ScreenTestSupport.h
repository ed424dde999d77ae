// What the tests of each screen share: the screen shown as its own class, the clicks heard, a table of keys and where they lead.
#pragma once

#include "tests/game/GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace screentest {

using namespace gametest;

// The screen shown, as the class the test expects; null (and a failed expectation) otherwise.
template <typename Kind>
Kind* ShownAs(TestGame& game) {
    auto* shown = dynamic_cast<Kind*>(&game.Shown());
    EXPECT_NE(shown, nullptr) << "the screen shown is not of the class expected";
    return shown;
}

// Counts the clicks the game asks for: the sound of a change of screen by a key.
class ClickCounter : public SoundOutput {
public:
    explicit ClickCounter(std::shared_ptr<int> counted) : clicks(std::move(counted)) {}
    void Play(Sound effect) override {
        if (effect == Sound::Click)
            ++*clicks;
    }

private:
    std::shared_ptr<int> clicks;
};

// A key given to a screen, and what it leads to: the state after it, whether the game's loop is
// told to end, whether a click is heard.
struct KeyCase {
    const char* name;
    int key;
    GameState after;
    bool quits;
    bool clicks;
};

// A started game on the dummy driver with the game's art in a work folder, its clicks counted.
class ScreenGame {
public:
    ScreenGame() {
        folder.CopyAllAssets();
        EXPECT_EQ(game.StartHeadless(), 0);
        game.SetSoundOutput(std::make_unique<ClickCounter>(clicks));
    }
    ~ScreenGame() { game.Shutdown(); }
    ScreenGame(const ScreenGame&) = delete;
    ScreenGame& operator=(const ScreenGame&) = delete;

    // Gives `key` to the screen `screen` (the one shown) and checks where it leads.
    template <typename Kind>
    void ExpectKey(Kind& screen, const KeyCase& c) {
        SCOPED_TRACE(c.name);
        const int before = *clicks;
        screen.OnKey(c.key);
        EXPECT_EQ(game.GetState(), c.after);
        EXPECT_EQ(game.exitCode == 0, c.quits);
        EXPECT_EQ(*clicks - before, c.clicks ? 1 : 0);
    }

    WorkFolder folder;
    TestGame game;
    std::shared_ptr<int> clicks = std::make_shared<int>(0);
};

// The committed replay short.replay, loaded (a failed expectation when it cannot be).
inline Replay ShortReplay() {
    Replay replay;
    std::string message;
    const std::string file = std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/replays/short.replay";
    EXPECT_EQ(Replay::Load(file, replay, message), Replay::Refusal::None) << message;
    return replay;
}

}  // namespace screentest
