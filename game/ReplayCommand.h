// The command-line player: one replay file played back in a window or headless, its outcome told.
#pragma once

#include "game/GameCommandLine.h"

#include <iosfwd>

class ReplayCommand {
public:
    // Exit statuses.
    static constexpr int Matched = 0;    // the game ended as recorded
    static constexpr int Differed = 1;   // it played differently (the reason on standard error)
    static constexpr int NotPlayed = 2;  // the file could not be read or was refused, or no window
                                         // could be opened (why, likewise)
    static constexpr int Stopped = 3;    // the window was closed, or m or Esc pressed, before the end

    // Plays back the replay file the command line names (--replay), in a window at the game's
    // speed, or with --headless on SDL's dummy drivers as fast as it goes. Then prints the score,
    // level and last frame's checksum on `out` ("score N", "level N", "frame HEX"), and on `err`
    // why the outcome is not a match. Everything else the game prints meanwhile (fonts loaded,
    // pads found) goes to standard error, so that standard output holds those three lines alone.
    // Returns one of the statuses above. Writes no file.
    static int Run(const GameCommandLine& commandLine, std::ostream& out, std::ostream& err);
};
