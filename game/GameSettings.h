// The game's settings file: where it lives and the line that heads it.
#pragma once

#include "engine/files/Settings.h"

#include <memory>
#include <string>

class GameSettings {
public:
    // The folder below the player's configuration folder that holds the file.
    static constexpr const char* FolderName = "trundlebeak";

    // The names of the settings the game itself reads and writes (the keys and pad buttons have
    // theirs in InputBindings).
    static constexpr const char* SoundSetting = "sound";  // "on" or "off"
    // The window's scale, "1" to "4" (also "1.5" and the like, see WindowScale)
    static constexpr const char* ScaleSetting = "scale";
    static constexpr const char* FullScreenSetting = "fullscreen";  // "on" or "off"
    // "on": full screen by whole factors only (sharp pixels, a smaller picture); only read, never written
    static constexpr const char* SharpFullScreenSetting = "fullscreen-sharp";
    static constexpr const char* MusicVolumeSetting = "music-volume";      // "0" to "10"
    static constexpr const char* EffectsVolumeSetting = "effects-volume";  // "0" to "10"

    // $XDG_CONFIG_HOME/trundlebeak/settings, or $HOME/.config/trundlebeak/settings (see
    // Settings::DefaultPath); "" when no home folder can be found at all.
    static std::string DefaultPath() { return Settings::DefaultPath(FolderName); }
    // The settings kept in the file at `path`, headed as the game writes them; not loaded yet.
    static std::unique_ptr<Settings> Make(const std::string& path = DefaultPath());
    // Whether the settings hold a choice of display: a ScaleSetting or a FullScreenSetting line (the lines
    // the game writes once the player has chosen a window size or full screen), whatever value.
    static bool HoldsDisplayChoice(const Settings& settings);
};
