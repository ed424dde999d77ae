// The real program started where no video is to be had: it says why on standard error and stops.
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct Outcome {
    bool exited = false;  // ended by itself, neither killed nor still running
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the folder with SDL_VIDEODRIVER set to `driver` and DISPLAY unset or not.
// A program still running after a minute is killed: it should have stopped at once.
Outcome RunProgram(const WorkFolder& folder, const char* driver, bool withDisplay) {
    Outcome outcome;
    const pid_t child = fork();
    if (child < 0)
        return outcome;
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        if (!withDisplay)
            unsetenv("DISPLAY");
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(120);
        execl(TRUNDLE_PROGRAM, TRUNDLE_PROGRAM, static_cast<char*>(nullptr));
        _exit(121);
    }
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 6000 && ended == 0; ++waited) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            usleep(10000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    outcome.exited = ended == child && WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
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
        const Outcome outcome = RunProgram(folder, c.driver, c.withDisplay);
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
