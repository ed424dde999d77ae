// The player's choices: read from the settings file, taken by the window, the keys and the sound, and written back.
#include "game/PlayerChoices.h"

#include "engine/BaseEngine.h"
#include "engine/WindowScale.h"
#include "game/InputBindings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr const char* SoundSetting = "sound";  // "on" or "off" in the settings file
constexpr const char* ScaleSetting = "scale";  // the window's scale, "1" to "4" (also "1.5" and the like, see WindowScale)
constexpr const char* FullScreenSetting = "fullscreen";  // "on" or "off"
// "on": full screen by whole factors only (sharp pixels, a smaller picture); only read, never written
constexpr const char* SharpFullScreenSetting = "fullscreen-sharp";
constexpr const char* MusicVolumeSetting = "music-volume";      // "0" to "10"
constexpr const char* EffectsVolumeSetting = "effects-volume";  // "0" to "10"

}  // namespace

PlayerChoices::PlayerChoices(BaseEngine& gameEngine, SoundOutput& soundOutput, std::function<void()> shown)
    : engine(gameEngine), output(&soundOutput), muteShown(std::move(shown)) {
    InputBindings::Apply(engine.Input(), padOrder, nullptr);
}

void PlayerChoices::HearOn(SoundOutput& soundOutput) {
    output = &soundOutput;
    output->SetVolumes(musicVolume, effectsVolume);
    output->SetMuted(muted);
}

void PlayerChoices::Tell(std::string mistake) {
    std::fprintf(stderr, "%s\n", mistake.c_str());
    settingsMistakes.push_back(std::move(mistake));
}

int PlayerChoices::ReadVolume(const char* key) {
    const std::string value = settings->Get(key, "");
    if (value.empty())
        return SoundOutput::FullVolume;
    const bool digits = value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
    const int volume = digits ? std::stoi(value) : -1;
    if (volume < 0 || volume > SoundOutput::FullVolume) {
        Tell("Settings file " + settings->Path() + ": " + key + "=" + value + " is not a volume from 0 to " +
             std::to_string(SoundOutput::FullVolume) + ": using " + std::to_string(SoundOutput::FullVolume));
        return SoundOutput::FullVolume;
    }
    return volume;
}

void PlayerChoices::UseSettings(std::unique_ptr<Settings> file) {
    settingsKept = file != nullptr;
    settings = file ? std::move(file) : std::make_unique<Settings>("");
    settingsMistakes.clear();
    if (!settingsKept)
        return;
    settings->Load();
    SetMuted(settings->Get(SoundSetting, "on") == "off");
    musicVolume = ReadVolume(MusicVolumeSetting);
    effectsVolume = ReadVolume(EffectsVolumeSetting);
    output->SetVolumes(musicVolume, effectsVolume);
    const std::optional<double> scale = WindowScale::Read(settings->Get(ScaleSetting, "1"));
    engine.SetFullScreenWholeFactors(settings->Get(SharpFullScreenSetting, "off") == "on");
    engine.SetDisplay(scale.value_or(1.0), settings->Get(FullScreenSetting, "off") == "on");
    for (std::string& refusal : InputBindings::Apply(engine.Input(), padOrder, settings.get()))
        settingsMistakes.push_back(std::move(refusal));
}

std::vector<std::string> PlayerChoices::TakeSettingsMistakes() {
    std::vector<std::string> mistakes;
    mistakes.swap(settingsMistakes);
    return mistakes;
}

void PlayerChoices::SetVolumes(int music, int effects) {
    musicVolume = std::clamp(music, 0, SoundOutput::FullVolume);
    effectsVolume = std::clamp(effects, 0, SoundOutput::FullVolume);
    output->SetVolumes(musicVolume, effectsVolume);
    const bool changed = settings->Set(MusicVolumeSetting, std::to_string(musicVolume)) &&
                         settings->Set(EffectsVolumeSetting, std::to_string(effectsVolume));
    if (changed && settingsKept)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}

void PlayerChoices::ChooseSetting(const std::string& key, const std::string& value) {
    if (settings->Set(key, value) && settingsKept)
        settings->Save();
    InputBindings::Apply(engine.Input(), padOrder, settings.get());
}

void PlayerChoices::RememberDisplay() {
    if (!settingsKept)
        return;
    const bool changed = settings->Set(ScaleSetting, WindowScale::Text(engine.GetDisplayScale())) &&
                         settings->Set(FullScreenSetting, engine.IsFullScreen() ? "on" : "off");
    if (changed)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}

void PlayerChoices::ChooseDisplay(double scale, bool fullScreen) {
    const bool taken = engine.SetDisplay(scale, fullScreen);
    // Remembered only once the window shows it: a choice this screen cannot show (full screen
    // on a screen smaller than the frame) must not lock the next start out.
    displayChoiceDue = !engine.IsWindowOpen();
    wantedFullScreenChoice = fullScreen;
    if (taken && engine.IsWindowOpen() && engine.IsFullScreen() == fullScreen)
        RememberDisplay();
}

void PlayerChoices::SwitchFullScreen() {
    ChooseDisplay(engine.GetDisplayScale(), !engine.IsFullScreen());
}

void PlayerChoices::WindowOpened() {
    mutedAtStart = muted;
    // A choice made before Start; Start fell back to a window when full screen could not be shown.
    if (displayChoiceDue && engine.IsFullScreen() == wantedFullScreenChoice)
        RememberDisplay();
    displayChoiceDue = false;
}

void PlayerChoices::SetMuted(bool mute, bool remember) {
    muted = mute;
    output->SetMuted(muted);
    muteShown();
    if (remember && settings->Set(SoundSetting, muted ? "off" : "on") && settingsKept)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}
