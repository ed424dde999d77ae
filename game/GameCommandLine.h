// The program's command line: its options, the usage text, and the data folder they lead to.
#pragma once

#include "engine/files/DataFolder.h"
#include "engine/platform/OptionParser.h"
#include "engine/platform/ProgramHost.h"

#include <iosfwd>
#include <string>

// Options are long ones only, "--name" or "--name VALUE" (also "--name=VALUE"), read by the
// engine's OptionParser. A new option is one row of the table made by the constructor, and a
// field for what it sets.
class GameCommandLine {
public:
    static constexpr int UsageError = 2;  // exit status for a command line the program cannot follow
    static constexpr const char* ProgramName = "trundlebeak";

    GameCommandLine();
    // The options' table refers to this object's fields.
    GameCommandLine(const GameCommandLine&) = delete;
    GameCommandLine& operator=(const GameCommandLine&) = delete;

    // Reads the arguments after argv[0], then finds the data folder. True when the game is to
    // start. False when the program is to end with GetExitStatus(): 0 after --help (the usage on
    // `out`) or --version (the name and version on `out`), both of which end the reading at once;
    // 2 after an unknown option or other argument, an option without its argument or with one it
    // takes none, --fullscreen with --window, --headless without --replay (the reason, then the
    // usage, on `err`), or a data folder given that does not exist or is no folder (the reason on
    // `err`). Nothing is drawn or opened either way.
    // What `host` cannot do is left out, said once on `err`: --data-dir and --scores on a host
    // whose command line names no files, --scale on one without a window of its own; a replay on
    // one that never waits is played without a window.
    bool Read(int argc, const char* const argv[], const DataFolder::Surroundings& surroundings,
              std::ostream& out, std::ostream& err, const ProgramHost::Abilities& host = {});

    int GetExitStatus() const { return exitStatus; }
    // The window's scale from --scale (1 to 4, whole or between), or 0 when not given.
    double GetScale() const { return scaleOption; }
    // Whether --fullscreen was given.
    bool GetFullScreen() const { return fullScreenOption; }
    // Whether --window was given: a window for this run, a remembered full screen left as it is.
    bool GetWindow() const { return windowOption; }
    // Whether --scale, --fullscreen or --window was given: the display is the command line's
    // choice for this run.
    bool ChoosesDisplay() const { return scaleOption > 0 || fullScreenOption || windowOption; }
    // Whether --mute was given.
    bool GetMute() const { return muteOption; }
    const DataFolder& GetDataFolder() const { return dataFolder; }
    // The replay file to play back instead of a game (--replay), "" when none; and whether to
    // play it without a window (--headless, refused without --replay).
    const std::string& GetReplayFile() const { return replayFile; }
    bool IsHeadless() const { return headless; }

    // What --help prints.
    std::string Usage() const;
    // What --version prints: the game's name and the version of this build, "El Trundlebeak 1.0.0".
    static std::string Version();

private:
    // Ends the reading with status 2: the reason, then the usage.
    bool Refuse(std::ostream& err, const std::string& reason);

    OptionParser options;
    std::string dataDirOption;  // "" when not given
    std::string scoresOption;   // "" when not given
    double scaleOption = 0.0;   // 0 when not given
    bool fullScreenOption = false;
    bool windowOption = false;
    bool muteOption = false;
    std::string replayFile;     // "" when not given
    bool headless = false;
    int exitStatus = 0;
    DataFolder dataFolder;
};
