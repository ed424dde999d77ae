// The game's settings file made with its heading.
#include "game/GameSettings.h"

std::unique_ptr<Settings> GameSettings::Make(const std::string& path) {
    return std::make_unique<Settings>(path,
                                      "El Trundlebeak's settings, one key=value a line; the game rewrites this file.");
}
