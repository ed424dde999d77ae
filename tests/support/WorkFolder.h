// A temporary working folder for one test: entered on creation, removed with its contents after.
#pragma once

#include <string>
#include <vector>

// The game reads and writes "assets/..." below the working directory, so every test that runs
// game code works in a folder of its own and never in the repository. While it lives,
// XDG_CONFIG_HOME points to its config/ subfolder (not created), so that neither the game nor a
// program started by the test reads or writes the tester's own settings.
class WorkFolder {
public:
    // Creates a fresh folder with an empty assets/, makes it the working directory and points
    // XDG_CONFIG_HOME into it.
    WorkFolder();
    // Returns to the previous working directory, restores XDG_CONFIG_HOME and removes the folder.
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& Path() const { return path; }
    // Copies one file of the repository's assets/ into this folder's assets/.
    void CopyAsset(const std::string& name) const;
    // Copies every picture, every sound (into assets/sounds/) and the font, never the
    // high-score file.
    void CopyAllAssets() const;
    // Copies the sound files named ("jump.ogg", ...) into assets/sounds/.
    void CopySounds(const std::vector<std::string>& names) const;
    // Where the game keeps its settings while this folder lives: config/trundlebeak/settings.
    std::string SettingsPath() const;
    // Writes a file below this folder (for instance "assets/high_scores.txt").
    void WriteFile(const std::string& relativePath, const std::string& content) const;
    // Reads a file below this folder; empty when it does not exist.
    std::string ReadFile(const std::string& relativePath) const;
    bool Exists(const std::string& relativePath) const;

    static std::string RepositoryAsset(const std::string& name);
    // The score file of a game started in this folder with nothing set: its data folder
    // assets/, and the game's name for the file (GameFiles::ScoreFile).
    static constexpr const char* ScoreFile = "assets/high_scores.txt";

private:
    std::string path;
    std::string previous;
    bool hadConfigHome = false;     // XDG_CONFIG_HOME was set before
    std::string previousConfigHome;
};
