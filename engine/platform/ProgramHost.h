// What the program's host (a desktop process or a web page) gives the one start-up of every program.
#pragma once

#include "engine/files/DataFolder.h"

#include <memory>
#include <string>

class BaseEngine;

// One implementation per platform: ProgramHost.cpp on the desktop, web/ProgramHostWeb.cpp on a
// page. The game starts the same way on both and asks what the host can do, never which it is.
class ProgramHost {
public:
    // What the host can do; on the desktop all of it, on a page none.
    struct Abilities {
        // The game has a window of its own on a desktop: its size (a scale), its icon and a first
        // choice for a small desktop are the program's. A page lays out its canvas itself.
        bool ownWindow = true;
        // The program may wait for the player in a window of its own for as long as it likes (a
        // replay shown to its end). A page never waits: its replays are played without a window.
        bool waitingWindow = true;
        // Files and folders may be named on the command line. A page's command line comes from
        // its address, which anyone can link to: it names no file of the player's.
        bool namedFiles = true;
    };

    // This host's abilities.
    static Abilities What();
    // Prepares the process before anything else runs. On the desktop, a file size limit makes a
    // save fail and say so rather than end the program, and SIGTERM and its kind become a quit
    // request. On a page, the data the page's build laid out under /`programName` becomes the
    // working folder (relative names on the page's command line start there).
    static void Prepare(const char* programName);
    // Where the program finds its data and the player's home. `sourceMarker`: the file beside a
    // program in its build folder that names the source tree's data.
    static DataFolder::Surroundings Surroundings(const char* sourceMarker);
    // Prepares a game's engine for the host before it starts: a page's desktop is the frame itself.
    static void PrepareEngine(BaseEngine& engine, int frameWidth, int frameHeight);
    // Names the score table, a file of `name score` lines best first that copies of the program
    // running at once each rewrite whole. On a page, whose tabs share one storage, the host
    // merges the stored table into the one a tab keeps; on the desktop the copies merge it
    // themselves under the file's lock, and nothing is done here.
    static void ShareTable(const std::string& path);
    // Runs the started engine's loop to its end, shuts it down and destroys it; returns the
    // program's exit status. On a page it returns 0 at once: the browser runs the loop from then on.
    static int Run(std::unique_ptr<BaseEngine> engine);
};
