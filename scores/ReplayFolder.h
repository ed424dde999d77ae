// The folder of kept replays: their file names, listing, bounded reading, safe writing and removal.
#pragma once

#include "engine/platform/CalendarMoment.h"
#include "engine/files/DataFolder.h"
#include "engine/files/FileFolder.h"
#include "engine/files/SmallFileReader.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

// A replay file is named after the table entry it belongs to and the moment it was kept:
// <name>-<score>-<YYYYMMDDTHHMMSS.mmmZ>.replay, for instance kiwi7-1234-20261217T153012.345Z.replay.
// In the name every character but an ASCII letter or digit becomes '_' (an empty name is "_"), so
// that any name gives a safe file name; the time is UTC, to the millisecond. What the file holds is
// the game's business; the engine's FileFolder finds, reads, writes and removes the files.
class ReplayFolder {
public:
    static constexpr const char* Extension = ".replay";
    static constexpr size_t ListLimit = 1000;                        // replay files a listing returns at most
    static constexpr size_t EntryLimit = FileFolder::EntryLimit;     // folder entries a listing looks at at most
    static constexpr int NameAttempts = FileFolder::NameAttempts;    // stamps a save tries before it gives up

    // A moment of the calendar clock (UTC): Stamp() is the form file names carry, Text() the
    // form replay files carry.
    using Moment = CalendarMoment;

    // One replay file found in the folder.
    struct Stored {
        std::string path;       // to open
        std::string shownName;  // for messages
        std::string namePart;   // the entry's name as the file name carries it (see NamePart)
        int score = 0;
        std::string stamp;      // as Moment::Stamp gives it
        timespec modified{};    // last change of the file
    };

    // The outcome of Save.
    using Saved = FileFolder::Saved;

    // `folder` as DataFolder::Replays() gives it.
    explicit ReplayFolder(DataFolder::File folder);

    const DataFolder::File& Folder() const { return files.Folder(); }

    // The replay files of the folder (regular files, symbolic links to them followed, whose names
    // have the form above), newest stamp first, then by name; at most ListLimit of them, among
    // the first EntryLimit entries of the folder. Empty when the folder is missing or unreadable.
    std::vector<Stored> List() const;

    // Writes `bytes` as a new replay file of the entry (name, score) kept at `when`. Makes the
    // folder first when it is missing (a private one with mode 0700, as Replays() says, else
    // as any new folder), removes the temporary files of writes that crashed, then writes the
    // file under a temporary name, flushes it and gives it its name only if that is still free
    // (SafeFileWriter::Create, which never follows a link at the name). A name already taken,
    // by anything, a dangling link included, is tried again a millisecond later. Never replaces,
    // touches or writes through any other file; on failure nothing is left behind.
    Saved Save(const std::string& name, int score, const Moment& when, const std::string& bytes) const;

    // Removes one listed file (a symbolic link: the link). True when it is gone.
    static bool Remove(const Stored& file);

    // Reads a replay file: at most `limit` bytes of a regular file, never blocking (SmallFileReader).
    static SmallFileReader::Result Read(const std::string& path, size_t limit);

    // The name as file names carry it: letters and digits kept, every other character '_', at
    // most 19 characters, "_" for an empty name.
    static std::string NamePart(const std::string& name);
    // <NamePart(name)>-<score>-<stamp>.replay
    static std::string FileName(const std::string& name, int score, const std::string& stamp);
    // True when `fileName` is a replay file's name; then fills namePart, score and stamp.
    static bool ParseFileName(const std::string& fileName, Stored& stored);

private:
    FileFolder files;
};
