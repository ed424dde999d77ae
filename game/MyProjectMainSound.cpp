// What is heard when: the sounds of the play step, of each state and of the keys, and sound on/off.
#include "game/MyProjectMain.h"

#include "engine/WindowScale.h"
#include "game/GameSoundPlayer.h"
#include "game/InputBindings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// Game time between the end of a game and the game-over screen's own sound, so that it follows
// the sting or the fall instead of covering it.
constexpr int EndSoundDelay = 600;  // ms
constexpr const char* SoundSetting = "sound";  // "on" or "off" in the settings file
constexpr const char* ScaleSetting = "scale";  // the window's scale, "1" to "4" (also "1.5" and the like, see WindowScale)
constexpr const char* FullScreenSetting = "fullscreen";  // "on" or "off"
// "on": full screen by whole factors only (sharp pixels, a smaller picture); only read, never written
constexpr const char* SharpFullScreenSetting = "fullscreen-sharp";
constexpr const char* MusicVolumeSetting = "music-volume";      // "0" to "10"
constexpr const char* EffectsVolumeSetting = "effects-volume";  // "0" to "10"

// A volume from the settings file: 0 to 10 as plain digits; anything else is the full volume,
// after one line saying so.
int VolumeSetting(const Settings& file, const char* key) {
    const std::string value = file.Get(key, "");
    if (value.empty())
        return SoundOutput::FullVolume;
    const bool digits = value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
    const int volume = digits ? std::stoi(value) : -1;
    if (volume < 0 || volume > SoundOutput::FullVolume) {
        std::fprintf(stderr, "Settings file %s: %s=%s is not a volume from 0 to %d: using %d\n", file.Path().c_str(),
                     key, value.c_str(), SoundOutput::FullVolume, SoundOutput::FullVolume);
        return SoundOutput::FullVolume;
    }
    return volume;
}

}  // namespace

void MyProjectMain::SetSoundOutput(std::unique_ptr<SoundOutput> output) {
    sound = output ? std::move(output) : std::make_unique<SoundOutput>();
    sound->SetVolumes(musicVolume, effectsVolume);
    sound->SetMuted(muted);
    buzzing = false;
    switch (state) {
    case GameState::Playing:
        sound->PlayMusic(Sound::MusicPlay);
        break;
    case GameState::Paused:
        sound->PlayMusic(Sound::MusicPlay);
        sound->PauseLoops();
        break;
    case GameState::GameOver:
        break;
    default:
        sound->PlayMusic(Sound::MusicCalm);
        break;
    }
}

void MyProjectMain::OpenSound() {
    auto soundPlayer = std::make_unique<GameSoundPlayer>(GetDataFolder());
    soundPlayer->Open();  // a player that could not open plays nothing; it has said why
    SetSoundOutput(std::move(soundPlayer));
}

void MyProjectMain::UseSettings(std::unique_ptr<Settings> file) {
    settings = std::move(file);
    if (!settings)
        return;
    settings->Load();
    SetMuted(settings->Get(SoundSetting, "on") == "off");
    musicVolume = VolumeSetting(*settings, MusicVolumeSetting);
    effectsVolume = VolumeSetting(*settings, EffectsVolumeSetting);
    sound->SetVolumes(musicVolume, effectsVolume);
    const std::optional<double> scale = WindowScale::Read(settings->Get(ScaleSetting, "1"));
    SetFullScreenWholeFactors(settings->Get(SharpFullScreenSetting, "off") == "on");
    SetDisplay(scale.value_or(1.0), settings->Get(FullScreenSetting, "off") == "on");
    InputBindings::Apply(Input(), GamePads::DetectOrder(), settings.get());
}

void MyProjectMain::ChooseDisplay(double scale, bool fullScreen) {
    const bool taken = SetDisplay(scale, fullScreen);
    // Remembered only once the window shows it: a choice this screen cannot show (full screen
    // on a screen smaller than the frame) must not lock the next start out.
    displayChoiceDue = !IsWindowOpen();
    wantedFullScreenChoice = fullScreen;
    if (taken && IsWindowOpen() && IsFullScreen() == fullScreen)
        RememberDisplay();
}

