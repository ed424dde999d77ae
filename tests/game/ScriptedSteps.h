// Scripts for the game's real loop: steps tried one per pass (presses, waits and checks), and the options shown.
#pragma once

#include "tests/game/GameTestSupport.h"
#include "game/screens/OptionsPanel.h"
#include "tests/support/PadEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gametest {

using harness::PushPadHat;
using harness::PushPadTap;

// A script of steps, one tried per pass after a pause of a few passes: each returns true once it
// is done (a press is done at once; a wait when what it waits for has come).
class Steps {
public:
    using Step = std::function<bool(ScriptedGame&)>;
    void Add(std::string name, Step step) { steps.push_back({std::move(name), std::move(step)}); }
    void Tap(GamePads::Button button) {
        Add("tap", [button](ScriptedGame&) {
            PushPadTap(ButtonOf(button));
            return true;
        });
    }
    void Hat(int value) {
        Add("hat", [value](ScriptedGame&) {
            PushPadHat(value);
            return true;
        });
        Add("hat centred", [](ScriptedGame&) {
            PushPadHat(SDL_HAT_CENTERED);
            return true;
        });
    }
    void Key(int key) {
        Add("key", [key](ScriptedGame&) {
            harness::PushTap(key);
            return true;
        });
    }
    void Expect(std::string what, std::function<bool(ScriptedGame&)> check) {
        Add(what, [what, check](ScriptedGame& game) {
            EXPECT_TRUE(check(game)) << what;
            return true;
        });
    }
    void WaitFor(std::string what, std::function<bool(ScriptedGame&)> check) { Add(what, std::move(check)); }
    // With TRUNDLE_SCREENSHOTS naming a folder, the frame shown is saved there as `name`.bmp
    // (scripts/screenshots.sh makes the pictures of docs/screenshots/ from them).
    void Shot(const std::string& name) {
        if (!shots)
            return;
        Add("shot " + name, [name](ScriptedGame& game) {
            const char* folder = std::getenv("TRUNDLE_SCREENSHOTS");
            if (folder != nullptr && *folder != '\0')
                SDL_SaveBMP(game.screen, (std::string(folder) + "/" + name + ".bmp").c_str());
            return true;
        });
    }

    // Runs the script in the game's loop; the game quits once it is done.
    void Run(ScriptedGame& game) {
        game.script = [this](ScriptedGame& g, int /*pass*/) {
            if (++idle < Pause || at >= steps.size())
                return;
            if (steps[at].step(g)) {
                ++at;
                idle = 0;
            }
        };
        game.RunScript();
    }
    bool Finished() const { return at >= steps.size(); }
    bool shots = true;  // whether Shot saves frames at all
    std::string Current() const { return at < steps.size() ? steps[at].name : "done"; }

private:
    static constexpr int Pause = 4;  // passes between steps: every press is taken before the next
    struct Named {
        std::string name;
        Step step;
    };
    std::vector<Named> steps;
    size_t at = 0;
    int idle = 0;
};

// The options shown over the screen, or null.
inline const OptionsPanel* Options(ScriptedGame& game) {
    return game.Shown().Options();
}

}  // namespace gametest
