// The game's states: the objects, background and texts of each, and the keys that move between them.
#include "game/MyProjectMain.h"

#include "engine/GameKeys.h"
#include "engine/PixelImage.h"
#include "game/GameFiles.h"
#include "game/InputBindings.h"
#include "scores/ReplayFolder.h"
#include "scores/ScoreEntry.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int DefaultFontSize = 14;  // points
constexpr int ScoreFontSize = 50;    // points, the final score on the game-over screen
constexpr const char* PausedText = "sldklsklksdlkslkdlk";

}  // namespace

MyProjectMain::MyProjectMain()
    : BaseEngine(6), seedSource([] { return static_cast<unsigned>(std::time(nullptr)); }) {
    // Until told otherwise (SetDataFolder), the game plays from assets/ below the working folder.
    SetDataFolder(GameFiles::WorkingFolder());
    InputBindings::Apply(Input(), GamePads::DetectOrder(), nullptr);
}

MyProjectMain::~MyProjectMain() {
    // The engine must not keep pointers to the objects that go with the members.
    BaseEngine::DestroyObjects();
}

void MyProjectMain::SetSeedSource(std::function<unsigned()> source) {
    seedSource = std::move(source);
}

int MyProjectMain::PrepareGame() {
    mutedAtStart = muted;
    return BaseEngine::PrepareGame();
}

void MyProjectMain::StartOver() {
    player.reset();  // a playback in progress simply ends: no outcome, no message
    heldOutcome.reset();
    holdSteps = 0;
    recorder.Forget();
    replayOutcome.reset();
    tableReplays = {};
    RestartLoop();
    gameClock = 0;
    score = 0;
    level = 1;
    SetPlayerName("trund");
    SetMuted(mutedAtStart);
    ChangeState(GameState::Menu);  // a fresh score table, the menu's background and music
}

void MyProjectMain::DestroyObjects() {
    BaseEngine::DestroyObjects();
    field.reset();
    nameBox.reset();
}

// --- Changing screens ---------------------------------------------------------------------
//
// Every change of state goes through ChangeState, and only it writes `state`. What each state
// holds, shows and plays is set up when it is entered, here and in CreateObjects below:
//   Menu        no object; the home picture; the calm music.
//   Playing     a new play field (from any state but Paused); the play music.
//   Paused      the game in play kept as it is, its dashboard showing the pause picture; the
//               music and the buzz held. Leaving it for Playing lets them go on.
//   GameOver    the name box; the game-over picture (or the new-best one); no music, then the
//               game-over sound once the loss has been heard.
//   HighScores  the table with the marks of the kept replays; the table picture; the calm music.
// The texts of each state are drawn by DrawTexts, the backgrounds painted by PaintBackground.

void MyProjectMain::ChangeState(GameState newState) {
    const GameState previous = state;
    LeaveState(newState);
    state = newState;
    EnterState(previous);
}

void MyProjectMain::LeaveState(GameState next) {
    switch (state) {
    case GameState::Paused:
        if (next == GameState::Playing) {
            field->dashboard->SetPaused(false);
            sound->ResumeLoops();
        }
        break;
    default:  // every other state is taken down by the next one's CreateObjects
        break;
    }
}

void MyProjectMain::EnterState(GameState previous) {
    if (state == GameState::Playing && previous == GameState::Paused) {
        redrawPending = true;  // the game goes on where it was
    } else if (state == GameState::Paused) {
        field->dashboard->SetPaused(true);
        sound->PauseLoops();
        redrawPending = true;
    } else {
        CreateObjects();
    }
}

