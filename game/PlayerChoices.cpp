// The player's choices: read from the settings file, taken by the window, the keys and the sound, and written back.
#include "game/PlayerChoices.h"

#include "engine/BaseEngine.h"
#include "engine/video/WindowScale.h"
#include "game/GameSettings.h"
#include "game/InputBindings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The number of letters to put in, take out or change to make one text the other.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known name `name` was most likely meant for, "" when none stands out: the same name in
// other capitals; else the one nearest by a slip or two of typing (one for short names); else
// the one of the same group (before the dot) whose last word holds the name's (key.jump).
std::string MeantFor(const std::string& name, const std::vector<std::string>& known) {
    const std::string lower = Lower(name);
    for (const std::string& candidate : known)
        if (Lower(candidate) == lower)
            return candidate;
    const size_t allowed = lower.size() >= 6 ? 2 : 1;
    std::string best;
    size_t bestDistance = allowed + 1;
    bool tie = false;
    for (const std::string& candidate : known) {
        const size_t distance = EditDistance(lower, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    if (!best.empty())
        return tie ? "" : best;
    const size_t dot = lower.find('.');
    if (dot == std::string::npos || dot + 1 == lower.size())
        return "";
    std::vector<std::string> holding;
    for (const std::string& candidate : known)
        if (candidate.compare(0, dot + 1, lower, 0, dot + 1) == 0 &&
            candidate.find(lower.substr(dot + 1), dot + 1) != std::string::npos)
            holding.push_back(candidate);
    return holding.size() == 1 ? holding[0] : "";
}

// A volume as the settings file writes it: 0 to 10 in plain digits; nothing for anything else.
std::optional<int> VolumeOf(const std::string& value) {
    const bool digits =
        !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
    const int volume = digits ? std::stoi(value) : -1;
    if (volume < 0 || volume > SoundOutput::FullVolume)
        return std::nullopt;
    return volume;
}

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
    const std::string file = "Settings file " + settings->Path() + ": ";
    const std::string range = " is not a volume from 0 to " + std::to_string(SoundOutput::FullVolume);
    // The lines before the last, whose values are not taken, are told when they could never be.
    const int last = settings->LineOf(key);
    for (const Settings::Entry& line : settings->EarlierLines(key))
        if (!line.value.empty() && !VolumeOf(line.value))
            Tell(file + "line " + std::to_string(line.number) + ": " + key + "=" + line.value + range +
                 " (line " + std::to_string(last) + " gives it)");
    if (value.empty())
        return SoundOutput::FullVolume;
    const std::optional<int> volume = VolumeOf(value);
    if (!volume) {
        const std::string where = last > 0 ? "line " + std::to_string(last) + ": " : "";
        Tell(file + where + key + "=" + value + range + ": using " + std::to_string(SoundOutput::FullVolume));
        return SoundOutput::FullVolume;
    }
    return *volume;
}

bool PlayerChoices::ReadSwitch(const char* key, bool fallback, const char* instead) {
    const std::string value = settings->Get(key, fallback ? "on" : "off");
    if (value == "on" || value == "off")
        return value == "on";
    Tell("Settings file " + settings->Path() + ": line " + std::to_string(settings->LineOf(key)) + ": " + key + "=" +
         value + " is neither on nor off: " + instead);
    return fallback;
}

std::vector<std::string> PlayerChoices::KnownSettings() {
    std::vector<std::string> names = {GameSettings::SoundSetting,          GameSettings::ScaleSetting,
                                      GameSettings::FullScreenSetting,     GameSettings::SharpFullScreenSetting,
                                      GameSettings::MusicVolumeSetting,    GameSettings::EffectsVolumeSetting};
    for (std::string& name : InputBindings::SettingNames())
        names.push_back(std::move(name));
    return names;
}

void PlayerChoices::TellUnknownLines() {
    const std::vector<std::string> known = KnownSettings();
    for (const Settings::Entry& line : settings->Lines()) {
        if (std::find(known.begin(), known.end(), line.key) != known.end())
            continue;
        const std::string meant = MeantFor(line.key, known);
        Tell("Settings file " + settings->Path() + ": line " + std::to_string(line.number) + ": \"" + line.key +
             "=" + line.value + "\" is not a setting of this game" +
             (meant.empty() ? "" : " (did you mean \"" + meant + "\"?)") + ": the line is kept as it is");
    }
}

void PlayerChoices::UseSettings(std::unique_ptr<Settings> file) {
    settingsKept = file != nullptr;
    settings = file ? std::move(file) : std::make_unique<Settings>("");
    settingsMistakes.clear();
    if (!settingsKept)
        return;
    settings->Load();
    // Listed for the options; standard error has had Load's one line about the damage.
    for (const Settings::Damage& line : settings->DamagedLines())
        settingsMistakes.push_back("Settings file " + settings->Path() + ": line " + std::to_string(line.number) +
                                   " is not a setting (" + line.reason + "): it is passed over");
    SetMuted(!ReadSwitch(GameSettings::SoundSetting, true, "sound stays on"));
    musicVolume = ReadVolume(GameSettings::MusicVolumeSetting);
    effectsVolume = ReadVolume(GameSettings::EffectsVolumeSetting);
    output->SetVolumes(musicVolume, effectsVolume);
    const std::string scaleText = settings->Get(GameSettings::ScaleSetting, "1");
    const std::optional<double> scale = WindowScale::Read(scaleText);
    if (!scale)
        Tell("Settings file " + settings->Path() + ": line " + std::to_string(settings->LineOf(GameSettings::ScaleSetting)) +
             ": " + GameSettings::ScaleSetting + "=" + scaleText +
             " is not a window scale from 1 to 4 (such as 2 or 1.5): using 1");
    engine.SetFullScreenWholeFactors(ReadSwitch(GameSettings::SharpFullScreenSetting, false, "using off"));
    engine.SetDisplay(scale.value_or(1.0), ReadSwitch(GameSettings::FullScreenSetting, false, "using off"));
    for (std::string& refusal : InputBindings::Apply(engine.Input(), padOrder, settings.get()))
        settingsMistakes.push_back(std::move(refusal));
    TellUnknownLines();
}

std::vector<std::string> PlayerChoices::TakeSettingsMistakes() {
    std::vector<std::string> mistakes;
    mistakes.swap(settingsMistakes);
    return mistakes;
}

void PlayerChoices::SetVolumes(int music, int effects) {
    music = std::clamp(music, 0, SoundOutput::FullVolume);
    effects = std::clamp(effects, 0, SoundOutput::FullVolume);
    // Only the volume that changes is written: the other's line stays as the file holds it (the
    // player may have edited it while the game runs).
    bool changed = false;
    if (music != musicVolume)
        changed = settings->Set(GameSettings::MusicVolumeSetting, std::to_string(music)) || changed;
    if (effects != effectsVolume)
        changed = settings->Set(GameSettings::EffectsVolumeSetting, std::to_string(effects)) || changed;
    musicVolume = music;
    effectsVolume = effects;
    output->SetVolumes(musicVolume, effectsVolume);
    if (changed && settingsKept)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}

void PlayerChoices::ChooseSetting(const std::string& key, const std::string& value) {
    if (settings->Set(key, value) && settingsKept)
        settings->Save();
    // The file's refusals were told when it was read: not again at every change.
    InputBindings::Apply(engine.Input(), padOrder, settings.get(), false);
}

void PlayerChoices::RememberDisplay() {
    if (!settingsKept)
        return;
    // Only what differs from the file as last read or written: a switch of full screen leaves the
    // scale's line as it is (the player may have edited it while the game runs), and the other way round.
    const std::string scale = WindowScale::Text(engine.GetDisplayScale());
    const std::string fullScreen = engine.IsFullScreen() ? "on" : "off";
    bool changed = false;
    if (settings->Get(GameSettings::ScaleSetting, "") != scale)
        changed = settings->Set(GameSettings::ScaleSetting, scale) || changed;
    if (settings->Get(GameSettings::FullScreenSetting, "") != fullScreen)
        changed = settings->Set(GameSettings::FullScreenSetting, fullScreen) || changed;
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
    if (remember && settings->Set(GameSettings::SoundSetting, muted ? "off" : "on") && settingsKept)
        settings->Save();  // a failure has been reported; the choice still holds for this run
}
