// Game over: its name box, picture, texts and sound, and the score entered into the table with its replay.
#include "game/screens/GameOverScreen.h"

#include "engine/input/GameKeys.h"
#include "game/MyProjectMain.h"
#include "game/ReplayRecorder.h"
#include "scores/LeaderBoard.h"
#include "scores/ReplayFolder.h"
#include "scores/ReplayShelf.h"
#include "scores/ScoreEntry.h"


#include <cstdio>
#include <cstring>
#include <string>

// Closes a lost game: the score is shown, a name can be typed or picked, and the score is entered
// into the table or left out. BuildObjects loads and sorts the table before anything else, because
// the name box, the picture, the end sound and the texts all depend on whether the score is a new
// best. Input goes to an active picker first, then to a box being edited, and only then chooses
// the next screen. EnterScore passes the recording on once the table has taken the score.
bool GameOverScreen::NewBest() {
    return Table().IsNewBest(Score());
}

void GameOverScreen::BuildObjects() {
    Table().Load();
    Table().SortOnce();
    // The box's place and size follow the same answer that picks the picture in PaintBackground,
    // so a change to one layout has to be made in both.
    if (NewBest())
        nameBox = std::make_unique<TextInputObject>(&game, PlayerName(), 105, 445, 240, 45);
    else
        nameBox = std::make_unique<TextInputObject>(&game, PlayerName(), 30, 435, 225, 40);
    game.SetObjects({nameBox.get()});
}

void GameOverScreen::FreeObjects() {
    picker = PadNamePicker();  // it borrows the box
    nameBox.reset();
}

void GameOverScreen::PaintBackground() {
    PaintPicture(0xC0B399, NewBest() ? "bg-newhighscore.jpg" : "bg-game-over.jpg");
}

void GameOverScreen::StartSounds() {
    Output().StopMusic();
    endSound = NewBest() ? Sound::NewBest : Sound::GameOver;
    // Only the due time is set here; Step plays the sound. With the clock at 12000 it falls due at
    // 12600.
    endSoundTime = Clock() + EndSoundDelay;
}

void GameOverScreen::PlayOn(SoundOutput& /*output*/) {
    // No music on this screen.
}

void GameOverScreen::DrawTexts() {
    game.CopyBackgroundArea(0, 0, game.screenWidth, game.screenHeight);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", Score());
    char scoreText[16];
    // Padding to six characters keeps short scores right-aligned: 420 becomes three spaces and
    // 420. A longer score is not cut, it just takes more room.
    std::snprintf(scoreText, sizeof scoreText, "%6s", digits);
    game.DrawText(95, 300, scoreText, MyProjectMain::TextColour, game.DataFont(ScoreFontSize));
    if (!NewBest()) {
        char bestText[16];
        std::snprintf(bestText, sizeof bestText, "%d", Table().GetBest().GetScore());
        game.DrawText(285, 445, bestText, MyProjectMain::TextColour, game.defaultFont);
    }

    *game.NextUpdateRect() = SDL_Rect{0, 0, static_cast<Uint16>(game.screenWidth), static_cast<Uint16>(game.screenHeight)};
}

void GameOverScreen::DrawOver() {
    // Over the picture's key panel.
    const PadHints::Area panel{26, 521, 398, 111, 0xEEEDE9, 2};
    if (picker.IsActive())
        hints.Draw(game, picker.Hints(), panel);
    else
        hints.Draw(game,
                   {{PadHints::Glyph::A, "save, play again"},
                    {PadHints::Glyph::Y, "save, high scores"},
                    {PadHints::Glyph::X, "pick a name"},
                    {PadHints::Glyph::Back, "menu, no save"}},
                   panel);
}

bool GameOverScreen::Step() {
    Screen::Step();
    // Setting the time back to -1 afterwards makes the sound play once, not at every later step.
    if (endSoundTime >= 0 && Clock() >= endSoundTime) {
        Output().Play(endSound);
        endSoundTime = -1;
    }
    return true;
}

bool GameOverScreen::TakesEveryKey() const {
    return nameBox != nullptr && nameBox->IsEditing();
}

