// The game's states: the objects, background and texts of each, and the keys that move between them.
#include "game/MyProjectMain.h"

#include "engine/PixelImage.h"
#include "objects/InGameDashboard.h"
#include "scores/LeaderBoard.h"
#include "scores/ScoreEntry.h"
#include "scores/TextInputObject.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// SDL 1.2 key symbols of the keys that change the state.
constexpr int EnterKey = 13;
constexpr int EditKey = 99;        // c
constexpr int HighScoresKey = 104; // h
constexpr int MenuKey = 109;       // m
constexpr int PauseKey = 112;      // p
constexpr int QuitKey = 113;       // q

constexpr int DefaultFontSize = 14;  // points
constexpr int ScoreFontSize = 50;    // points, the final score on the game-over screen
constexpr const char* PausedText = "sldklsklksdlkslkdlk";

}  // namespace

MyProjectMain::MyProjectMain()
    : BaseEngine(6), seedSource([] { return static_cast<unsigned>(std::time(nullptr)); }) {}

// The engine deletes the objects; what the game holds beside them (the lists and, outside
// HighScores, the score table) goes here and with the members.
MyProjectMain::~MyProjectMain() {
    ReleasePlayLists();
}

void MyProjectMain::SetSeedSource(std::function<unsigned()> source) {
    seedSource = std::move(source);
}

int MyProjectMain::CreateObjects() {
    objectsChanged = 1;
    DestroyObjects();
    ReleasePlayLists();

    defaultFont = fonts.GetFont(FontPath, DefaultFontSize);
    fonts.OpenAll();

    // A table left in the object array by HighScores died with the array just now; a table the
    // game still owns is released by this reset.
    ownedLeaderBoard.reset(new LeaderBoard(this));
    leaderBoard = ownedLeaderBoard.get();
    nameBox = nullptr;

    switch (state) {
    case Playing:
        BuildPlayField();
        break;
    case GameOver:
        BuildGameOverObjects();
        break;
    case HighScores:
        BuildHighScoreObjects();
        break;
    default:  // Menu (Paused is never rebuilt): no object at all
        objects = new DisplayableObject*[2]{nullptr, nullptr};
        break;
    }

    PaintBackground();
    redrawPending = true;
    wholeRedraw = true;
    return 0;
}

void MyProjectMain::BuildGameOverObjects() {
    objects = new DisplayableObject*[2]{nullptr, nullptr};
    leaderBoard->Load();
    leaderBoard->SortOnce();
    if (score > leaderBoard->GetBest().GetScore())
        nameBox = new TextInputObject(this, playerName, 105, 445, 240, 45);
    else
        nameBox = new TextInputObject(this, playerName, 30, 435, 225, 40);
    objects[0] = nameBox;
}

void MyProjectMain::BuildHighScoreObjects() {
    objects = new DisplayableObject*[2]{nullptr, nullptr};
    leaderBoard->Load();
    leaderBoard->SortOnce();
    // From here the array owns the table; leaderBoard keeps referring to it.
    objects[0] = ownedLeaderBoard.release();
}

void MyProjectMain::ReleaseLeaderBoard() {
    ownedLeaderBoard.reset();
    leaderBoard = nullptr;
}

void MyProjectMain::ReleasePlayLists() {
    delete[] pebbles;
    delete[] meteors;
    delete[] bees;
    delete[] backgrounds;
    pebbles = nullptr;
    meteors = nullptr;
    bees = nullptr;
    backgrounds = nullptr;
    hero = nullptr;
    dashboard = nullptr;
    standingPebble = nullptr;
    topPebble = nullptr;
    topMeteor = nullptr;
}

