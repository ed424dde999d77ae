// A game on the screen: building its play field, pausing and going on, and what each step sounds like.
#include "game/screens/FieldScreen.h"

#include "game/GameSounds.h"
#include "game/MyProjectMain.h"


bool FieldScreen::Keeps(GameState next) const {
    return next == GameState::Paused || (next == GameState::Playing && IsPaused());
}

void FieldScreen::Enter(GameState previous) {
    if (field != nullptr && State() == GameState::Playing && previous == GameState::Paused) {
        field->dashboard->SetPaused(false);
        Output().ResumeLoops();
        game.redrawPending = true;  // the game goes on where it was
    } else if (field != nullptr && IsPaused()) {
        field->dashboard->SetPaused(true);
        Output().PauseLoops();
        game.redrawPending = true;
    } else {
        Screen::Enter(previous);
    }
}

void FieldScreen::Leave() {
    StopBuzz();
}

void FieldScreen::BuildObjects() {
    BuildPlayField();
}

void FieldScreen::FreeObjects() {
    field.reset();
}

void FieldScreen::BuildPlayField() {
    field = NewPlayField(SeedForNewField());
    game.SetObjects(field->DrawingOrder());
}

void FieldScreen::PaintBackground() {
    if (!IsPaused())  // a paused game keeps the background of the game in play
        PaintPicture(0xF5F0DB, "bg-pause.jpg");
}

void FieldScreen::StartSounds() {
    StopBuzz();
    field->dashboard->SetSoundOff(game.Choices().IsMuted());
    Output().PlayMusic(Sound::MusicPlay);
}

void FieldScreen::PlayOn(SoundOutput& output) {
    buzzing = false;
    output.PlayMusic(Sound::MusicPlay);
    if (IsPaused())
        output.PauseLoops();
}

void FieldScreen::DrawTexts() {
    if (!IsPaused())
        return;
    game.CopyBackgroundArea(0, 0, game.screenWidth, game.screenHeight);
    game.DrawText(PausedTextX, PausedTextY, PausedText, MyProjectMain::TextColour, game.defaultFont);
    *game.NextUpdateRect() = SDL_Rect{0, 0, static_cast<Uint16>(game.screenWidth), static_cast<Uint16>(game.screenHeight)};
}

void FieldScreen::ShowSoundChoice() {
    if (field != nullptr)
        field->dashboard->SetSoundOff(game.Choices().IsMuted());
    game.redrawPending = true;
}

void FieldScreen::StopBuzz() {
    if (buzzing)
        Output().StopBuzz();
    buzzing = false;
}

// A jump that begins armed is a super jump; arming it on the way up has a sound of its own. A
// lost game is heard by how it was lost; a step that goes on may climb a level, unlock the super
// jump and move the buzz to the bee nearest the hero (or stop it when none is in view).
void FieldScreen::SoundsOfStep(const PlayField::Events& events) {
    SoundOutput& sound = Output();
    if (events.jumped)
        sound.Play(events.superJump ? Sound::SuperJump : Sound::Jump);
    else if (events.superJumpArmed)
        sound.Play(Sound::SuperJumpArmed);
    if (events.loss != PlayField::Loss::None) {
        sound.Play(events.loss == PlayField::Loss::Fell ? Sound::Fall : Sound::Sting);
        return;
    }
    if (events.levelReached)
        sound.Play(Sound::LevelUp);
    if (events.superJumpUnlocked)
        sound.Play(Sound::SuperJumpAvailable);
    if (!events.beeInView) {
        StopBuzz();
        return;
    }
    sound.Buzz(events.beeBalance);
    buzzing = true;
}
