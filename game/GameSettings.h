// The game's settings file: where it lives and the line that heads it.
#pragma once

#include "engine/Settings.h"

#include <memory>
#include <string>

class GameSettings {
public:
    // The folder below the player's configuration folder that holds the file.
    static constexpr const char* FolderName = "trundlebeak";

    // $XDG_CONFIG_HOME/trundlebeak/settings, or $HOME/.config/trundlebeak/settings (see
    // Settings::DefaultPath); "" when no home folder can be found at all.
    static std::string DefaultPath() { return Settings::DefaultPath(FolderName); }
    // The settings kept in the file at `path`, headed as the game writes them; not loaded yet.
    static std::unique_ptr<Settings> Make(const std::string& path = DefaultPath());
    // Whether the settings hold a choice of display: a `scale` or a `fullscreen` line (the lines
    // the game writes once the player has chosen a window size or full screen), whatever value.
    static bool HoldsDisplayChoice(const Settings& settings);
};
