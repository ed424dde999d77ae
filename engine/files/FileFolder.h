// A folder of small files of one kind: bounded listing, bounded reading, safe writing and removal.
#pragma once

#include "engine/files/DataFolder.h"
#include "engine/files/SmallFileReader.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The files of the folder are those whose names end with its extension; how they are named
// beyond that, and what they hold, is the caller's business: this class only finds, reads,
// writes and removes files.
class FileFolder {
public:
    static constexpr size_t EntryLimit = 100000;   // folder entries a listing looks at at most
    static constexpr int NameAttempts = 20;        // names a save tries before it gives up

    // One file found in the folder.
    struct Stored {
        std::string name;       // inside the folder
        std::string path;       // to open
        std::string shownName;  // for messages
        timespec modified{};    // last change of the file
    };

    // The outcome of Save.
    struct Saved {
        bool saved = false;
        std::string path;       // of the new file, when saved
        std::string shownName;
        int error = 0;          // errno of the failure
    };

    // `folder` as DataFolder gives it (its privateFolder made before the first write);
    // `extension` with its dot, for instance ".replay".
    FileFolder(DataFolder::File folder, std::string extension);

    const DataFolder::File& Folder() const { return folder; }
    const std::string& Extension() const { return extension; }

    // The files of the folder (regular files, symbolic links to them followed) whose names end
    // with the extension and are accepted by `accept`, among the first EntryLimit entries of the
    // folder, in no particular order. Empty when the folder is missing or unreadable.
    std::vector<Stored> List(const std::function<bool(const std::string& name)>& accept) const;

    // Writes `bytes` as a new file named nameOf(0), or nameOf(1) when that name is taken, and so
    // on for NameAttempts names (each ending with the extension). Makes the folder first when it
    // is missing (a private one with mode 0700, as the DataFolder file says, else as any new
    // folder), removes the temporary files of writes that crashed, then writes the file under a
    // temporary name, flushes it and gives it its name only if that is still free
    // (SafeFileWriter). Never replaces or touches any other file; on failure nothing is left
    // behind.
    Saved Save(const std::function<std::string(int attempt)>& nameOf, const std::string& bytes) const;

    // Removes one listed file (a symbolic link: the link). True when it is gone.
    static bool Remove(const Stored& file);

    // Reads a file: at most `limit` bytes of a regular file, never blocking (SmallFileReader).
    static SmallFileReader::Result Read(const std::string& path, size_t limit);

private:
    bool MakeFolder() const;
    void RemoveCrashedWrites(const timespec& startedAt) const;

    DataFolder::File folder;
    std::string extension;
};
