// A private X server (Xvfb) for tests of the real program in a real window.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Starts Xvfb on a free display number, with the keyboard's auto-repeat off, and stops it on
// destruction. Tests drive the program with xdotool and read the window with xwininfo and
// ImageMagick's import.
class XvfbDisplay {
public:
    // `screen` is Xvfb's screen: width x height x depth. The default is at least 960 rows high,
    // so that the game's first start opens its window, not full screen (BaseEngine's small desktop).
    explicit XvfbDisplay(const std::string& screen = "1280x1024x24");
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
    // Gives the window the keyboard, then presses and releases each key of `keys` (xdotool's
    // names, separated by spaces) in order, through the server's test extension: every event is
    // stamped with the server's own time, and a key that follows the same key comes at least
    // KeyGapMs later. Keys sent to a window directly (xdotool key --window) all carry the time 0,
    // and SDL's X11 driver takes a release followed by a press of the same key at the same time
    // for auto-repeat and drops both when they wait in its queue together, which a busy machine
    // makes likely: "BackSpace BackSpace" then deletes one character.
    void Keys(const std::string& window, const std::string& keys) const;
    // Gives the window the keyboard and presses (`down`) or releases one key; with auto-repeat
    // off, a held key sends nothing more until it is released.
    void Hold(const std::string& window, const std::string& key, bool down) const;
    // Gives the window the keyboard and holds one key down for about `ms` milliseconds: press,
    // wait and release in one xdotool run, so that the hold does not grow with the time a busy
    // machine takes to start the program that would release it (the game runs on meanwhile).
    void Press(const std::string& window, const std::string& key, int ms) const;
    static constexpr int KeyGapMs = 30;

    // Waits up to the timeout for a window with this title; returns its id, or "" when none.
    std::string WaitForWindow(const std::string& title, int timeoutMs) const;
    // Saves the whole screen as a PNG file; returns true on success.
    bool Screenshot(const std::string& pngPath) const;

    // Waits for a child process to end; returns its exit status, or -1 on timeout (it is then
    // left running).
    static int WaitForExit(pid_t pid, int timeoutMs);
    // Calls `check` until it returns true (then true) or `timeoutMs` has gone by in pauses of
    // `intervalMs` between the calls (then false): the one wait of the real-window tests for what
    // the program shows or does, which comes a while after the keys that cause it. There is no
    // wait for a fixed time: a test waits for what it needs.
    static bool Poll(const std::function<bool()>& check, int timeoutMs, int intervalMs = PollMs);
    static constexpr int PollMs = 250;

private:
    pid_t serverPid = -1;
    std::string name;
};
