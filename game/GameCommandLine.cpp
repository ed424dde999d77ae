// The game's command line: its table of options, the usage and version texts, the data folder.
#include "game/GameCommandLine.h"

#include "engine/video/WindowScale.h"
#include "game/GameFiles.h"
#include "game/GameFrame.h"

#include <optional>
#include <ostream>

#ifndef TRUNDLE_VERSION
// Turns the program's arguments into option fields, an exit status and a data folder. The
// constructor ties each row of the option table to a field. Read lets the parser fill those
// fields, refuses combinations that contradict each other, drops what the host cannot do, and only
// then looks for the data folder with what is left. When it returns false, the exit status tells
// an answered --help or --version (0) from a refusal (2).
#define TRUNDLE_VERSION "0"
#endif

GameCommandLine::GameCommandLine() {
    const auto flag = OptionParser::Flag;
    const auto text = OptionParser::Text;
    options.AddHelpAndVersion();
    options.Add({"--data-dir", "DIR", "take the pictures and font from DIR and keep the high scores in it",
                 text(dataDirOption)});
    options.Add({"--scores", "FILE", "keep the high scores in FILE", text(scoresOption)});
    options.Add({"--scale", "N", "show the game N times as large: 1 to 4, whole or between\n"
                                 "(1.5 opens a 675 x 960 window)",
                 [this](const std::string& value) {
                     // The text returned is the reason for a refusal, and an empty one accepts the
                     // value. The field is written only after acceptance, so it stays 0, meaning
                     // not given, when the value is refused.
                     const std::optional<double> scale = WindowScale::Read(value);
                     if (!scale)
                         return std::string("--scale takes a number from 1 to 4 such as 2 or 1.5, not \"") + value +
                                "\"";
                     scaleOption = *scale;
                     return std::string();
                 }});
    options.Add({"--fullscreen", "", "start in full screen (F11 switches)", flag(fullScreenOption)});
    options.Add({"--window", "", "start in a window, whatever the settings say, for this run only",
                 flag(windowOption)});
    options.Add({"--mute", "", "start with the sound off, for this run only", flag(muteOption)});
    options.Add({"--replay", "FILE",
                 "play back the game kept in the replay FILE, print its score,\n"
                 "level and last frame, and exit",
                 text(replayFile)});
    options.Add({"--headless", "", "with --replay: without a window, as fast as it goes", flag(headless)});
}

std::string GameCommandLine::Version() {
    // A build that defines no version gives "El Trundlebeak 0".
    return std::string(GameFrame::Title) + " " + TRUNDLE_VERSION;
}

std::string GameCommandLine::Usage() const {
    std::string usage = std::string("Usage: ") + ProgramName + " [OPTION]...\n" +
                        "Bounce ever upward from pebble to pebble.\n\nOptions:\n";
    // The rows come from the table that also reads the arguments, so a new option shows up here
    // without a change to this text.
    usage += options.Table();
    usage += "An option's argument may also follow an equals sign: --scores=FILE.\n\n"
             "Without --data-dir the data folder is $" + std::string(GameFiles::EnvironmentVariable) +
             ", else the installed one,\nelse the assets folder of the source tree.\n\n"
             "With --replay the exit status is 0 when the game ended as recorded, 1 when it played\n"
             "differently, 2 when the file was refused, 3 when stopped before its end.\n";
    return usage;
}

// The result is always false, so that Read can report the reason, set the status and leave in one
// return statement.
bool GameCommandLine::Refuse(std::ostream& err, const std::string& reason) {
    err << ProgramName << ": " << reason << "\n" << Usage();
    exitStatus = UsageError;
    return false;
}

bool GameCommandLine::Read(int argc, const char* const argv[], const DataFolder::Surroundings& surroundings,
                           std::ostream& out, std::ostream& err, const ProgramHost::Abilities& host) {
    exitStatus = 0;
    const OptionParser::Outcome read = options.ReadAndAnswer(argc, argv, ProgramName, Usage(), Version(), out, err);
    if (read == OptionParser::Outcome::Refused)
        exitStatus = UsageError;
    // An answered --help or --version also leaves here, with the status still 0 from the reset
    // above.
    if (read != OptionParser::Outcome::Read)
        return false;

    if (fullScreenOption && windowOption)
        return Refuse(err, "options '--fullscreen' and '--window' ask for different displays: give one");
    // Checked before a host that never waits turns headless on by itself, so only a --headless
    // that was really given can be refused.
    if (headless && replayFile.empty())
        return Refuse(err, "option '--headless' needs --replay FILE");
    // Options the host has no use for are told once and left out; the rest of the line holds.
    if (!host.namedFiles && (!dataDirOption.empty() || !scoresOption.empty())) {
        // Names only what was given: "--data-dir and --scores ignored" for both, "--scores
        // ignored" for the second alone.
        err << ProgramName << ": " << (dataDirOption.empty() ? "" : "--data-dir")
            << (!dataDirOption.empty() && !scoresOption.empty() ? " and " : "") << (scoresOption.empty() ? "" : "--scores")
            << " ignored: here the game keeps its files in places of its own\n";
        // Emptied, both read as not given when the folder is looked for below.
        dataDirOption.clear();
        scoresOption.clear();
    }
    if (!host.ownWindow && scaleOption > 0) {
        err << ProgramName << ": --scale ignored: here the game is shown at the size of the page\n";
        // Back at 0, the scale no longer counts in ChoosesDisplay either.
        scaleOption = 0.0;
    }
    if (!host.waitingWindow && !replayFile.empty())
        headless = true;  // nothing may wait here: the replay is played to its end at once

    std::string message;
    std::optional<DataFolder> found = DataFolder::Find(GameFiles::Names(), dataDirOption, scoresOption, surroundings, message);
    // A message does not end the start by itself: it is printed even when a folder was found, and
    // only a missing folder refuses.
    if (!message.empty())
        err << ProgramName << ": " << message << "\n";
    if (!found) {
        exitStatus = UsageError;
        return false;
    }
    dataFolder = std::move(*found);
    return true;
}
