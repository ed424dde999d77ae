// The game's settings file made with its heading.
#include "game/GameSettings.h"

std::unique_ptr<Settings> GameSettings::Make(const std::string& path) {
    return std::make_unique<Settings>(path,
                                      "El Trundlebeak's settings, one key=value a line; the game rewrites this file.");
}

bool GameSettings::HoldsDisplayChoice(const Settings& settings) {
    // A line with a value that cannot be taken is a choice all the same: the player wrote it.
    const std::string none = "\n";  // no line's value holds a line feed
    return settings.Get(ScaleSetting, none) != none || settings.Get(FullScreenSetting, none) != none;
}
