// Helpers shared by the score table and name box tests: the font, the table's contents, snapshots.
#pragma once

#include "engine/BaseEngine.h"
#include "scores/LeaderBoard.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace scoretest {

// What the table prints when it cannot read its file, and when it cannot write it.
constexpr const char* const LoadMessage = "Error: Couldn't load file \"assets/high_scores.txt\"";
constexpr const char* const SaveMessage =
    "Error: Couldn't load file \"assets/high_scores.txt\" - for writing operation";

using Row = std::pair<std::string, int>;  // name, score
using Rows = std::vector<Row>;

// The table's entries in index order, empty slots included.
inline Rows TableOf(const LeaderBoard& board) {
    Rows rows;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i)
        rows.emplace_back(board.GetEntry(i).GetName(), board.GetEntry(i).GetScore());
    return rows;
}

// `rows` followed by empty slots up to the table's size.
inline Rows Padded(Rows rows) {
    while (rows.size() < static_cast<size_t>(LeaderBoard::EntryCount))
        rows.emplace_back("--", -1);
    return rows;
}

// Puts a TrueType font at assets/smileymonster.ttf in the work folder: the game's own when the
// repository has it, otherwise one of the system's. Returns false when there is none.
inline bool InstallGameFont(const WorkFolder& folder) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (fs::exists(WorkFolder::RepositoryAsset("smileymonster.ttf"))) {
        folder.CopyAsset("smileymonster.ttf");
        return true;
    }
    const fs::path target = fs::path(folder.Path()) / "assets" / "smileymonster.ttf";
    const fs::path preferred = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    if (fs::exists(preferred))
        return fs::copy_file(preferred, target, ignored);
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->path().extension() == ".ttf")
            return fs::copy_file(it->path(), target, ignored);
    return false;
}

// Starts the engine on the dummy driver with the game's 14-point default font.
inline bool StartWithFont(const WorkFolder& folder, BaseEngine& engine) {
    if (!InstallGameFont(folder) || harness::StartEngine(engine) != 0)
        return false;
    engine.defaultFont = engine.fonts.GetFont("assets/smileymonster.ttf", 14);
    return engine.defaultFont->handle != nullptr;
}

// The temporary files of saves (their names start with the score file's and ".tmp") in assets/.
inline std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> found;
    for (const std::string& name : support::NamesIn("assets"))
        if (name.rfind("high_scores.txt.tmp", 0) == 0)
            found.push_back(name);
    return found;
}

inline void ClearScreen(BaseEngine& engine, int colour) {
    engine.FillRect(0, 0, engine.screenWidth - 1, engine.screenHeight - 1, colour);
}

}  // namespace scoretest
