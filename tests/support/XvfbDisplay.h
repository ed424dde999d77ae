// A private X server (Xvfb) for tests of the real program in a real window.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Starts Xvfb on a free display number and stops it on destruction. Tests drive the program
// with xdotool and read the window with xwininfo and ImageMagick's import.
class XvfbDisplay {
public:
    // `screen` is Xvfb's screen: width x height x depth.
    explicit XvfbDisplay(const std::string& screen = "1024x768x24");
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool IsRunning() const { return serverPid > 0; }
    const std::string& Name() const { return name; }  // for instance ":57"

    // Starts a program with DISPLAY set to this server, in the given working folder, on SDL's
    // dummy audio driver unless SDL_AUDIODRIVER names another. When that folder holds assets/,
    // it is the program's data folder (TRUNDLEBEAK_DATA_DIR), so that the program reads and
    // writes the test's files and never those of the tree it was built in.
    // Its standard output and error go to the given file. Returns its process id.
    pid_t Launch(const std::string& program, const std::string& workingFolder,
                 const std::string& outputFile) const;
    // Starts a command line (the program first, then its arguments) as above, with the
    // environment changed for it only: "NAME=value" sets a variable, a bare "NAME" removes it.
    // The data folder is the program's own business here.
    pid_t Launch(const std::vector<std::string>& command, const std::string& workingFolder,
                 const std::string& outputFile, const std::vector<std::string>& environment) const;
    // Runs a shell command with DISPLAY set to this server; returns its standard output.
    std::string Run(const std::string& command) const;
    // Waits up to the timeout for a window with this title; returns its id, or "" when none.
    std::string WaitForWindow(const std::string& title, int timeoutMs) const;
    // Saves the whole screen as a PNG file; returns true on success.
    bool Screenshot(const std::string& pngPath) const;

    // Waits for a child process to end; returns its exit status, or -1 on timeout (it is then
    // left running).
    static int WaitForExit(pid_t pid, int timeoutMs);
    static void Sleep(int ms);

private:
    pid_t serverPid = -1;
    std::string name;
};
