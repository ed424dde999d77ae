// What El Trundlebeak calls its files and places: the names its data folder looks for.
#pragma once

#include "engine/files/DataFolder.h"

class GameFiles {
public:
    // The folder name in share/ beside an installed program and in the player's data folder.
    static constexpr const char* Program = "trundlebeak";
    static constexpr const char* EnvironmentVariable = "TRUNDLEBEAK_DATA_DIR";
    static constexpr const char* DataFolderOption = "--data-dir";
    // Beside a program in its build folder, naming the source tree's assets/ (the build writes it).
    static constexpr const char* SourceMarker = "trundlebeak-source-assets";
    static constexpr const char* Font = "smileymonster.ttf";
    static constexpr const char* ScoreFile = "high_scores.txt";
    static constexpr const char* Replays = "replays";

    static DataFolder::Names Names();
    // The game started with nothing set: assets/ below the working folder, the score file in it.
    static DataFolder WorkingFolder() { return DataFolder(Names()); }
};