// Builds the current state from nothing: its objects, its background and its sounds.
int MyProjectMain::CreateObjects() {
    DestroyObjects();

    defaultFont = DataFont(DefaultFontSize);
    fonts.OpenAll();

    leaderBoard = std::make_unique<LeaderBoard>(this);

    switch (state) {
    case GameState::Playing:
        BuildPlayField();
        break;
    case GameState::GameOver:
        BuildGameOverObjects();
        break;
    case GameState::HighScores:
        BuildHighScoreObjects();
        break;
    default:  // Menu (Paused is never rebuilt): no object at all
        break;
    }

    PaintBackground();
    StartSoundsOfState();
    redrawPending = true;
    wholeRedraw = true;
    return 0;
}

void MyProjectMain::BuildPlayField() {
    field = std::make_unique<PlayField>(*this, SeedForNewField());
    score = field->score;
    level = field->level;
    SetObjects(field->DrawingOrder());
}

void MyProjectMain::BuildGameOverObjects() {
    leaderBoard->Load();
    leaderBoard->SortOnce();
    if (score > leaderBoard->GetBest().GetScore())
        nameBox = std::make_unique<TextInputObject>(this, playerName, 105, 445, 240, 45);
    else
        nameBox = std::make_unique<TextInputObject>(this, playerName, 30, 435, 225, 40);
    SetObjects({nameBox.get()});
}

void MyProjectMain::BuildHighScoreObjects() {
    leaderBoard->Load();
    leaderBoard->SortOnce();
    for (const ScoreEntry& unsaved : unsavedScores)
        leaderBoard->ShowUnsaved(unsaved, unsavedReason);
    MarkTableReplays();
    SetObjects({leaderBoard.get()});
}

void MyProjectMain::PaintBackground() {
    PixelImage picture;
    bool loaded = false;
    switch (state) {
    case GameState::Menu:
        FillBackground(0x8AE2FF);
        loaded = picture.LoadFile(GetDataFolder().Picture("bg-home.jpg").c_str());
        break;
    case GameState::Playing:
        FillBackground(0xF5F0DB);
        loaded = picture.LoadFile(GetDataFolder().Picture("bg-pause.jpg").c_str());
        break;
    case GameState::GameOver:
        FillBackground(0xC0B399);
        loaded = picture.LoadFile(GetDataFolder().Picture("bg-game-over.jpg").c_str());
        if (leaderBoard != nullptr && score > leaderBoard->GetBest().GetScore())
            loaded = picture.LoadFile(GetDataFolder().Picture("bg-newhighscore.jpg").c_str());
        break;
    case GameState::HighScores:
        FillBackground(0xC0B399);
        loaded = picture.LoadFile(GetDataFolder().Picture("bg-highscore.jpg").c_str());
        break;
    default:  // Paused keeps the background of the game in play
        break;
    }
    if (loaded)
        picture.CopyToSurface(background, 0, 0, 0, 0, picture.GetWidth(), picture.GetHeight());
    redrawPending = true;
}

void MyProjectMain::DrawTexts() {
    if (state == GameState::Paused) {
        CopyBackgroundArea(0, 0, screenWidth, screenHeight);
        DrawText(100, 300, PausedText, TextColour, defaultFont);
        *NextUpdateRect() = SDL_Rect{0, 0, static_cast<Uint16>(screenWidth),
                                     static_cast<Uint16>(screenHeight)};
    } else if (state == GameState::GameOver && leaderBoard != nullptr) {
        CopyBackgroundArea(0, 0, screenWidth, screenHeight);
        const int best = leaderBoard->GetBest().GetScore();
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", score);
        char scoreText[16];
        std::snprintf(scoreText, sizeof scoreText, "%6s", digits);
        DrawText(95, 300, scoreText, TextColour, DataFont(ScoreFontSize));
        if (score <= best) {
            char bestText[16];
            std::snprintf(bestText, sizeof bestText, "%d", best);
            DrawText(285, 445, bestText, TextColour, defaultFont);
        }
        *NextUpdateRect() = SDL_Rect{0, 0, static_cast<Uint16>(screenWidth),
                                     static_cast<Uint16>(screenHeight)};
    }
    DrawSoundOffMark();
    // Every pass that draws is a whole-window pass. A pass draws only when something changed:
    // a step that moved something, a key that changed what is shown, a new state.
    wholeRedraw = true;
}

