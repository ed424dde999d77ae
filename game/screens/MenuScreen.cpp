// The menu's picture, its sound-off mark and its keys.
#include "game/screens/MenuScreen.h"

#include "engine/input/GameKeys.h"
#include "game/MyProjectMain.h"
#include "game/screens/OptionsPanel.h"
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
    if (askingToQuit)
        DrawQuestion();
}

void MenuScreen::OnKey(int key) {
    if (askingToQuit) {
        // Anything but the pad's B or A stays: the question goes, the key does nothing more.
        askingToQuit = false;
        game.redrawPending = true;
        return;
    }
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
    if (askingToQuit) {
        askingToQuit = false;
        if (button == GamePads::Button::B || button == GamePads::Button::A)
            game.exitCode = 0;
        game.redrawPending = true;
        return true;
    }
    if (button == GamePads::Button::B) {
        // A handheld's B is pressed by mistake more often than a keyboard's Esc: asked first.
        askingToQuit = true;
        game.redrawPending = true;
        return true;
    }
    if (button != GamePads::Button::Back)
        return false;
    Show(std::make_unique<OptionsScreen>(game));
    return true;
}

void MenuScreen::DrawQuestion() {
    const int left = OptionsPanel::Left + 40;
    const int right = game.screenWidth - left - 1;
    const int top = 220;
    const int bottom = top + 110;
    game.FillRect(left - 3, top - 3, right + 3, bottom + 3, OptionsPanel::Outline);
    game.FillRect(left, top, right, bottom, OptionsPanel::Background);
    game.DrawText(left + 20, top + 12, "Quit the game?", OptionsPanel::Outline, game.DataFont(24));
    questionHints.Draw(game, {{PadHints::Glyph::B, "quit"}, {PadHints::Glyph::A, "quit"}},
                       {left + 8, top + 50, right - left - 15, 30, OptionsPanel::Background, 2});
    game.DrawText(left + 20, top + 84, "any other button: stay", MyProjectMain::TextColour, game.defaultFont);
}
