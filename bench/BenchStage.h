// What every benchmark stands on: a private work folder with the game's art, a quiet console and the game itself.
#pragma once

#include "game/MyProjectMain.h"
#include "game/screens/FieldScreen.h"

#include <functional>
#include <string>
#include <vector>

namespace bench {

// The game with its building blocks reachable and a clock the benchmark moves by hand.
class BenchGame : public MyProjectMain {
public:
    BenchGame();

    using MyProjectMain::ChangeState;
    PlayField* Field() const { return Shown().Field(); }
    // A new play field for the game in play (its screen's BuildPlayField).
    void BuildPlayField() { dynamic_cast<FieldScreen&>(Shown()).BuildPlayField(); }

    // Starts the engine on the current video driver (the dummy one unless one is chosen) with
    // the game's window size. Returns Start's result.
    int StartWindow();
    // One due step: the clock moves on 10 ms, as a pass of the main loop would see it.
    void StepOnce();

    int now = 0;  // ms, the hand-moved tick clock
};

// Creates a fresh folder below the system's temporary folder holding assets/ with the game's
// pictures and font (never the repository's score file), and makes it the working directory for
// the rest of the process; the folder is removed at exit.
void EnterWorkFolder();
const std::string& WorkFolderPath();

// Sends the game's console messages (standard output) to /dev/null, keeping a stream on the
// real standard output for the reports. Safe to call more than once.
void QuietGameConsole();
std::ostream& ReportStream();

// Runs the operation `count` times, nothing else: the one function that callgrind collects in
// (--toggle-collect='bench::MeasuredPasses*').
void MeasuredPasses(const std::function<void()>& operation, int count);

// The value `fraction` (0 to 1) of the way up the sorted values (the largest for 1); 0 when there
// are none.
double Percentile(std::vector<double> values, double fraction);

}  // namespace bench
