// The game's file names, as the data folder takes them.
#include "game/GameFiles.h"

DataFolder::Names GameFiles::Names() {
    DataFolder::Names names;
    names.program = Program;
    names.environmentVariable = EnvironmentVariable;
    names.option = DataFolderOption;
    names.sourceMarker = SourceMarker;
    names.font = Font;
    names.scoreFile = ScoreFile;
    names.replays = Replays;
    return names;
}
