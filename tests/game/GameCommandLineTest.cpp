// The command line: each option in both forms, the texts of --help and --version, and every refusal.
#include "game/GameCommandLine.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one reading gave.
struct Reading {
    bool play = false;
    // Starts at a value that no test expects, so it cannot pass for the 0 of a good line or the 2
    // of a refusal.
    int status = -1;
    std::string out;
    std::string err;
    // Held by value, so a test can still ask for its folder and score path after the command line
    // that found it is gone.
    DataFolder folder;
};

// Reads the arguments (the program's name is put first) into `commandLine`, in surroundings that
// point at the source tree `tree`: the program in tree/build, its pictures in tree/assets.
Reading Read(const std::vector<std::string>& arguments, const std::string& tree, GameCommandLine& commandLine,
             const ProgramHost::Abilities& host = {}) {
    // The pointers lead into the strings of `arguments`, which the caller keeps alive for the
    // whole call; nothing is copied here.
    std::vector<const char*> argv{"trundlebeak"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    DataFolder::Surroundings surroundings;
    surroundings.programFolder = tree + "/build";
    surroundings.sourceAssets = tree + "/assets";
    // These stand in for standard output and standard error, so that the tests can compare the
    // exact text of each and see that nothing went to the wrong one.
    std::ostringstream out;
    std::ostringstream err;
    Reading reading;
    reading.play = commandLine.Read(static_cast<int>(argv.size()), argv.data(), surroundings, out, err, host);
    // The status and the data folder are results of the reading, so they are fetched only after
    // Read has returned.
    reading.status = commandLine.GetExitStatus();
    reading.out = out.str();
    reading.err = err.str();
    reading.folder = commandLine.GetDataFolder();
    return reading;
}

// For tests that need no more than the Reading: the command line is dropped on return and the host
// has its default abilities. Tests that ask for the scale, the replay file or the display pass in
// a command line of their own and question it afterwards.
Reading Read(const std::vector<std::string>& arguments, const std::string& tree) {
    GameCommandLine commandLine;
    return Read(arguments, tree, commandLine);
}

}  // namespace

