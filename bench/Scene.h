// One measured operation of the game or of the raw SDL floor, with what it needs around it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Made afresh for every run of a benchmark (and for a callgrind count), released after it.
struct Scene {
    std::function<void()> run;    // the operation measured, once
    std::function<void()> reset;  // between two runs, outside the measured time; may be empty
    std::function<double()> note; // a figure to report beside the time (restarts, ...); may be empty
    std::string noteName;
    std::shared_ptr<void> state;  // whatever the operation works on
};

// How to make one scene, under the name the reports and the callgrind mode use.
struct SceneMaker {
    std::string name;
    std::function<Scene()> make;
    bool forCallgrind = false;  // one pass is counted with callgrind in the docs
};

// Every scene, in the order they are measured; the floor comes first.
const std::vector<SceneMaker>& AllScenes();

// The raw SDL floor of a play frame: the same frame's blits, fill, text and update on the game's
// surfaces, without the engine. Its time is what every other figure is divided by.
constexpr const char* FloorName = "Frame/RawSdlFloor";

}  // namespace bench
