// The real program started where no video is to be had: it says why on standard error and stops.
#include "tests/support/ChildProcess.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ProgramOutcome {
    bool exited = false;  // ended by itself, neither killed nor still running
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the folder with SDL_VIDEODRIVER set to `driver` and DISPLAY unset or not.
// A program still running after a minute is killed: it should have stopped at once.
ProgramOutcome RunProgram(const WorkFolder& folder, const char* driver, bool withDisplay) {
    ProgramOutcome outcome;
    std::vector<std::string> environment{std::string("SDL_VIDEODRIVER=") + driver};
    if (!withDisplay)
        environment.push_back("DISPLAY");
    const pid_t child = childprocess::Start({{TRUNDLE_PROGRAM}, "", environment, "stdout.txt", "stderr.txt"});
    if (child < 0)
        return outcome;
    const childprocess::Outcome ended = childprocess::WaitFor(child, 60000);
    outcome.exited = ended.exited;
    outcome.status = ended.exited ? ended.status : -1;
    outcome.out = folder.ReadFile("stdout.txt");
    outcome.err = folder.ReadFile("stderr.txt");
    return outcome;
}

}  // namespace

TEST(NoVideo, TheProgramReportsThatSdlCannotStartAndEndsWithStatusOne) {
    struct Case {
        const char* what;
        const char* driver;
        bool withDisplay;
    };
    const Case cases[] = {
        {"a video driver that does not exist", "nosuchdriver", true},
        {"the X11 driver without a display", "x11", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        folder.CopyAllAssets();
        const ProgramOutcome outcome = RunProgram(folder, c.driver, c.withDisplay);
        ASSERT_TRUE(outcome.exited) << "the program did not end by itself";
        EXPECT_EQ(outcome.status, 1);
        const std::string prefix = "Unable to init SDL: ";
        ASSERT_GT(outcome.err.size(), prefix.size() + 1) << outcome.err;
        EXPECT_EQ(outcome.err.substr(0, prefix.size()), prefix) << outcome.err;
        // One line: SDL's reason, then the line end.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        // Nothing of the game started: no font was loaded, no score file made.
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(folder.Exists("assets/high_scores.txt"));
    }
}