void GameOverScreen::OnKey(int key) {
    // A key the picker does not use falls through to the box, which may be in editing at the same
    // time.
    if (picker.IsActive() && picker.OnKey(key)) {
        game.redrawPending = true;
        return;
    }
    if (nameBox != nullptr && nameBox->IsEditing()) {
        // The length before and after tells whether the key added text, so deleting or a key that
        // changes nothing makes no tick.
        const size_t length = std::strlen(nameBox->GetText());
        nameBox->HandleKey(key);  // Esc there ends the editing and puts the name back
        if (std::strlen(nameBox->GetText()) > length)
            Output().Play(Sound::TypeTick);
        if (!nameBox->IsEditing() && picker.IsActive())
            picker = PadNamePicker();  // the keyboard ended the editing the pad began
        return;
    }
    switch (key) {
    case Key::Enter:
        // The score goes in before the screen changes, since EnterScore reads the name from the
        // box that FreeObjects destroys.
        EnterScore();
        Go(GameState::Playing);
        break;
    case Key::C:
        if (nameBox != nullptr)
            nameBox->SetEditing(true);
        break;
    case Key::H:
        EnterScore();
        Go(GameState::HighScores);
        break;
    case Key::M:
        Go(GameState::Menu);
        break;
    default:
        break;
    }
}

bool GameOverScreen::OnPad(GamePads::Button button) {
    if (picker.IsActive()) {
        // The box needs no null check here: the picker is started only on an existing box, and
        // FreeObjects resets it before the box goes.
        const size_t length = std::strlen(nameBox->GetText());
        picker.OnPad(button);
        if (std::strlen(nameBox->GetText()) > length)
            Output().Play(Sound::TypeTick);
        game.redrawPending = true;
        return true;
    }
    if (nameBox != nullptr && nameBox->IsEditing())
        return false;  // the keyboard is typing: the pad's keys go to the box as keys do
    if (button == GamePads::Button::X && nameBox != nullptr) {
        picker.Start(*nameBox);
        game.redrawPending = true;
        return true;
    }
    if (button == GamePads::Button::Back) {
        Go(GameState::Menu);
        return true;
    }
    return false;
}

void GameOverScreen::EnterScore() {
    if (nameBox != nullptr)
        SetPlayerName(nameBox->GetText());
    // Taken before Submit, so that this moment is not later than the table's own saving of the
    // score.
    const timespec since = ReplayFolder::Moment::Now().time;
    // There are three outcomes: the score gets in and its replay is kept, saving fails and the
    // score is remembered for this run, or the score is refused with no problem reported and
    // nothing more happens.
    if (Table().Submit(ScoreEntry(PlayerName(), Score()))) {
        Output().Play(Sound::Saved);
        KeepRecordedGame(since);
    } else if (!Table().GetSaveProblem().empty()) {
        // The file is left as the player protected it; the table says so while this run lasts.
        UnsavedScores().emplace_back(PlayerName(), Score());
        UnsavedReason() = Table().GetSaveProblem();
    }
}

void GameOverScreen::KeepRecordedGame(const timespec& since) {
    ReplayRecorder& recorder = Recorder();
    if (!recorder.HasGame(Score())) {
        const std::string problem = recorder.Problem();
        if (!problem.empty())
            std::printf("No replay kept: %s\n", problem.c_str());
        return;
    }
    // A copy, because Game returns a reference to the recorder's own replay and Forget drops that
    // next. A failed Keep is therefore not tried again.
    Replay replay = recorder.Game();
    recorder.Forget();
    // The table screen compares this name with the entry's before playing, so it must have the
    // form the table stores.
    replay.name = LeaderBoard::StoredName(PlayerName());
    const ReplayFolder::Moment now = ReplayFolder::Moment::Now();
    replay.saved = now.Text();
    const ReplayShelf shelf(game.GetDataFolder());
    const ReplayFolder::Saved saved = shelf.Keep(replay.name, Score(), now, replay.Text(), Table(), since);
    if (!saved.saved)
        std::printf("No replay kept in \"%s\": %s\n", shelf.Folder().Folder().shownName.c_str(),
                    std::strerror(saved.error));
}