// Both options are followed to their end: the folder chosen, where that choice came from, and the
// score file that results. The folders are made but left empty and kept.txt is never made, so
// reading the line asks neither for pictures in the folder nor for a score file that is already
// there.
TEST(GameCommandLine, EachOptionInBothFormsLeadsToItsDataFolderAndScoreFile) {
    WorkFolder work;
    const std::string tree = work.Path() + "/tree";
    const std::string given = work.Path() + "/given";
    const std::string scores = work.Path() + "/kept.txt";
    fs::create_directories(tree + "/build");
    fs::create_directories(tree + "/assets");
    fs::create_directories(given);
    struct Case {
        std::vector<std::string> arguments;
        DataFolder::Origin origin;
        std::string folder;
        std::string scores;
    };
    // Without --scores the score file is high_scores.txt in whichever data folder was chosen.
    // Given alone, --scores moves the score file and leaves the folder at the source tree's; given
    // with --data-dir, it wins over the folder's own file.
    const Case cases[] = {
        {{}, DataFolder::Origin::SourceTree, tree + "/assets", tree + "/assets/high_scores.txt"},
        {{"--data-dir", given}, DataFolder::Origin::Option, given, given + "/high_scores.txt"},
        {{"--data-dir=" + given}, DataFolder::Origin::Option, given, given + "/high_scores.txt"},
        {{"--scores", scores}, DataFolder::Origin::SourceTree, tree + "/assets", scores},
        {{"--scores=" + scores, "--data-dir", given}, DataFolder::Origin::Option, given, scores},
        // The last of a repeated option counts.
        {{"--data-dir", tree, "--data-dir", given}, DataFolder::Origin::Option, given, given + "/high_scores.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Reading reading = Read(c.arguments, tree);
        EXPECT_TRUE(reading.play);
        EXPECT_EQ(reading.status, 0);
        EXPECT_EQ(reading.out, "");
        EXPECT_EQ(reading.err, "");
        EXPECT_EQ(reading.folder.GetOrigin(), c.origin);
        EXPECT_EQ(reading.folder.Folder(), c.folder);
        EXPECT_EQ(reading.folder.Scores().path, c.scores);
    }
}

TEST(GameCommandLine, HelpAndVersionPrintOnStandardOutputAndEndWithStatusZero) {
    WorkFolder work;
    // Taken from a command line that has read nothing, since the text does not depend on the
    // arguments.
    const std::string usage = GameCommandLine().Usage();
    const std::string version = std::string("El Trundlebeak ") + TRUNDLE_VERSION + "\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    // The missing folder in the last case is one that --data-dir alone is refused for with status
    // 2. Here --version still wins, so the folder may only be checked once the whole line has been
    // read.
    const Case cases[] = {
        {{"--help"}, usage},
        {{"--version"}, version},
        // Reading ends at either: what follows is never looked at, nor is the data folder.
        {{"--help", "--no-such-option"}, usage},
        {{"--data-dir", work.Path() + "/missing", "--version"}, version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // Neither build nor assets is made under this tree, so these two options must work where
        // no data folder can be found.
        const Reading reading = Read(c.arguments, work.Path());
        EXPECT_FALSE(reading.play);
        EXPECT_EQ(reading.status, 0);
        EXPECT_EQ(reading.out, c.out);
        EXPECT_EQ(reading.err, "");
    }
    // The usage names every option with its argument.
    for (const char* option : {"\n  --help ", "\n  --version ", "\n  --data-dir DIR ", "\n  --scores FILE ",
                               "\n  --replay FILE ", "\n  --headless ", "\n  --window ", "\n  --fullscreen "})
        EXPECT_NE(usage.find(option), std::string::npos) << option << " in\n" << usage;
}

// A refusal prints nothing on standard output and must not start the game. Its message names the
// option at fault without any value attached to it: "--no-such-option=1" is reported as
// '--no-such-option'.
TEST(GameCommandLine, WhatItCannotFollowEndsWithStatusTwoAndTheReasonOnStandardError) {
    WorkFolder work;
    const std::string usage = GameCommandLine().Usage();
    const std::string missing = work.Path() + "/missing";
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
        // True where the line itself is wrong and the usage helps. A --data-dir that names a
        // missing folder is written correctly, so there the reason stands alone.
        bool withUsage;
    };
    // An empty argument counts as none, so "--data-dir=" and "--data-dir" followed by "" get the
    // same message as the bare option. A lone "--" has no special meaning and is refused as an
    // unknown option.
    const Case cases[] = {
        {{"--no-such-option"}, "unknown option '--no-such-option'", true},
        {{"--no-such-option=1"}, "unknown option '--no-such-option'", true},
        {{"-h"}, "unknown option '-h'", true},
        {{"--"}, "unknown option '--'", true},
        {{"level5"}, "unexpected argument 'level5'", true},
        {{"--data-dir"}, "option '--data-dir' needs an argument: --data-dir DIR", true},
        {{"--data-dir="}, "option '--data-dir' needs an argument: --data-dir DIR", true},
        {{"--data-dir", ""}, "option '--data-dir' needs an argument: --data-dir DIR", true},
        {{"--scores"}, "option '--scores' needs an argument: --scores FILE", true},
        {{"--help=yes"}, "option '--help' takes no argument", true},
        {{"--version=1"}, "option '--version' takes no argument", true},
        {{"--data-dir", missing}, "the data folder '" + missing + "' (--data-dir) does not exist", false},
        {{"--replay"}, "option '--replay' needs an argument: --replay FILE", true},
        {{"--headless"}, "option '--headless' needs --replay FILE", true},
        {{"--headless", "--scores", "kept.txt"}, "option '--headless' needs --replay FILE", true},
        {{"--headless=yes", "--replay", "a.replay"}, "option '--headless' takes no argument", true},
        {{"--fullscreen", "--window"}, "options '--fullscreen' and '--window' ask for different displays: give one", true},
        {{"--window=yes"}, "option '--window' takes no argument", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Reading reading = Read(c.arguments, work.Path());
        EXPECT_FALSE(reading.play);
        EXPECT_EQ(reading.status, 2);
        EXPECT_EQ(reading.out, "");
        // The whole text is compared, not a part of it: the program's name, the reason, a line
        // end, then the usage or nothing. A second message or a changed wording fails the case.
        EXPECT_EQ(reading.err, "trundlebeak: " + c.reason + "\n" + (c.withUsage ? usage : ""));
    }
}

// The replay files named here are never made: reading the line only keeps the name, and a file
// that does not exist is no reason for refusal at this point.
TEST(GameCommandLine, ReplayOptionsNameTheFileAndAskForAHeadlessRun) {
    WorkFolder work;
    fs::create_directories(work.Path() + "/build");
    fs::create_directories(work.Path() + "/assets");
    struct Case {
        std::vector<std::string> arguments;
        std::string replayFile;
        bool headless;
    };
    // The last case has --headless before the --replay it depends on, so that rule can be judged
    // only when the line is complete. It also shows that the word after --replay is taken as it
    // stands, even when it begins with two dashes.
    const Case cases[] = {
        {{}, "", false},
        {{"--replay", "game.replay"}, "game.replay", false},
        {{"--replay=game.replay", "--headless"}, "game.replay", true},
        {{"--headless", "--replay", "--odd name.replay"}, "--odd name.replay", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        GameCommandLine commandLine;
        const Reading reading = Read(c.arguments, work.Path(), commandLine);
        EXPECT_TRUE(reading.play);
        EXPECT_EQ(commandLine.GetReplayFile(), c.replayFile);
        EXPECT_EQ(commandLine.IsHeadless(), c.headless);
        // Joined, the two are empty only if both are.
        EXPECT_EQ(reading.out + reading.err, "");
    }
}

// A host like a web page (no window of its own, no waiting, no files named on its command line,
// which comes from an address anyone can link to): those options are left out, each said once on
// standard error, and the rest of the line holds; a replay is played without a window.
TEST(GameCommandLine, AHostWithoutAWindowOrNamedFilesLeavesThoseOptionsOutAndSaysSoOnce) {
    WorkFolder work;
    const std::string tree = work.Path() + "/tree";
    // This folder really exists, so when a case ends up with the tree's assets instead, it is
    // because the option was left out and not because the folder could not be found.
    const std::string given = work.Path() + "/given";
    fs::create_directories(tree + "/build");
    fs::create_directories(tree + "/assets");
    fs::create_directories(given);
    // The other tests read with default abilities, under which --scale, --scores and --data-dir
    // are followed; turning these three off is what changes the outcome here.
    ProgramHost::Abilities page;
    page.ownWindow = false;
    page.waitingWindow = false;
    page.namedFiles = false;
    const std::string defaultScores = tree + "/assets/high_scores.txt";
    struct Case {
        std::vector<std::string> arguments;
        bool play;
        std::string err;  // the whole of standard error, or (for a refusal) a part of it
        bool headless;
        bool fullScreen;
    };
    // Two options left out for the same reason share one line of text. --fullscreen still holds on
    // such a host, and --replay alone gives a headless run, without --headless being asked for. A
    // line that is wrong in itself is refused here as anywhere else.
    const Case cases[] = {
        {{}, true, "", false, false},
        {{"--scale", "2"}, true, "trundlebeak: --scale ignored: here the game is shown at the size of the page\n", false, false},
        {{"--scores", work.Path() + "/settings"}, true,
         "trundlebeak: --scores ignored: here the game keeps its files in places of its own\n", false, false},
        {{"--data-dir", given, "--scores=" + work.Path() + "/x", "--fullscreen"}, true,
         "trundlebeak: --data-dir and --scores ignored: here the game keeps its files in places of its own\n", false, true},
        {{"--replay", "game.replay"}, true, "", true, false},
        {{"--replay"}, false, "option '--replay' needs an argument", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        GameCommandLine commandLine;
        const Reading reading = Read(c.arguments, tree, commandLine, page);
        EXPECT_EQ(reading.play, c.play);
        // A refusal also prints the usage, so only the reason is looked for. The checks further
        // down describe a line that was accepted and are skipped.
        if (!c.play) {
            EXPECT_EQ(reading.status, 2);
            EXPECT_NE(reading.err.find(c.err), std::string::npos) << reading.err;
            continue;
        }
        EXPECT_EQ(reading.err, c.err);
        // 0 means that no scale was given: the 2 of "--scale 2" must not be kept after the message
        // that it is ignored.
        EXPECT_EQ(commandLine.GetScale(), 0.0);
        EXPECT_EQ(commandLine.IsHeadless(), c.headless);
        EXPECT_EQ(commandLine.GetFullScreen(), c.fullScreen);
        EXPECT_EQ(reading.folder.Scores().path, defaultScores) << "no file of the address is kept";
        EXPECT_EQ(reading.folder.Folder(), tree + "/assets");
    }
}

TEST(GameCommandLine, TheScaleIsAWholeFactorOrASizeBetweenFromOneToFour) {
    WorkFolder work;
    fs::create_directories(work.Path() + "/build");
    fs::create_directories(work.Path() + "/assets");
    const std::string usage = GameCommandLine().Usage();
    struct Case {
        std::vector<std::string> arguments;
        double scale;  // 0: not given; -1: refused
    };
    // The same forms hold as for WindowScale::Read: at most two decimals, a point and not a comma,
    // and both ends included. "2.50" gives 2.5 and "1.125" is refused rather than rounded. Of two
    // scales the later one counts.
    const Case cases[] = {
        {{}, 0.0},
        {{"--scale", "1"}, 1.0},
        {{"--scale=2"}, 2.0},
        {{"--scale", "4"}, 4.0},
        {{"--scale", "1.5"}, 1.5},
        {{"--scale=1.25"}, 1.25},
        {{"--scale", "2.50"}, 2.5},
        {{"--scale", "1.53"}, 1.53},
        {{"--scale", "2", "--scale", "1.5"}, 1.5},
        {{"--scale", "0"}, -1},
        {{"--scale", "5"}, -1},
        {{"--scale", "4.25"}, -1},
        {{"--scale", "0.5"}, -1},
        {{"--scale", "1,5"}, -1},
        {{"--scale", "1."}, -1},
        {{"--scale", "1.125"}, -1},
        {{"--scale", "two"}, -1},
        {{"--scale", "-1.5"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        GameCommandLine commandLine;
        const Reading reading = Read(c.arguments, work.Path(), commandLine);
        const bool play = reading.play;
        EXPECT_EQ(reading.out, "");
        if (c.scale < 0) {
            EXPECT_FALSE(play);
            EXPECT_EQ(reading.status, 2);
            // The message quotes the refused value, taken here as the last argument. That works
            // because the refused cases give the value as a word of its own; written as
            // "--scale=5", the whole word would be expected in the quotes.
            EXPECT_EQ(reading.err, "trundlebeak: --scale takes a number from 1 to 4 such as 2 or 1.5, not \"" +
                                     c.arguments.back() + "\"\n" + usage);
            continue;
        }
        EXPECT_TRUE(play);
        EXPECT_EQ(reading.err, "");
        EXPECT_DOUBLE_EQ(commandLine.GetScale(), c.scale);
    }
    // The line end and the two spaces before the option tie the match to the start of its own line
    // in the usage, so a mention of --scale in another option's text does not count.
    EXPECT_NE(usage.find("\n  --scale N "), std::string::npos) << usage;
    EXPECT_NE(usage.find("1.5"), std::string::npos) << "the usage shows a size between\n" << usage;
}

// Only --scale, --fullscreen and --window choose the display; a start without them takes the
// settings' choice, or on a first start the small desktop's.
TEST(GameCommandLine, TheDisplayIsChosenByScaleFullScreenOrWindowAlone) {
    WorkFolder work;
    fs::create_directories(work.Path() + "/build");
    fs::create_directories(work.Path() + "/assets");
    struct Case {
        std::vector<std::string> arguments;
        bool choosesDisplay;
    };
    // What matters is that one of the three was given, not which value it has: "--scale 1" and
    // "--window" count as a choice too. Another option beside it, such as --mute, neither makes a
    // choice nor undoes one.
    const Case cases[] = {
        {{}, false},
        {{"--mute"}, false},
        {{"--scores", "mine.txt"}, false},
        {{"--scale", "1"}, true},
        {{"--scale=1.5"}, true},
        {{"--fullscreen"}, true},
        {{"--window"}, true},
        {{"--window", "--mute"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        GameCommandLine commandLine;
        const Reading reading = Read(c.arguments, work.Path(), commandLine);
        // Stops with the printed reason if the line was refused, since the answer below means
        // something only for a line that was accepted.
        ASSERT_TRUE(reading.play) << reading.err;
        EXPECT_EQ(commandLine.ChoosesDisplay(), c.choosesDisplay);
    }
}