void MyProjectMain::PaintBackground() {
    PixelImage picture;
    bool loaded = false;
    switch (state) {
    case Menu:
        FillBackground(0x8AE2FF);
        loaded = picture.LoadFile("assets/bg-home.jpg");
        break;
    case Playing:
        FillBackground(0xF5F0DB);
        loaded = picture.LoadFile("assets/bg-pause.jpg");
        break;
    case GameOver:
        FillBackground(0xC0B399);
        loaded = picture.LoadFile("assets/bg-game-over.jpg");
        if (leaderBoard != nullptr && score > leaderBoard->GetBest().GetScore())
            loaded = picture.LoadFile("assets/bg-newhighscore.jpg");
        break;
    case HighScores:
        FillBackground(0xC0B399);
        loaded = picture.LoadFile("assets/bg-highscore.jpg");
        break;
    default:  // Paused keeps the background of the game in play
        break;
    }
    if (loaded)
        picture.CopyToSurface(background, 0, 0, 0, 0, picture.GetWidth(), picture.GetHeight());
    redrawPending = true;
}

void MyProjectMain::DrawTexts() {
    if (state == Paused) {
        CopyBackgroundArea(0, 0, screenWidth, screenHeight);
        DrawText(100, 300, PausedText, TextColour, defaultFont);
        *NextUpdateRect() = SDL_Rect{0, 0, static_cast<Uint16>(screenWidth),
                                     static_cast<Uint16>(screenHeight)};
    } else if (state == GameOver && leaderBoard != nullptr) {
        CopyBackgroundArea(0, 0, screenWidth, screenHeight);
        const int best = leaderBoard->GetBest().GetScore();
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", score);
        char scoreText[16];
        std::snprintf(scoreText, sizeof scoreText, "%6s", digits);
        DrawText(95, 300, scoreText, TextColour, fonts.GetFont(FontPath, ScoreFontSize));
        if (score <= best) {
            char bestText[16];
            std::snprintf(bestText, sizeof bestText, "%d", best);
            DrawText(285, 445, bestText, TextColour, defaultFont);
        }
        *NextUpdateRect() = SDL_Rect{0, 0, static_cast<Uint16>(screenWidth),
                                     static_cast<Uint16>(screenHeight)};
    }
    // Every pass that draws is a whole-window pass, and it asks for the next one.
    redrawPending = true;
    wholeRedraw = true;
}

void MyProjectMain::ChangeState(int newState) {
    state = newState;
    CreateObjects();
}

// Copies the box's text into playerName and offers the score to the table, which saves the file
// when the score gets in.
void MyProjectMain::EnterScore() {
    if (nameBox != nullptr) {
        std::strncpy(playerName, nameBox->GetText(), sizeof playerName - 1);
        playerName[sizeof playerName - 1] = '\0';
    }
    if (leaderBoard != nullptr)
        leaderBoard->Submit(ScoreEntry(playerName, score));
}

void MyProjectMain::OnKeyDown(int key) {
    if (nameBox != nullptr && nameBox->IsEditing()) {
        nameBox->HandleKey(key);
        return;
    }
    switch (key) {
    case EnterKey:
        if (state == Menu || state == HighScores) {
            ChangeState(Playing);
        } else if (state == GameOver) {
            EnterScore();
            ChangeState(Playing);
        }
        break;
    case EditKey:
        if (state == GameOver && nameBox != nullptr)
            nameBox->SetEditing(true);
        break;
    case HighScoresKey:
        if (state == Menu) {
            ChangeState(HighScores);
        } else if (state == GameOver) {
            EnterScore();
            ChangeState(HighScores);
        }
        break;
    case MenuKey:
        if (state == Paused || state == GameOver || state == HighScores)
            ChangeState(Menu);
        break;
    case PauseKey:
        if (state == Paused) {
            state = Playing;
            if (dashboard != nullptr)
                dashboard->SetPaused(false);
        } else if (state == Playing) {
            state = Paused;
            if (dashboard != nullptr)
                dashboard->SetPaused(true);
        }
        break;
    case QuitKey:
        if (state == Menu || state == HighScores)
            exitCode = 0;
        break;
    default:
        break;
    }
}
