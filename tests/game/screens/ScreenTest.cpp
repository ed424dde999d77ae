// What every screen is unless it says otherwise: the screen each state gets, a step that moves the clock, pad buttons as the settings number them, and the keys and states it leaves to the game.
#include "ScreenTestSupport.h"
#include "engine/files/Settings.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/HighScoresScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/PlayScreen.h"
#include "game/screens/Screen.h"

#include <memory>
#include <typeinfo>
#include <vector>

using namespace screentest;

namespace {

// A screen with nothing of its own but a note of the pad buttons it is handed.
class BareScreen : public Screen {
public:
    using Screen::Screen;
    bool OnPad(GamePads::Button button) override {
        buttons.push_back(button);
        return true;
    }
    std::vector<GamePads::Button> buttons;
};

// The class of a screen (a call of its own, so that typeid sees a plain reference).
const std::type_info& KindOf(const Screen& screen) {
    return typeid(screen);
}

}  // namespace

// The screen a change to each state makes: a pause is only ever reached from a game in play,
// whose screen shows it too, and every state has a screen.
TEST(Screen, EachStateGetsTheScreenThatShowsIt) {
    ScreenGame s;
    const struct {
        GameState state;
        const std::type_info& kind;
    } cases[] = {
        {Menu, typeid(MenuScreen)},         {Playing, typeid(PlayScreen)},
        {Paused, typeid(PlayScreen)},       {GameOver, typeid(GameOverScreen)},
        {HighScores, typeid(HighScoresScreen)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StateName(c.state));
        const std::unique_ptr<Screen> screen = Screen::For(c.state, s.game);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(KindOf(*screen), c.kind);
    }
}

// By default a screen keeps no other state, takes its turn (the game clock moves one step on),
// takes no key for itself, and hands a pad button on as the button the settings
// make of its number; a number no button has is not its business.
TEST(Screen, ByDefaultAStepMovesTheClockAndAPadNumberIsTheButtonTheSettingsSay) {
    ScreenGame s;
    s.folder.WriteFile("settings", "pad.y=9\n");
    s.game.Choices().UseSettings(std::make_unique<Settings>(s.folder.Path() + "/settings"));
    BareScreen screen(s.game);
    for (const GameState state : {Menu, Playing, Paused, GameOver, HighScores})
        EXPECT_FALSE(screen.Keeps(state)) << StateName(state);
    EXPECT_FALSE(screen.TakesEveryKey());

    const int clock = s.game.GetClock();
    EXPECT_TRUE(screen.Step());
    EXPECT_EQ(s.game.GetClock(), clock + BaseEngine::StepMs);

    EXPECT_TRUE(screen.OnPadNumber(9));
    EXPECT_TRUE(screen.OnPadNumber(GamePads::ButtonNumber(GamePads::Button::A, s.game.Choices().GetPadOrder())));
    const std::vector<GamePads::Button> expected = {GamePads::Button::Y, GamePads::Button::A};
    EXPECT_EQ(screen.buttons, expected);
    EXPECT_FALSE(screen.OnPadNumber(30)) << "a number no button has";
    EXPECT_FALSE(screen.OnPadNumber(GamePads::ButtonNumber(GamePads::Button::Y, s.game.Choices().GetPadOrder())))
        << "Y's own number, now that the settings give Y another";
    EXPECT_EQ(screen.buttons.size(), 2u);
}
