// The command line: the table of options, reading the arguments, usage and version texts.
#include "engine/CommandLine.h"

#include <algorithm>
#include <ostream>

#ifndef TRUNDLE_VERSION
// Turns the program's arguments into settings through one table of options, which also feeds the
// usage text. Read walks the arguments in order, looks up each name, works out its value and calls
// the entry's handler, which stores the setting in the CommandLine. Bad input goes through Refuse,
// which reports the reason and sets the exit status. When Read returns false, exitStatus tells a
// served help or version request (0) from an error (UsageError). After the last argument the data
// folder is looked up and kept.
#define TRUNDLE_VERSION "0"
#endif

// An entry holds the option's name, the placeholder for its argument, its help and its handler. An
// empty placeholder marks an option without an argument, for which the handler gets an empty
// value. A handler returns an empty string to accept, or the reason for refusing, which Read
// passes on to Refuse.
CommandLine::CommandLine() {
    options = {
        {"--help", "", "print this help and exit",
         [](CommandLine& line, const std::string&) {
             line.helpAsked = true;
             return std::string();
         }},
        {"--version", "", "print the name and version and exit",
         [](CommandLine& line, const std::string&) {
             line.versionAsked = true;
             return std::string();
         }},
        {"--data-dir", "DIR", "take the pictures and font from DIR and keep the high scores in it",
         [](CommandLine& line, const std::string& value) {
             line.dataDirOption = value;
             return std::string();
         }},
        {"--scores", "FILE", "keep the high scores in FILE",
         [](CommandLine& line, const std::string& value) {
             line.scoresOption = value;
             return std::string();
         }},
        {"--scale", "N", "show the game N times as large (1 to 4)",
         [](CommandLine& line, const std::string& value) {
             // Exactly one character is accepted, so "3" gives 3, while "0", "10", "+2" and "2x"
             // are refused. Subtracting '0' then needs no further check.
             if (value.size() != 1 || value[0] < '1' || value[0] > '4')
                 return std::string("--scale takes a whole number from 1 to 4, not \"") + value + "\"";
             line.scaleOption = value[0] - '0';
             return std::string();
         }},
        {"--fullscreen", "", "start in full screen (F11 switches)",
         [](CommandLine& line, const std::string&) {
             line.fullScreenOption = true;
             return std::string();
         }},
        {"--mute", "", "start with the sound off, for this run only",
         [](CommandLine& line, const std::string&) {
             line.muteOption = true;
             return std::string();
         }},
        {"--replay", "FILE", "play back the game kept in the replay FILE, print its score,\n"
                             "level and last frame, and exit",
         [](CommandLine& line, const std::string& value) {
             line.replayFile = value;
             return std::string();
         }},
        {"--headless", "", "with --replay: without a window, as fast as it goes",
         [](CommandLine& line, const std::string&) {
             line.headless = true;
             return std::string();
         }},
    };
}

std::string CommandLine::Version() {
    return std::string("El Trundlebeak ") + TRUNDLE_VERSION;
}

std::string CommandLine::Usage() const {
    std::string usage = std::string("Usage: ") + ProgramName + " [OPTION]...\n" +
                        "Bounce ever upward from pebble to pebble.\n\nOptions:\n";
    // The widest name and argument set where the help texts start. "--data-dir DIR" takes 14
    // characters, so with column at 14 it gets 2 spaces after it and "--help" gets 10.
    size_t column = 0;
    for (const Option& option : options)
        column = std::max(column, std::string(option.name).size() + 1 + std::string(option.argument).size());
    for (const Option& option : options) {
        std::string left = option.name;
        if (option.argument[0] != '\0')
            left += std::string(" ") + option.argument;
        // A help of several lines goes on under its first line.
        std::string help = option.help;
        // Continuation lines are indented by column + 4: two spaces before the option and two
        // after the widest one. The search resumes after the line break just handled, so the
        // inserted spaces cannot make it loop.
        for (size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', end + 1))
            help.insert(end + 1, std::string(column + 4, ' '));
        usage += "  " + left + std::string(column + 2 - left.size(), ' ') + help + "\n";
    }
    usage += "An option's argument may also follow an equals sign: --scores=FILE.\n\n"
             "Without --data-dir the data folder is $" + std::string(DataFolder::EnvironmentVariable) +
             ", else the installed one,\nelse the assets folder of the source tree.\n\n"
             "With --replay the exit status is 0 when the game ended as recorded, 1 when it played\n"
             "differently, 2 when the file was refused, 3 when stopped before its end.\n";
    return usage;
}

// Returns false in every case, so Read can report an error and stop in one return statement.
bool CommandLine::Refuse(std::ostream& err, const std::string& reason) {
    err << ProgramName << ": " << reason << "\n" << Usage();
    exitStatus = UsageError;
    return false;
}

bool CommandLine::Read(int argc, const char* const argv[], const DataFolder::Surroundings& surroundings,
                       std::ostream& out, std::ostream& err) {
    exitStatus = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        // A bare "--" is too short to carry a name and is refused like "-x". Arguments without a
        // leading dash, the empty one included, are reported as unexpected instead.
        if (argument.size() < 3 || argument.compare(0, 2, "--") != 0) {
            if (!argument.empty() && argument[0] == '-')
                return Refuse(err, "unknown option '" + argument + "'");
            return Refuse(err, "unexpected argument '" + argument + "'");
        }
        // Only the first equals sign splits, so "--scores=a=b" gives the value "a=b". Without one,
        // substr receives npos and the name is the whole argument.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&name](const Option& o) { return name == o.name; });
        if (option == options.end())
            return Refuse(err, "unknown option '" + name + "'");

        std::string value;
        if (option->argument[0] == '\0') {
            if (equals != std::string::npos)
                return Refuse(err, "option '" + name + "' takes no argument");
        } else {
            // A value after an equals sign wins; otherwise the next argument is consumed, even if
            // it starts with dashes.
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < argc && argv[i + 1] != nullptr)
                value = argv[++i];
            // An empty argument names nothing, so it counts as a missing one.
            if (value.empty())
                return Refuse(err, "option '" + name + "' needs an argument: " + name + " " + option->argument);
        }
        const std::string refused = option->take(*this, value);
        if (!refused.empty())
            return Refuse(err, refused);

        // Tested after each option, so "--help" ends the reading at once and later arguments are
        // not looked at, whereas a mistake before it is still refused.
        if (helpAsked) {
            out << Usage();
            return false;
        }
        if (versionAsked) {
            out << Version() << "\n";
            return false;
        }
    }

    // Checked after the loop so that --headless may stand before or after --replay.
    if (headless && replayFile.empty())
        return Refuse(err, "option '--headless' needs --replay FILE");

    std::string message;
    std::optional<DataFolder> found = DataFolder::Find(dataDirOption, scoresOption, surroundings, message);
    // The message is printed whether or not a folder was found; only a missing folder makes Read
    // fail.
    if (!message.empty())
        err << ProgramName << ": " << message << "\n";
    if (!found) {
        exitStatus = UsageError;
        return false;
    }
    dataFolder = std::move(*found);
    return true;
}
