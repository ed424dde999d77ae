// Xvfb start-up and shutdown, and the shell commands tests use to drive and read it.
#include "XvfbDisplay.h"

#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

// The process id written in the lock file of display `number`, or -1 when there is none.
pid_t LockHolder(int number) {
    FILE* lock = std::fopen(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), "r");
    if (lock == nullptr)
        return -1;
    long holder = -1;
    if (std::fscanf(lock, "%ld", &holder) != 1)
        holder = -1;
    std::fclose(lock);
    return static_cast<pid_t>(holder);
}

}  // namespace

XvfbDisplay::XvfbDisplay(const std::string& screen) {
    // Pick a display number whose socket and lock file are free; start from the process id so
    // that tests running side by side rarely meet.
    for (int attempt = 0; attempt < 50 && serverPid < 0; ++attempt) {
        const int number = 100 + (getpid() + attempt) % 800;
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (std::filesystem::exists(lock))
            continue;
        const std::string display = ":" + std::to_string(number);
        // -noreset: without it the server resets whenever its last client leaves (the
        // readiness probe, for instance), and a program connecting just then is refused.
        const pid_t pid = childprocess::Start(
            {{"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, "", {}, "/dev/null", "/dev/null"});
        if (pid < 0)
            return;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        bool ended = false;  // the server has ended (and been reaped)
        Poll([&] {
            ended = ended || waitpid(pid, nullptr, WNOHANG) == pid;
            return ended || std::filesystem::exists(socket);
        }, 5000, 50);
        ended = ended || waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended && std::filesystem::exists(socket)) {
            serverPid = pid;
            name = display;
            // The socket appears before the server accepts clients: wait until it answers
            // (generously: a loaded machine can take many seconds).
            bool answers = Poll([&] {
                return Run("xdpyinfo >/dev/null && echo ready").find("ready") != std::string::npos;
            }, 60000, 200);
            // The server that answers must be this one: another test (of this run or of
            // another) may have taken the same number in the same moment, in which case this
            // server finds the lock taken and ends, and the socket is the other's. Xvfb writes
            // its process id in the lock file before it listens.
            if (answers && LockHolder(number) != pid) {
                std::fprintf(stderr, "XvfbDisplay: %s is another server's; trying another number\n",
                             display.c_str());
                answers = false;
            }
            // No auto-repeat: a key held down by a test on a busy machine must not type more.
            if (answers && Run("xset r off && echo off").find("off") == std::string::npos)
                std::fprintf(stderr, "XvfbDisplay: xset r off failed on %s: keys held may repeat\n",
                             display.c_str());
            if (!answers) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                serverPid = -1;
                name.clear();
            }
        } else if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

XvfbDisplay::~XvfbDisplay() {
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        childprocess::WaitFor(serverPid, 3000);
    }
}

pid_t XvfbDisplay::Launch(const std::string& program, const std::string& workingFolder,
                          const std::string& outputFile) const {
    std::vector<std::string> environment;
    std::error_code ignored;
    if (std::filesystem::is_directory(workingFolder + "/assets", ignored))
        environment.push_back("TRUNDLEBEAK_DATA_DIR=" + workingFolder + "/assets");
    return Launch(std::vector<std::string>{program}, workingFolder, outputFile, environment);
}

pid_t XvfbDisplay::Launch(const std::vector<std::string>& command, const std::string& workingFolder,
                          const std::string& outputFile, const std::vector<std::string>& environment) const {
    if (command.empty())
        return -1;
    // A test's program is never heard, unless a test asks.
    std::vector<std::string> changes{"DISPLAY=" + name, "SDL_VIDEODRIVER"};
    if (std::getenv("SDL_AUDIODRIVER") == nullptr)
        changes.push_back("SDL_AUDIODRIVER=dummy");
    changes.insert(changes.end(), environment.begin(), environment.end());
    return childprocess::Start({command, workingFolder, changes, outputFile, outputFile});
}

std::string XvfbDisplay::Run(const std::string& command) const {
    const std::string full = "DISPLAY=" + name + " " + command + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(full.c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

void XvfbDisplay::Keys(const std::string& window, const std::string& keys) const {
    Run("xdotool windowfocus --sync " + window);
    std::istringstream names(keys);
    std::string key;
    std::string previous;
    // One xdotool run a key: closing its connection waits until the server has taken (and
    // stamped) its events, so the next key's are later by at least the gap.
    while (names >> key) {
        if (key == previous)  // the gap between two stamps, not a wait for the program
            std::this_thread::sleep_for(std::chrono::milliseconds(KeyGapMs));
        Run("xdotool key " + key);
        previous = key;
    }
}

void XvfbDisplay::Hold(const std::string& window, const std::string& key, bool down) const {
    Run("xdotool windowfocus --sync " + window);
    Run(std::string("xdotool ") + (down ? "keydown " : "keyup ") + key);
}

void XvfbDisplay::Press(const std::string& window, const std::string& key, int ms) const {
    Run("xdotool windowfocus --sync " + window);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%d.%03d", ms / 1000, ms % 1000);
    Run("xdotool keydown " + key + " sleep " + seconds + " keyup " + key);
}

std::string XvfbDisplay::WaitForWindow(const std::string& title, int timeoutMs) const {
    std::string id;
    Poll([&] {
        id = Run("xdotool search --name '^" + title + "$'");
        const auto end = id.find('\n');
        if (end != std::string::npos)
            id.resize(end);
        return !id.empty();
    }, timeoutMs, 100);
    return id;
}

bool XvfbDisplay::Screenshot(const std::string& pngPath) const {
    Run("import -window root '" + pngPath + "'");
    return std::filesystem::exists(pngPath) && std::filesystem::file_size(pngPath) > 0;
}

int XvfbDisplay::WaitForExit(pid_t pid, int timeoutMs) {
    int status = 0;
    if (!Poll([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs, 20))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool XvfbDisplay::Poll(const std::function<bool()>& check, int timeoutMs, int intervalMs) {
    for (int waited = 0; waited <= timeoutMs; waited += intervalMs) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    return false;
}
