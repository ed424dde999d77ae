// Running a child program with fork and exec, pipes on both sides, a deadline and a kill at it.
#include "server/ChildRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

namespace {

// Runs a program with `input` fed to it and its output collected, both within one deadline. `Run`
// prepares the arguments and two pipes, forks, and lets `BecomeChild` wire the pipes to the
// standard descriptors and exec. The parent then serves both pipes from one poll loop until the
// output ends, and afterwards waits for the exit. Descriptors become -1 once closed, which lets
// the loop test them and makes a second close harmless.
void CloseIfOpen(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// The child's side, between fork and exec: system calls only.
[[noreturn]] void BecomeChild(char* const argv[], int input, int output) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int nothing = open("/dev/null", O_WRONLY);
    // The copies dup2 makes do not carry the close-on-exec flag of the pipes, so they survive the
    // exec.
    if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        (nothing >= 0 && dup2(nothing, STDERR_FILENO) < 0))
        _exit(127);
    syscall(SYS_close_range, 3U, ~0U, 0U);
    // The server ignores SIGPIPE and blocks its quit signals in its threads: the child starts
    // with neither.
    struct sigaction byDefault = {};
    // Ignored signals and the signal mask are both inherited through exec, so they have to be
    // reset here.
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(argv[0], argv);
    // Reached only when exec fails. The parent sees an ordinary exit with status 127, so `Run`
    // reports `Exited`, not `Failed`.
    _exit(127);
}

}  // namespace

ChildRun::Result ChildRun::Run(const std::vector<std::string>& command, const std::string& input, int limitMs,
                               size_t maxOutput) {
    Result result;
    if (command.empty())
        return result;
    // Built before the fork because allocating in the child of a threaded process could hang on a
    // lock another thread held. The pointers borrow from `command`.
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return result;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        CloseIfOpen(toChild[0]);
        CloseIfOpen(toChild[1]);
        return result;
    }
    const pid_t child = fork();
    if (child == 0)
        BecomeChild(argv.data(), toChild[0], fromChild[1]);
    // The parent must drop the child's ends: while it held the output's write end itself, its
    // reads would never see the end of the output.
    CloseIfOpen(toChild[0]);
    CloseIfOpen(fromChild[1]);
    int writeEnd = toChild[1];
    int readEnd = fromChild[0];
    if (child < 0) {
        CloseIfOpen(writeEnd);
        CloseIfOpen(readEnd);
        return result;
    }
    // With blocking ends, a write larger than the room in the pipe could stall past the deadline.
    fcntl(writeEnd, F_SETFL, O_NONBLOCK);
    fcntl(readEnd, F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    size_t written = 0;
    bool pipesFailed = false;
    bool timedOut = false;
    // Closing at once gives the child end of file on its input.
    if (input.empty())
        CloseIfOpen(writeEnd);
    while (readEnd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The count is cut to whole milliseconds, so with 0.9 ms left the run already counts as
        // timed out.
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watched[2] = {{readEnd, POLLIN, 0}, {writeEnd, POLLOUT, 0}};
        const int count = poll(watched, writeEnd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (count < 0 && errno != EINTR) {
            pipesFailed = true;
            break;
        }
        if (count <= 0)
            continue;
        // Any event counts, errors included; the write then fails and closes this end, while
        // reading goes on.
        if (writeEnd >= 0 && watched[1].revents != 0) {
            const ssize_t n = write(writeEnd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                CloseIfOpen(writeEnd);  // done, or the child will not read the rest
        }
        if (watched[0].revents != 0) {
            char buffer[4096];
            const ssize_t n = read(readEnd, buffer, sizeof buffer);
            // With a limit of 4096 and 4000 bytes held, a read of 500 keeps 96. Later bytes are
            // read and dropped, so a talkative child does not block on a full pipe.
            if (n > 0 && result.output.size() < maxOutput)
                result.output.append(buffer, std::min(static_cast<size_t>(n), maxOutput - result.output.size()));
            else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                CloseIfOpen(readEnd);
        }
    }
    CloseIfOpen(writeEnd);
    CloseIfOpen(readEnd);
    int status = 0;
    if (timedOut || pipesFailed) {
        // SIGKILL cannot be caught or ignored, so the wait after it is for reaping the child,
        // which would otherwise stay a zombie.
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        result.ending = timedOut ? Ending::TimedOut : Ending::Failed;
        return result;
    }
    // Its output has ended: it has exited or is about to. Wait for it until the deadline too.
    while (true) {
        // Asked without blocking, about once a millisecond, because a child may close its output
        // and run on.
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR) {
            result.ending = Ending::Failed;
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            result.ending = Ending::TimedOut;
            return result;
        }
        usleep(1000);
    }
    if (WIFEXITED(status)) {
        result.ending = Ending::Exited;
        result.status = WEXITSTATUS(status);
    } else {
        result.ending = Ending::Killed;
        result.status = WTERMSIG(status);
    }
    return result;
}
