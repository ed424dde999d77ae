// A program's command line read against a table of options it is given, and that table as help text.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// Options are long ones only, "--name" or "--name VALUE" (also "--name=VALUE"); any other
// argument is refused. A value that is empty names nothing, so it counts as a missing one.
class OptionParser {
public:
    // One option: its name with the dashes, the name of its argument ("" when it takes none), a
    // help text (its lines after the first are set under the first), what it does with its
    // argument ("" when it took it, else the reason not), and whether the reading ends right
    // after it (--help, --version).
    struct Option {
        std::string name;
        std::string argument;
        std::string help;
        std::function<std::string(const std::string& value)> take;
        bool endsReading = false;
    };

    // What Read found.
    enum class Outcome {
        Read,     // every argument taken
        Ended,    // an option that ends the reading was taken; the arguments after it were not read
        Refused,  // an argument was refused; the reason says why
    };
    struct Result {
        Outcome outcome = Outcome::Read;
        std::string ended;   // the option that ended the reading, for Ended
        std::string reason;  // for Refused, for instance "unknown option '--x'"
    };

    void Add(Option option) { options.push_back(std::move(option)); }
    // Adds --help and --version, which end the reading (ReadAndAnswer prints what they ask for).
    void AddHelpAndVersion();

    // What an option does with its argument, for the common cases: sets `field` true (an option
    // that takes none), or takes the argument as it is into `field`. The field must outlive the
    // parser's reading.
    static std::function<std::string(const std::string&)> Flag(bool& field);
    static std::function<std::string(const std::string&)> Text(std::string& field);

    // Reads the arguments after argv[0] in order, giving each option's value to its `take`.
    Result Read(int argc, const char* const argv[]) const;

    // Reads the arguments (Read) as a program's command line does, saying what the reading came
    // to: for an option that ends the reading, `usage` (after --help) or `version` and a line's
    // end (after any other) on `out`; for a refusal, "`program`: reason", a line's end and `usage`
    // on `err`. Returns Read's outcome.
    Outcome ReadAndAnswer(int argc, const char* const argv[], const std::string& program, const std::string& usage,
                          const std::string& version, std::ostream& out, std::ostream& err) const;

    // The options, one a row in the order they were added, "  --name ARGUMENT  help", with the
    // helps lined up two spaces after the longest name and argument; each row ends with '\n'.
    std::string Table() const;

private:
    std::vector<Option> options;
};
