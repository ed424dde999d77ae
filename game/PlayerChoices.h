// The player's choices that outlive every screen: the settings file, sound on/off, volumes, the window, keys and pad buttons.
#pragma once

#include "engine/input/GamePads.h"
#include "engine/files/Settings.h"
#include "game/SoundOutput.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseEngine;

// What the player chose, and where it is kept: the settings file (when there is one), read once
// by UseSettings and written at each change. The choices act on the engine's window (its scale
// and full screen) and key table (the keys and pad buttons, see InputBindings), and on the sound
// output the game plays through; they need no window: before Start, display choices wait for it.
// The game (MyProjectMain) holds one and hands it to its screens.
class PlayerChoices {
public:
    // `engine` takes the display choices and the keys; `output` is told the mute choice and the
    // volumes (HearOn gives another); `muteShown` is called after every change of the mute
    // choice, for the screen shown to show it. The engine's keys are set to the defaults at once.
    PlayerChoices(BaseEngine& engine, SoundOutput& output, std::function<void()> muteShown);
    PlayerChoices(const PlayerChoices&) = delete;
    PlayerChoices& operator=(const PlayerChoices&) = delete;

    // The sound output from now on, told the volumes and the mute choice at once. It must
    // outlive this object, or be replaced by another before it goes.
    void HearOn(SoundOutput& output);

    // Remembers the sound on/off choice and the window's scale and full screen in this file from
    // now on, and takes the choices it holds (sound on, scale 1 in a window, when it holds none
    // or cannot be read), with the keys and pad buttons it sets (see InputBindings), and the
    // music's and effects' volumes it holds (0 to 10; 10 when it holds none). A line whose name
    // is no setting of this game is told as a mistake (see TakeSettingsMistakes) and kept in the
    // file. Call it before Start for the window to open as the file says.
    void UseSettings(std::unique_ptr<Settings> file);
    // The settings lines this game reads or writes, each name once: what UseSettings takes.
    static std::vector<std::string> KnownSettings();

    // The player's choice of window (a scale of 1 to 4, whole or between, or full screen): taken
    // at once, before or after Start, and remembered in the settings file when there is one once
    // the window shows it (a choice made before Start, when Start has opened the window; full
    // screen that the screen cannot show is never remembered).
    void ChooseDisplay(double scale, bool fullScreen);
    // F11's switch: full screen or back at the present scale, remembered like ChooseDisplay.
    void SwitchFullScreen();
    // Start has opened the window: the mute choice now is the one a start over goes back to
    // (MutedAtStart), and a display choice made before Start is remembered if the window shows it.
    void WindowOpened();

    // Mutes or unmutes: for this run only, or (`remember`, the s key) also in the settings file.
    void SetMuted(bool mute, bool remember = false);
    bool IsMuted() const { return muted; }
    // The mute choice when Start opened the window.
    bool MutedAtStart() const { return mutedAtStart; }
    // The music's and the effects' volumes, 0 to SoundOutput::FullVolume: heard at once, and
    // each one that changed written to the settings file (the other's line is left as it is).
    void SetVolumes(int music, int effects);
    int GetMusicVolume() const { return musicVolume; }
    int GetEffectsVolume() const { return effectsVolume; }

    // Sets a line of the settings file (a key or a pad button, see InputBindings) and saves it;
    // the keys and pad buttons then do what the file says at once. Without a settings file the
    // choice holds for this run.
    void ChooseSetting(const std::string& key, const std::string& value);
    // The settings as this run holds them.
    const Settings& GetSettings() const { return *settings; }
    GamePads::Order GetPadOrder() const { return padOrder; }
    // What the settings file held that could not be taken, each line once: the first call after
    // UseSettings returns them and later ones return nothing, so that they are shown once.
    std::vector<std::string> TakeSettingsMistakes();

private:
    // Writes the window's scale and full screen as they are now into the settings file, if kept.
    void RememberDisplay();
    // Tells a mistake on standard error and keeps it for TakeSettingsMistakes.
    void Tell(std::string mistake);
    // A volume from the settings file: 0 to 10 as plain digits; anything else is the full
    // volume, after a mistake naming its line.
    int ReadVolume(const char* key);
    // An on/off setting from the settings file; anything else is `fallback`, after a mistake
    // naming its line and ending with `instead` ("using off").
    bool ReadSwitch(const char* key, bool fallback, const char* instead);
    // Tells each line whose name is no setting of this game.
    void TellUnknownLines();

    BaseEngine& engine;
    SoundOutput* output;  // never null; not owned
    std::function<void()> muteShown;
    // Never null: without a file given by UseSettings, one of this run alone that is never saved.
    std::unique_ptr<Settings> settings = std::make_unique<Settings>("");
    bool settingsKept = false;  // `settings` is the player's file: changes are saved
    std::vector<std::string> settingsMistakes;  // see TakeSettingsMistakes
    GamePads::Order padOrder = GamePads::DetectOrder();
    bool displayChoiceDue = false;        // ChooseDisplay before Start: remembered once the window opens
    bool wantedFullScreenChoice = false;  // what that choice asked for
    bool muted = false;
    bool mutedAtStart = false;  // the mute choice when Start opened the window
    int musicVolume = SoundOutput::FullVolume;    // 0 to 10, from the settings file
    int effectsVolume = SoundOutput::FullVolume;  // 0 to 10, from the settings file
};
