// A temporary working folder for one test: entered on creation, removed with its contents after.
#pragma once

#include <string>

// The game reads and writes "assets/..." below the working directory, so every test that runs
// game code works in a folder of its own and never in the repository.
class WorkFolder {
public:
    WorkFolder();   // creates a fresh folder with an empty assets/ and makes it the working directory
    ~WorkFolder();  // returns to the previous working directory and removes the folder
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& Path() const { return path; }
    // Copies one file of the repository's assets/ into this folder's assets/.
    void CopyAsset(const std::string& name) const;
    // Copies every picture and the font (never the high-score file).
    void CopyAllAssets() const;
    // Writes a file below this folder (for instance "assets/high_scores.txt").
    void WriteFile(const std::string& relativePath, const std::string& content) const;
    // Reads a file below this folder; empty when it does not exist.
    std::string ReadFile(const std::string& relativePath) const;
    bool Exists(const std::string& relativePath) const;

    static std::string RepositoryAsset(const std::string& name);

private:
    std::string path;
    std::string previous;
};
