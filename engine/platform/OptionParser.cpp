// The option parser: each argument matched against the table, and the table set out as help.
#include "engine/platform/OptionParser.h"

#include <algorithm>
#include <ostream>

// Walks the arguments once from left to right, finds each in the option table and hands its value
// to that option's take, which stores it or answers with a reason to refuse. The first refusal or
// ending option stops the walk, but what earlier options stored stays stored. ReadAndAnswer wraps
// this walk and prints its outcome, while Table sets out the same options as help text. Options
// must be added before reading, and of two with the same name the first added is used.
OptionParser::Result OptionParser::Read(int argc, const char* const argv[]) const {
    const auto refuse = [](const std::string& reason) { return Result{Outcome::Refused, "", reason}; };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        // The size test refuses a bare "--", which names no option.
        if (argument.size() < 3 || argument.compare(0, 2, "--") != 0) {
            if (!argument.empty() && argument[0] == '-')
                return refuse("unknown option '" + argument + "'");
            return refuse("unexpected argument '" + argument + "'");
        }
        // Only the first '=' splits: "--name=a=b" gives the value "a=b". Without one, substr takes
        // the whole argument as the name.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&name](const Option& o) { return name == o.name; });
        if (option == options.end())
            return refuse("unknown option '" + name + "'");

        std::string value;
        if (option->argument.empty()) {
            if (equals != std::string::npos)
                return refuse("option '" + name + "' takes no argument");
        } else {
            // The next argument is taken as the value even when it begins with dashes. "--name="
            // does not fall back to it: its empty value is refused.
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < argc && argv[i + 1] != nullptr)
                value = argv[++i];
            if (value.empty())
                return refuse("option '" + name + "' needs an argument: " + name + " " + option->argument);
        }
        const std::string refused = option->take(value);
        if (!refused.empty())
            return refuse(refused);
        // Checked after take, so an ending option can still refuse its value.
        if (option->endsReading)
            return Result{Outcome::Ended, name, ""};
    }
    return Result{};
}

void OptionParser::AddHelpAndVersion() {
    const auto nothing = [](const std::string&) { return std::string(); };
    Add({"--help", "", "print this help and exit", nothing, true});
    Add({"--version", "", "print the name and version and exit", nothing, true});
}

std::function<std::string(const std::string&)> OptionParser::Flag(bool& field) {
    // Holds a reference to the caller's variable, not a copy, and writes it during Read.
    return [&field](const std::string&) {
        field = true;
        return std::string();
    };
}

std::function<std::string(const std::string&)> OptionParser::Text(std::string& field) {
    return [&field](const std::string& value) {
        field = value;
        return std::string();
    };
}

OptionParser::Outcome OptionParser::ReadAndAnswer(int argc, const char* const argv[], const std::string& program,
                                                  const std::string& usage, const std::string& version,
                                                  std::ostream& out, std::ostream& err) const {
    const Result read = Read(argc, argv);
    // A plain successful reading prints nothing.
    if (read.outcome == Outcome::Refused)
        err << program << ": " << read.reason << "\n" << usage;
    else if (read.outcome == Outcome::Ended)
        out << (read.ended == "--help" ? usage : version + "\n");
    return read.outcome;
}

std::string OptionParser::Table() const {
    std::string table;
    // Width of the widest name, space and argument; no left part exceeds it, so the padding
    // subtraction below cannot wrap. With "--size WIDTH" the column is 12, and "--help" gets 8
    // spaces.
    size_t column = 0;
    for (const Option& option : options)
        column = std::max(column, option.name.size() + 1 + option.argument.size());
    for (const Option& option : options) {
        std::string left = option.name;
        if (!option.argument.empty())
            left += " " + option.argument;
        // A help of several lines goes on under its first line.
        std::string help = option.help;
        // Continuation lines are indented by the column plus the two spaces on either side of it.
        for (size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', end + 1))
            help.insert(end + 1, std::string(column + 4, ' '));
        table += "  " + left + std::string(column + 2 - left.size(), ' ') + help + "\n";
    }
    return table;
}
