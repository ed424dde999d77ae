// The menu's picture, its sound-off mark and its keys.
#include "game/screens/MenuScreen.h"

#include "engine/input/GameKeys.h"
#include "game/MyProjectMain.h"
#include "game/screens/OptionsScreen.h"

void MenuScreen::PaintBackground() {
    PaintPicture(0x8AE2FF, "bg-home.jpg");
}

void MenuScreen::DrawTexts() {
    if (game.Choices().IsMuted())
        soundOffMark.DrawTopRight(game, game.screenWidth, 0);
}

void MenuScreen::DrawOver() {
    // Over the picture's key panel.
    hints.Draw(game,
               {{PadHints::Glyph::A, "play"},
                {PadHints::Glyph::Back, "options"},
                {PadHints::Glyph::Y, "high scores"},
                {PadHints::Glyph::B, "quit"},
                {PadHints::Glyph::DPad, "steer"},
                {PadHints::Glyph::Start, "pause"},
                {PadHints::Glyph::A, "super jump"}},
               {34, 362, 382, 250, 0xF6FCFF, 2});
}

void MenuScreen::OnKey(int key) {
    switch (key) {
    case Key::Enter:
        Go(GameState::Playing);
        break;
    case Key::H:
        Go(GameState::HighScores);
        break;
    case Key::Escape:  // back out of where the player is: here, out of the game
    case Key::Q:
        game.exitCode = 0;
        break;
    case Key::O:
        Show(std::make_unique<OptionsScreen>(game));
        break;
    default:
        break;
    }
}

void MenuScreen::ShowSoundChoice() {
    game.redrawPending = true;
}

bool MenuScreen::OnPad(GamePads::Button button) {
    if (button != GamePads::Button::Back)
        return false;
    Show(std::make_unique<OptionsScreen>(game));
    return true;
}
