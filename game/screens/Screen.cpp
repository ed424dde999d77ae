// The screens' common part: which screen shows each state, the defaults, and the way to what the game keeps.
#include "game/screens/Screen.h"

#include "engine/video/PixelImage.h"
#include "game/GameSounds.h"
#include "game/InputBindings.h"
#include "game/MyProjectMain.h"
#include "game/PlayField.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/HighScoresScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/OptionsPanel.h"
#include "game/screens/PlayScreen.h"

#include <cstdio>

// Creates the screen for a game state and gives derived screens their default hooks and their way
// to the game's data. Clock, score, level, table and player name live in the one MyProjectMain,
// reached through the protected accessors, so they carry over from one screen to the next. Every
// change of screen goes back through the game's ChangeState, whether the next screen comes from a
// state or is handed over ready made.
std::unique_ptr<Screen> Screen::For(GameState state, MyProjectMain& game) {
    switch (state) {
    case GameState::Playing:
    case GameState::Paused:  // only ever reached from a game in play, whose screen keeps it
        return std::make_unique<PlayScreen>(game);
    case GameState::GameOver:
        return std::make_unique<GameOverScreen>(game);
    case GameState::HighScores:
        return std::make_unique<HighScoresScreen>(game);
    case GameState::Menu:
        break;
    }
    // Menu ends up here, and so does a value outside the listed states, so the result is never
    // null.
    return std::make_unique<MenuScreen>(game);
}

bool Screen::Keeps(GameState /*next*/) const {
    return false;
}

void Screen::Enter(GameState /*previous*/) {
    game.CreateObjects();
}

void Screen::StartSounds() {
    Output().PlayMusic(Sound::MusicCalm);
}

void Screen::PlayOn(SoundOutput& output) {
    output.PlayMusic(Sound::MusicCalm);
}

bool Screen::OnPadNumber(int number) {
    // Only a starting value: OnPad is reached only when ButtonAt succeeds, so a number without a
    // button returns false.
    GamePads::Button button = GamePads::Button::A;
    const PlayerChoices& choices = game.Choices();
    return InputBindings::ButtonAt(number, choices.GetPadOrder(), &choices.GetSettings(), button) && OnPad(button);
}

void Screen::ShowDevice() {
    game.redrawPending = true;
}

bool Screen::Step() {
    // The clock moves first, so the objects advance to the new time, not the previous one.
    Clock() += BaseEngine::StepMs;
    game.AdvanceObjects(game.GetClock());
    return true;
}

GameState Screen::State() const {
    return game.state;
}

// A reference, so screens also set the clock through it: a playback rewinds it to the replay's
// start and later puts it back.
int& Screen::Clock() {
    return game.gameClock;
}

int Screen::Score() const {
    return game.score;
}

int Screen::Level() const {
    return game.level;
}

SoundOutput& Screen::Output() {
    return *game.sound;
}

LeaderBoard& Screen::Table() {
    return *game.leaderBoard;
}

ReplayRecorder& Screen::Recorder() {
    return game.recorder;
}

unsigned Screen::NewSeed() {
    return game.seedSource();
}

std::unique_ptr<PlayField> Screen::NewPlayField(unsigned seed) {
    return std::make_unique<PlayField>(game, seed, game.score, game.level);
}

const char* Screen::PlayerName() const {
    return game.playerName;
}

void Screen::SetPlayerName(const char* name) {
    // Cuts a name that is too long to fit, always ends it with a zero, and turns null into an
    // empty name. The source must not be the buffer PlayerName returns, as snprintf does not allow
    // overlap.
    std::snprintf(game.playerName, sizeof game.playerName, "%s", name != nullptr ? name : "");
}

std::vector<ScoreEntry>& Screen::UnsavedScores() {
    return game.unsavedScores;
}

std::string& Screen::UnsavedReason() {
    return game.unsavedReason;
}

bool Screen::PlaybackLabels() const {
    return game.playbackLabels;
}

void Screen::SetReplayOutcome(const ReplayPlayer::Outcome& outcome) {
    game.replayOutcome = outcome;
}

bool Screen::TakesEveryKey() const {
    const OptionsPanel* options = Options();
    return options != nullptr && options->IsWaiting();
}

void Screen::ChangeState(GameState next) {
    game.ChangeState(next);
}

void Screen::Show(std::unique_ptr<Screen> next) {
    game.ChangeState(game.state, std::move(next));
    Output().Play(Sound::Click);
}

void Screen::Go(GameState next) {
    game.ChangeState(next);
    Output().Play(Sound::Click);
}

void Screen::PaintPicture(int colour, const char* file) {
    // The fill comes first, so it also shows around a picture smaller than the background.
    game.FillBackground(colour);
    PixelImage picture;
    if (picture.LoadFile(game.GetDataFolder().Picture(file).c_str()))
        picture.CopyToSurface(game.background, 0, 0, 0, 0, picture.GetWidth(), picture.GetHeight());
}
