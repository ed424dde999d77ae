// The player's choices that outlive every screen: the sound output, sound on/off, volumes, the window, the settings file.
#include "game/MyProjectMain.h"

#include "engine/WindowScale.h"
#include "game/GameSoundPlayer.h"
#include "game/InputBindings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* SoundSetting = "sound";  // "on" or "off" in the settings file
constexpr const char* ScaleSetting = "scale";  // the window's scale, "1" to "4" (also "1.5" and the like, see WindowScale)
constexpr const char* FullScreenSetting = "fullscreen";  // "on" or "off"
// "on": full screen by whole factors only (sharp pixels, a smaller picture); only read, never written
constexpr const char* SharpFullScreenSetting = "fullscreen-sharp";
constexpr const char* MusicVolumeSetting = "music-volume";      // "0" to "10"
constexpr const char* EffectsVolumeSetting = "effects-volume";  // "0" to "10"

// A volume from the settings file: 0 to 10 as plain digits; anything else is the full volume,
// after one line saying so, kept in `mistakes` too.
int VolumeSetting(const Settings& file, const char* key, std::vector<std::string>& mistakes) {
    const std::string value = file.Get(key, "");
    if (value.empty())
        return SoundOutput::FullVolume;
    const bool digits = value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
    const int volume = digits ? std::stoi(value) : -1;
    if (volume < 0 || volume > SoundOutput::FullVolume) {
        mistakes.push_back("Settings file " + file.Path() + ": " + key + "=" + value + " is not a volume from 0 to " +
                           std::to_string(SoundOutput::FullVolume) + ": using " +
                           std::to_string(SoundOutput::FullVolume));
        std::fprintf(stderr, "%s\n", mistakes.back().c_str());
        return SoundOutput::FullVolume;
    }
    return volume;
}

// Writes the window's scale and full screen as they are now into the settings file, if any.
void RememberDisplay(const BaseEngine& engine, Settings* settings) {
    if (!settings)
        return;
    const bool changed = settings->Set(ScaleSetting, WindowScale::Text(engine.GetDisplayScale())) &&
                         settings->Set(FullScreenSetting, engine.IsFullScreen() ? "on" : "off");
    if (changed)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}

}  // namespace

void MyProjectMain::SetSoundOutput(std::unique_ptr<SoundOutput> output) {
    sound = output ? std::move(output) : std::make_unique<SoundOutput>();
    sound->SetVolumes(musicVolume, effectsVolume);
    sound->SetMuted(muted);
    current->PlayOn(*sound);
}

void MyProjectMain::OpenSound() {
    auto soundPlayer = std::make_unique<GameSoundPlayer>(GetDataFolder());
    soundPlayer->Open();  // a player that could not open plays nothing; it has said why
    SetSoundOutput(std::move(soundPlayer));
}

void MyProjectMain::UseSettings(std::unique_ptr<Settings> file) {
    settingsKept = file != nullptr;
    settings = file ? std::move(file) : std::make_unique<Settings>("");
    settingsMistakes.clear();
    if (!settingsKept)
        return;
    settings->Load();
    SetMuted(settings->Get(SoundSetting, "on") == "off");
    musicVolume = VolumeSetting(*settings, MusicVolumeSetting, settingsMistakes);
    effectsVolume = VolumeSetting(*settings, EffectsVolumeSetting, settingsMistakes);
    sound->SetVolumes(musicVolume, effectsVolume);
    const std::optional<double> scale = WindowScale::Read(settings->Get(ScaleSetting, "1"));
    SetFullScreenWholeFactors(settings->Get(SharpFullScreenSetting, "off") == "on");
    SetDisplay(scale.value_or(1.0), settings->Get(FullScreenSetting, "off") == "on");
    for (std::string& refusal : InputBindings::Apply(Input(), padOrder, settings.get()))
        settingsMistakes.push_back(std::move(refusal));
}

std::vector<std::string> MyProjectMain::TakeSettingsMistakes() {
    std::vector<std::string> mistakes;
    mistakes.swap(settingsMistakes);
    return mistakes;
}

void MyProjectMain::SetVolumes(int music, int effects) {
    musicVolume = std::clamp(music, 0, SoundOutput::FullVolume);
    effectsVolume = std::clamp(effects, 0, SoundOutput::FullVolume);
    sound->SetVolumes(musicVolume, effectsVolume);
    const bool changed = settings->Set(MusicVolumeSetting, std::to_string(musicVolume)) &&
                         settings->Set(EffectsVolumeSetting, std::to_string(effectsVolume));
    if (changed && settingsKept)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}

void MyProjectMain::ChooseSetting(const std::string& key, const std::string& value) {
    if (settings->Set(key, value) && settingsKept)
        settings->Save();
    InputBindings::Apply(Input(), padOrder, settings.get());
}

void MyProjectMain::ChooseDisplay(double scale, bool fullScreen) {
    const bool taken = SetDisplay(scale, fullScreen);
    // Remembered only once the window shows it: a choice this screen cannot show (full screen
    // on a screen smaller than the frame) must not lock the next start out.
    displayChoiceDue = !IsWindowOpen();
    wantedFullScreenChoice = fullScreen;
    if (taken && IsWindowOpen() && IsFullScreen() == fullScreen)
        RememberDisplay(*this, settingsKept ? settings.get() : nullptr);
}

void MyProjectMain::OnFullScreenSwitch() {
    ChooseDisplay(GetDisplayScale(), !IsFullScreen());
}

void MyProjectMain::OnWindowOpened() {
    mutedAtStart = muted;
    // A choice made before Start; Start fell back to a window when full screen could not be shown.
    if (displayChoiceDue && IsFullScreen() == wantedFullScreenChoice)
        RememberDisplay(*this, settingsKept ? settings.get() : nullptr);
    displayChoiceDue = false;
}

void MyProjectMain::SetMuted(bool mute, bool remember) {
    muted = mute;
    sound->SetMuted(muted);
    current->ShowSoundChoice();
    if (remember && settings->Set(SoundSetting, muted ? "off" : "on") && settingsKept)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}
