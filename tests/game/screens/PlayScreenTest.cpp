// A game in play and its pause through the PlayScreen class: keys, focus, steps, the pause text and a loss.
#include "ScreenTestSupport.h"
#include "game/screens/FieldScreen.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/PlayScreen.h"

using namespace screentest;

// Each row plays one key on a fresh game, so nothing carries over between rows. The last flag is
// true exactly in the rows whose key changes the state; the others check that the state stays as
// it was.
TEST(PlayScreen, KeysPauseGoOnAndLeaveAPausedGameAsTheTableSays) {
    const struct {
        bool paused;
        KeyCase key;
    } cases[] = {
        {false, {"p pauses", Key::P, Paused, false, true}},
        {false, {"Esc pauses", Key::Escape, Paused, false, true}},
        {false, {"m in play", Key::M, Playing, false, false}},
        {false, {"q in play", Key::Q, Playing, false, false}},
        {false, {"Enter in play", Key::Enter, Playing, false, false}},
        {false, {"h in play", Key::H, Playing, false, false}},
        {true, {"p goes on", Key::P, Playing, false, true}},
        {true, {"Esc goes on", Key::Escape, Playing, false, true}},
        {true, {"m to the menu", Key::M, Menu, false, true}},
        {true, {"q paused", Key::Q, Paused, false, false}},
        {true, {"Enter paused", Key::Enter, Paused, false, false}},
        {true, {"c paused", Key::C, Paused, false, false}},
    };
    for (const auto& c : cases) {
        ScreenGame s;
        s.game.ChangeState(Playing);
        // Paused is entered by way of Playing, because the play screen shows the pause as well and
        // needs a game to hold.
        if (c.paused)
            s.game.ChangeState(Paused);
        PlayScreen* play = ShownAs<PlayScreen>(s.game);
        ASSERT_NE(play, nullptr);
        // Taken before the key, so that the same pointer afterwards proves the field was kept and
        // not built anew.
        PlayField* field = play->Field();
        s.ExpectKey(*play, c.key);
        if (c.key.after == Menu) {
            EXPECT_NE(ShownAs<MenuScreen>(s.game), nullptr);
        } else {
            EXPECT_EQ(s.game.Field(), field) << "pausing and going on keep the play field";
        }
        // The old field is read only if the game goes on or is paused; after m the menu is shown
        // and the pointer must not be followed.
        if (c.key.after == Paused || c.key.after == Playing) {
            EXPECT_EQ(field->dashboard->IsPaused(), c.key.after == Paused);
        }
    }
}

// The paused round shows that losing focus is no toggle: p would resume that game, but OnFocusLost
// leaves it paused.
TEST(PlayScreen, LosingTheKeyboardPausesOnlyAGameInPlay) {
    for (const bool paused : {false, true}) {
        ScreenGame s;
        s.game.ChangeState(Playing);
        if (paused)
            s.game.ChangeState(Paused);
        PlayScreen* play = ShownAs<PlayScreen>(s.game);
        ASSERT_NE(play, nullptr);
        // Counted after the state changes above, so only a click made by OnFocusLost could alter
        // it.
        const int clicks = *s.clicks;
        play->OnFocusLost();
        EXPECT_EQ(s.game.GetState(), Paused);
        EXPECT_EQ(*s.clicks, clicks) << "no click: no key was pressed";
    }
}

// A step moves the clock and the play field; a paused game does not take its turn; the pause
// text is drawn only while paused.
TEST(PlayScreen, StepsMoveTheGameAndAPausedGameShowsThePauseText) {
    ScreenGame s;
    s.game.ChangeState(Playing);
    PlayScreen* play = ShownAs<PlayScreen>(s.game);
    ASSERT_NE(play, nullptr);
    const int clock = s.game.GetClock();
    EXPECT_TRUE(play->Step());
    EXPECT_EQ(s.game.GetClock(), clock + BaseEngine::StepMs);
    // Fills the window with one plain colour before drawing the texts, so that pixels of the text
    // colour in the 200 by 30 area come from the text and not from the field's pictures.
    const auto pauseText = [&s] {
        s.game.FillBackground(0xFFFFFF);
        s.game.CopyBackgroundArea(0, 0, s.game.screenWidth, s.game.screenHeight);
        s.game.Shown().DrawTexts();
        return harness::CountColour(s.game, MyProjectMain::TextColour, FieldScreen::PausedTextX,
                                    FieldScreen::PausedTextY, FieldScreen::PausedTextX + 200,
                                    FieldScreen::PausedTextY + 30);
    };
    EXPECT_EQ(pauseText(), 0);
    s.game.ChangeState(Paused);
    EXPECT_FALSE(play->Step()) << "a paused game does not take its turn";
    // Still one StepMs past the start: the refused step added nothing.
    EXPECT_EQ(s.game.GetClock(), clock + BaseEngine::StepMs);
    EXPECT_GT(pauseText(), 20);
}

TEST(PlayScreen, ALostGameGoesToGameOverWithItsScore) {
    ScreenGame s;
    s.game.ChangeState(Playing);
    PlayScreen* play = ShownAs<PlayScreen>(s.game);
    ASSERT_NE(play, nullptr);
    // Not 0, so that a score reset on the way to game over would show.
    s.game.SetScore(7);
    s.game.Hero()->MoveTo(100, s.game.screenHeight + 1);  // below the window: lost in this step
    // The loss changes the screen within this call, so play is not used again and the new screen
    // is looked up afresh.
    play->Step();
    EXPECT_EQ(s.game.GetState(), GameOver);
    EXPECT_NE(ShownAs<GameOverScreen>(s.game), nullptr);
    EXPECT_EQ(s.game.GetScore(), 7);
}
