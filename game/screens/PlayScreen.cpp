// A game in play: the player's keys, the recording, pausing, and the loss that ends the game.
#include "game/screens/PlayScreen.h"

#include "engine/input/GameKeys.h"
#include "game/MyProjectMain.h"
#include "game/GameSounds.h"
#include "game/ReplayRecorder.h"

unsigned PlayScreen::SeedForNewField() {
    const unsigned seed = NewSeed();
    Recorder().Start(seed, Clock());
    return seed;
}

void PlayScreen::OnKey(int key) {
    if (options != nullptr) {
        if (!options->OnKey(key)) {
            options.reset();
            Output().Play(Sound::Click);
            game.redrawPending = true;
        }
        return;
    }
    switch (key) {
    case Key::P:
    case Key::Escape:  // back out of where the player is: pause, or go on
        Go(IsPaused() ? GameState::Playing : GameState::Paused);
        break;
    case Key::M:
        if (IsPaused())
            Go(GameState::Menu);
        break;
    case Key::O:
        if (IsPaused())
            OpenOptions();
        break;
    default:
        break;
    }
}

// A window that loses the keyboard (another window chosen, or minimised) pauses a game in play,
// as p does; getting the keyboard back leaves it paused.
void PlayScreen::OnFocusLost() {
    if (!IsPaused())
        ChangeState(GameState::Paused);
}

bool PlayScreen::Step() {
    if (IsPaused()) {
        // A paused game does not even take its turn; the recording notes the pause once.
        Recorder().NotePause(Clock() + BaseEngine::StepMs);
        return false;
    }
    Clock() += BaseEngine::StepMs;
    // What the hero reads in this step, whatever changed the key table since the last one.
    PlayField::HeroKeys keys;
    keys.left = game.IsKeyDown(Key::Left) != 0;
    keys.right = game.IsKeyDown(Key::Right) != 0;
    keys.superJump = game.IsKeyDown(Key::Space) != 0;
    Recorder().Sample(Clock(), keys.left, keys.right, keys.superJump);
    const PlayField::Events events = field->Step(keys, Clock());
    SoundsOfStep(events);
    if (events.loss != PlayField::Loss::None) {
        // The lost hero is never drawn: game over replaces the play field at once.
        Recorder().Finish(Clock(), Score(), Level());
        ChangeState(GameState::GameOver);
    }
    return true;
}

bool PlayScreen::OnPadNumber(int number) {
    if (options != nullptr && options->OnPadNumber(number))
        return true;
    return FieldScreen::OnPadNumber(number);
}

bool PlayScreen::OnPad(GamePads::Button button) {
    if (!IsPaused() || options != nullptr)
        return false;
    if (button == GamePads::Button::Y) {
        Go(GameState::Menu);
        return true;
    }
    if (button == GamePads::Button::Back) {
        OpenOptions();
        return true;
    }
    return false;
}

void PlayScreen::OpenOptions() {
    options = std::make_unique<OptionsPanel>(game);
    Output().Play(Sound::Click);
    game.redrawPending = true;
}

void PlayScreen::DrawOver() {
    if (options != nullptr)
        options->Draw();
    else if (IsPaused())  // over the pause picture's key panel
        hints.Draw(game,
                   {{PadHints::Glyph::Start, "go on"},
                    {PadHints::Glyph::Y, "back to the menu"},
                    {PadHints::Glyph::Back, "options"},
                    {PadHints::Glyph::B, "go on"}},
                   {56, 406, 338, 118, 0xEFF4F7, 2});
}