void MyProjectMain::OnFullScreenSwitch() {
    ChooseDisplay(GetDisplayScale(), !IsFullScreen());
}

void MyProjectMain::OnWindowOpened() {
    // A choice made before Start; Start fell back to a window when full screen could not be shown.
    if (displayChoiceDue && IsFullScreen() == wantedFullScreenChoice)
        RememberDisplay();
    displayChoiceDue = false;
}

void MyProjectMain::RememberDisplay() {
    if (!settings)
        return;
    const bool changed = settings->Set(ScaleSetting, WindowScale::Text(GetDisplayScale())) &&
                         settings->Set(FullScreenSetting, IsFullScreen() ? "on" : "off");
    if (changed)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}

void MyProjectMain::SetMuted(bool mute) {
    muted = mute;
    sound->SetMuted(muted);
    ShowSoundChoice();
}

void MyProjectMain::ShowSoundChoice() {
    if (field != nullptr && field->dashboard != nullptr)
        field->dashboard->SetSoundOff(muted);
    if (state == GameState::Menu || state == GameState::Playing || state == GameState::Paused)
        redrawPending = true;
}

void MyProjectMain::DrawSoundOffMark() {
    if (muted && state == GameState::Menu)
        menuSoundOffMark.DrawTopRight(*this, screenWidth, 0);
}

void MyProjectMain::ToggleSound() {
    SetMuted(!muted);
    if (settings && settings->Set(SoundSetting, muted ? "off" : "on"))
        settings->Save();  // a failure has been reported; the choice still holds for this run
}

// The loops and the music of the state CreateObjects has just built.
void MyProjectMain::StartSoundsOfState() {
    if (buzzing) {
        sound->StopBuzz();
        buzzing = false;
    }
    endSoundTime = -1;
    if (field != nullptr && field->dashboard != nullptr)
        field->dashboard->SetSoundOff(muted);
    switch (state) {
    case GameState::Playing:
        sound->PlayMusic(Sound::MusicPlay);
        break;
    case GameState::GameOver:
        sound->StopMusic();
        endSound = leaderBoard != nullptr && score > leaderBoard->GetBest().GetScore() ? Sound::NewBest
                                                                                      : Sound::GameOver;
        endSoundTime = gameClock + EndSoundDelay;
        break;
    default:  // Menu and HighScores
        sound->PlayMusic(Sound::MusicCalm);
        break;
    }
}

void MyProjectMain::PlayEndSoundWhenDue() {
    if (endSoundTime < 0 || gameClock < endSoundTime)
        return;
    sound->Play(endSound);
    endSoundTime = -1;
}

// A jump that begins armed is a super jump; arming it on the way up has a sound of its own. A
// lost game is heard by how it was lost; a step that goes on may climb a level, unlock the super
// jump and move the buzz to the bee nearest the hero (or stop it when none is in view).
void MyProjectMain::SoundsOfStep(const PlayField::Events& events) {
    if (events.jumped)
        sound->Play(events.superJump ? Sound::SuperJump : Sound::Jump);
    else if (events.superJumpArmed)
        sound->Play(Sound::SuperJumpArmed);
    if (events.loss != PlayField::Loss::None) {
        sound->Play(events.loss == PlayField::Loss::Fell ? Sound::Fall : Sound::Sting);
        return;
    }
    if (events.levelReached)
        sound->Play(Sound::LevelUp);
    if (events.superJumpUnlocked)
        sound->Play(Sound::SuperJumpAvailable);
    if (!events.beeInView) {
        if (buzzing)
            sound->StopBuzz();
        buzzing = false;
        return;
    }
    sound->Buzz(events.beeBalance);
    buzzing = true;
}
