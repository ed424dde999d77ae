// The game's shell: the current screen, the one change of state, the engine's hooks handed on, the sound output.
#include "game/MyProjectMain.h"

#include "engine/input/GameKeys.h"
#include "game/GameFiles.h"
#include "game/GameSoundPlayer.h"
#include "game/screens/PlaybackScreen.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

constexpr int DefaultFontSize = 14;  // points

}  // namespace

MyProjectMain::MyProjectMain()
    : BaseEngine(6),
      current(Screen::For(GameState::Menu, *this)),
      seedSource([] { return static_cast<unsigned>(std::time(nullptr)); }),
      choices(*this, *sound, [this] { current->ShowSoundChoice(); }) {
    // Until told otherwise (SetDataFolder), the game plays from assets/ below the working folder.
    SetDataFolder(GameFiles::WorkingFolder());
}

MyProjectMain::~MyProjectMain() {
    // The engine must not keep pointers to the objects that go with the screens.
    BaseEngine::DestroyObjects();
}

void MyProjectMain::SetSeedSource(std::function<unsigned()> source) {
    seedSource = std::move(source);
}

void MyProjectMain::StartOver() {
    // A playback in progress simply ends with its screen: no outcome, no message.
    recorder.Forget();
    replayOutcome.reset();
    RestartLoop();
    gameClock = 0;
    PlayField::StartScore(score, level);  // as a new process has them, before any game
    std::snprintf(playerName, sizeof playerName, "%s", "trund");
    choices.SetMuted(choices.MutedAtStart());
    ChangeState(GameState::Menu);  // a fresh score table, the menu's background and music
}

void MyProjectMain::SetSoundOutput(std::unique_ptr<SoundOutput> output) {
    sound = output ? std::move(output) : std::make_unique<SoundOutput>();
    choices.HearOn(*sound);
    current->PlayOn(*sound);
}

void MyProjectMain::OpenSound() {
    auto soundPlayer = std::make_unique<GameSoundPlayer>(GetDataFolder());
    soundPlayer->Open();  // a player that could not open plays nothing; it has said why
    SetSoundOutput(std::move(soundPlayer));
}

void MyProjectMain::OnFullScreenSwitch() {
    choices.SwitchFullScreen();
}

void MyProjectMain::OnWindowOpened() {
    choices.WindowOpened();
}

void MyProjectMain::DestroyObjects() {
    BaseEngine::DestroyObjects();
    current->FreeObjects();
}

// --- Changing screens ---------------------------------------------------------------------
//
// Every change of state goes through ChangeState, and only it writes `state`. What each state
// holds, shows, plays and does with keys and steps is its screen's (game/screens/):
//   Menu        MenuScreen        no object; the home picture; the calm music.
//   Playing     PlayScreen        a new play field; the play music. Pausing keeps the screen.
//   Paused      PlayScreen        the game in play kept as it is, with the pause picture and text.
//   GameOver    GameOverScreen    the name box; the game-over or new-best picture; its sound.
//   HighScores  HighScoresScreen  the table with the marks of the kept replays; the calm music.
// A playback of a kept game (WatchReplay) is a PlaybackScreen, in Playing and Paused.

void MyProjectMain::ChangeState(GameState newState, std::unique_ptr<Screen> next) {
    const GameState previous = state;
    if (next != nullptr || !current->Keeps(newState)) {
        current->Leave();
        BaseEngine::DestroyObjects();  // the engine forgets the objects of the screen left ...
        current->FreeObjects();         // ... before they go
        leftScreens.push_back(std::move(current));
        current = next != nullptr ? std::move(next) : Screen::For(newState, *this);
    }
    state = newState;
    current->Enter(previous);
}

int MyProjectMain::CreateObjects() {
    DestroyObjects();

    defaultFont = DataFont(DefaultFontSize);
    fonts.OpenAll();

    leaderBoard = std::make_unique<LeaderBoard>(this);
    current->BuildObjects();

    PaintBackground();
    current->StartSounds();
    redrawPending = true;
    wholeRedraw = true;
    return 0;
}

void MyProjectMain::PaintBackground() {
    current->PaintBackground();
    redrawPending = true;
}

void MyProjectMain::DrawTexts() {
    current->DrawTexts();
    // Every pass that draws is a whole-window pass. A pass draws only when something changed:
    // a step that moved something, a key that changed what is shown, a new state.
    wholeRedraw = true;
}

void MyProjectMain::DrawObjects() {
    BaseEngine::DrawObjects();
    current->DrawOver();
}

void MyProjectMain::OnKeyDown(int key) {
    // Full screen and back on every screen; not a letter, so the name box never sees it.
    if (key == Key::F11)
        RequestFullScreenSwitch();  // made, and remembered, once this pass's presses are all read
    else if (key == Key::S && !current->TakesEveryKey())
        choices.SetMuted(!choices.IsMuted(), true);  // sound off or on on every screen, remembered
    else
        current->OnKey(key);
    leftScreens.clear();
}

bool MyProjectMain::OnPadButton(int button) {
    const bool taken = current->OnPadNumber(button);
    leftScreens.clear();
    return taken;
}

void MyProjectMain::OnDeviceChanged() {
    current->ShowDevice();
}

void MyProjectMain::OnFocusLost() {
    current->OnFocusLost();
    leftScreens.clear();
}

int MyProjectMain::GetClock() {
    return gameClock;
}

void MyProjectMain::Step() {
    if (tickTime < nextStepTime)
        return;
    // A late pass makes one step; missed steps are not made up.
    if (current->Step()) {
        nextStepTime = tickTime + StepMs;
        RepeatHeldDirections();
    } else if (current->RepeatsHeldDirections()) {
        // A paused game takes no step, but the options shown over it repeat what a pad holds at
        // the steps' pace.
        nextStepTime = tickTime + StepMs;
        RepeatHeldDirections();
    }
    leftScreens.clear();
}

void MyProjectMain::RepeatHeldDirections() {
    if (!current->RepeatsHeldDirections()) {
        heldDirections.Reset();
        return;
    }
    // Only a pad's: the keyboard's keys do not repeat in the game, and go on not repeating.
    const std::vector<int> again = heldDirections.Step(
        {Key::Up, Key::Down, Key::Left, Key::Right}, [this](int key) { return Input().IsHeldByPad(key); });
    for (const int key : again)
        OnKeyDown(key);
}

void MyProjectMain::WatchReplay(Replay replay, ReplayPlayer::AtEnd atEnd, int tableRow, int drawFrom) {
    replayOutcome.reset();
    ChangeState(GameState::Playing,
                std::make_unique<PlaybackScreen>(*this, std::move(replay), atEnd, tableRow, drawFrom));
}
