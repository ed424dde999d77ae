// A private X server (Xvfb) for tests of the real program in a real window.
#pragma once

#include <string>
#include <sys/types.h>

// Starts Xvfb on a free display number and stops it on destruction. Tests drive the program
// with xdotool and read the window with xwininfo and ImageMagick's import.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool IsRunning() const { return serverPid > 0; }
    const std::string& Name() const { return name; }  // for instance ":57"

    // Starts a program with DISPLAY set to this server, in the given working folder, on SDL's
    // dummy audio driver unless SDL_AUDIODRIVER names another.
    // Its standard output and error go to the given file. Returns its process id.
    pid_t Launch(const std::string& program, const std::string& workingFolder,
                 const std::string& outputFile) const;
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