void MyProjectMain::SetPlayerName(const char* name) {
    std::snprintf(playerName, sizeof playerName, "%s", name != nullptr ? name : "");
}

// Copies the box's text into playerName and offers the score to the table, which saves the file
// when the score gets in; the game then keeps its replay.
void MyProjectMain::EnterScore() {
    if (nameBox != nullptr) {
        std::strncpy(playerName, nameBox->GetText(), sizeof playerName - 1);
        playerName[sizeof playerName - 1] = '\0';
    }
    const timespec since = ReplayFolder::Moment::Now().time;
    if (leaderBoard->Submit(ScoreEntry(playerName, score))) {
        sound->Play(Sound::Saved);
        KeepRecordedGame(since);
    } else if (!leaderBoard->GetSaveProblem().empty()) {
        // The file is left as the player protected it; the table says so while this run lasts.
        unsavedScores.emplace_back(playerName, score);
        unsavedReason = leaderBoard->GetSaveProblem();
    }
}

void MyProjectMain::TogglePause() {
    if (state == GameState::Paused)
        ChangeState(GameState::Playing);
    else if (state == GameState::Playing)
        ChangeState(GameState::Paused);
}

// A window that loses the keyboard (another window chosen, or minimised) pauses a game in play,
// as p does; getting the keyboard back leaves it paused.
void MyProjectMain::OnFocusLost() {
    if (state == GameState::Playing && !IsWatching())
        TogglePause();
}

void MyProjectMain::OnKeyDown(int key) {
    // Full screen and back in every state; not a letter, so the name box never sees it.
    if (key == Key::F11) {
        RequestFullScreenSwitch();  // made, and remembered, once this pass's presses are all read
        return;
    }
    if (IsWatching()) {
        OnWatchKey(key);
        return;
    }
    if (nameBox != nullptr && nameBox->IsEditing()) {
        const size_t length = std::strlen(nameBox->GetText());
        nameBox->HandleKey(key);  // Esc there ends the editing and puts the name back
        if (std::strlen(nameBox->GetText()) > length)
            sound->Play(Sound::TypeTick);
        return;
    }
    if (state == GameState::HighScores && OnTableKey(key))
        return;
    const GameState before = state;
    switch (key) {
    case Key::Enter:
        if (state == GameState::Menu || state == GameState::HighScores) {
            ChangeState(GameState::Playing);
        } else if (state == GameState::GameOver) {
            EnterScore();
            ChangeState(GameState::Playing);
        }
        break;
    case Key::C:
        if (state == GameState::GameOver && nameBox != nullptr)
            nameBox->SetEditing(true);
        break;
    case Key::H:
        if (state == GameState::Menu) {
            ChangeState(GameState::HighScores);
        } else if (state == GameState::GameOver) {
            EnterScore();
            ChangeState(GameState::HighScores);
        }
        break;
    case Key::M:
        if (state == GameState::Paused || state == GameState::GameOver || state == GameState::HighScores)
            ChangeState(GameState::Menu);
        break;
    case Key::P:
        TogglePause();
        break;
    case Key::Escape:
        // Back out of where the player is: pause and resume a game, leave the table for the
        // menu, leave the menu. On the game-over screen it does nothing: a score is never thrown
        // away by Esc.
        if (state == GameState::Playing || state == GameState::Paused)
            TogglePause();
        else if (state == GameState::HighScores)
            ChangeState(GameState::Menu);
        else if (state == GameState::Menu)
            exitCode = 0;
        break;
    case Key::Q:
        if (state == GameState::Menu || state == GameState::HighScores)
            exitCode = 0;
        break;
    case Key::S:
        ToggleSound();
        break;
    default:
        break;
    }
    if (state != before)
        sound->Play(Sound::Click);
}
