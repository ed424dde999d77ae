// The option parser on a table it is given: values in both forms, the reading ended by an option,
// every refusal, and the table set out as help.
#include "engine/platform/OptionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A table of four options that write what they were given into `taken`.
struct Table {
    // Filled by the handlers in the order the parser calls them, so comparing it checks both the
    // values and their sequence.
    std::vector<std::string> taken;
    OptionParser parser;

    // The handlers capture this, so a Table has to stay where it was built: a copy's parser would
    // still write into the original's list.
    Table() {
        // The trailing true marks the option that ends the reading; the other entries leave it
        // out.
        parser.Add({"--stop", "", "end here", [this](const std::string&) { return Took("stop"); }, true});
        parser.Add({"--flag", "", "a switch", [this](const std::string&) { return Took("flag"); }});
        parser.Add({"--name", "NAME", "a value\nover two lines", [this](const std::string& v) { return Took(v); }});
        // A handler refuses a value by returning a non-empty text, which becomes the reason: "abc"
        // has three characters, so it gives "odd: abc".
        parser.Add({"--even", "N", "refuses odd lengths", [this](const std::string& v) {
                        return v.size() % 2 == 0 ? Took(v) : "odd: " + v;
                    }});
    }
    // The empty string it returns tells the parser that the value was accepted.
    std::string Took(const std::string& what) {
        taken.push_back(what);
        return "";
    }
    // Takes the list by value because it puts a program name in front, as in main's argv, where
    // the options start at index 1.
    OptionParser::Result Read(std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "program");
        return parser.Read(static_cast<int>(arguments.size()), arguments.data());
    }
};

}  // namespace

TEST(OptionParser, TakesEachValueInBothFormsInOrderAndStopsAtAnOptionThatEndsTheReading) {
    Table table;
    // Only the first '=' separates name from value, so "--name=c=d" must yield "c=d".
    const OptionParser::Result read = table.Read({"--flag", "--name", "a b", "--name=c=d", "--even=xy"});
    EXPECT_EQ(read.outcome, OptionParser::Outcome::Read);
    EXPECT_EQ(table.taken, (std::vector<std::string>{"flag", "a b", "c=d", "xy"}));

    Table ending;
    // "junk" would be refused if it were reached, so the outcome Ended also shows that nothing
    // after --stop is looked at.
    const OptionParser::Result ended = ending.Read({"--flag", "--stop", "--name", "never", "junk"});
    EXPECT_EQ(ended.outcome, OptionParser::Outcome::Ended);
    EXPECT_EQ(ended.ended, "--stop");
    EXPECT_EQ(ending.taken, (std::vector<std::string>{"flag", "stop"}));
}

TEST(OptionParser, RefusesWhatTheTableDoesNotAllowWithTheReason) {
    struct Case {
        std::vector<const char*> arguments;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{"--nope"}, "unknown option '--nope'"},
        {{"--nope=1"}, "unknown option '--nope'"},
        {{"-f"}, "unknown option '-f'"},
        {{"--"}, "unknown option '--'"},
        {{"loose"}, "unexpected argument 'loose'"},
        {{""}, "unexpected argument ''"},
        {{"--flag=1"}, "option '--flag' takes no argument"},
        {{"--name"}, "option '--name' needs an argument: --name NAME"},
        {{"--name="}, "option '--name' needs an argument: --name NAME"},
        {{"--name", ""}, "option '--name' needs an argument: --name NAME"},
        {{"--even", "abc"}, "odd: abc"},
        {{"--flag", "--stop=1"}, "option '--stop' takes no argument"},
    };
    for (const Case& c : cases) {
        Table table;
        const OptionParser::Result read = table.Read(c.arguments);
        EXPECT_EQ(read.outcome, OptionParser::Outcome::Refused) << c.reason;
        EXPECT_EQ(read.reason, c.reason);
    }
}

TEST(OptionParser, SetsOutTheTableWithTheHelpsInOneColumn) {
    // The longest left part, "--name NAME", has 11 characters; with two spaces before and two
    // after it, each help text starts at column 15, counted from 0.
    Table table;
    // The helps start two spaces after the longest "--name ARGUMENT"; later lines go under them.
    EXPECT_EQ(table.parser.Table(), "  --stop       end here\n"
                                    "  --flag       a switch\n"
                                    "  --name NAME  a value\n"
                                    "               over two lines\n"
                                    "  --even N     refuses odd lengths\n");
}
