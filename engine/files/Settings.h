// The player's settings: a small text file of key=value lines, read forgivingly and replaced safely.
#pragma once

#include "engine/files/SmallFileReader.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

// The file holds one key=value a line; blank lines and lines starting with # are skipped,
// spaces around keys and values ignored. Keys are 1 to 64 of a-z A-Z 0-9 . _ -, values up to
// 256 bytes without control characters. Values of other keys than the program's own are kept,
// so later versions can add theirs.
class FileLock;

class Settings {
public:
    static constexpr size_t MaxFileSize = 65536;  // bytes; a larger file counts as damaged
    static constexpr size_t MaxKeyLength = 64;
    static constexpr size_t MaxValueLength = 256;
    // How long Save waits for another copy's lock on the file before it goes on without it. A
    // copy holds it for one save, a few milliseconds.
    static constexpr int DefaultLockWait = 5000;  // milliseconds

    // What Load found.
    enum class FileState { Missing, Read, Unreadable, Damaged };

    // `heading` is the comment that heads the file Save writes, one line without its "# "; ""
    // for none.
    explicit Settings(std::string filePath, std::string heading = "");

    // $XDG_CONFIG_HOME/<program>/settings, or $HOME/.config/<program>/settings when
    // XDG_CONFIG_HOME is unset, empty or not an absolute path (HOME likewise, then the password
    // database's home folder). "" when no home folder can be found at all.
    static std::string DefaultPath(const std::string& program);

    // Reads the file. A missing file is normal and gives no values. A file that cannot be read,
    // or holds more than MaxFileSize bytes, gives no values at all: the defaults, after one line
    // on standard error (for a file too large, the one word about it: Save then leaves it alone
    // without another). A damaged line (not blank, a comment or a valid key=value) is passed
    // over, after one line on standard error naming the first; the other lines count.
    // Never blocks: a path that names a pipe or a device is not opened for reading.
    FileState Load();

    // The value of the key, or the fallback when the file did not give one.
    std::string Get(const std::string& key, const std::string& fallback) const;
    // Sets a value for this run, to be written by the next Save. Returns false, changing
    // nothing, for a key or value the file could not hold.
    bool Set(const std::string& key, const std::string& value);

    // Writes the values Set since the last Save into the file, under the file's lock (FileLock,
    // as the score file's: a second copy saving at the same moment waits for this one, then
    // reads what it wrote; one that cannot be had in the lock wait is told once on standard
    // error, and the save goes on without it), keeping every other line the
    // file holds now as it is and in its order, valid or not (a second copy of the game may have
    // written it since Load; a later version may know lines this one does not): a key's lines
    // get its new value, a key the file lacks is added at the end. Temporary files that a save
    // killed part way left beside the file are removed first. Creates the
    // folder (mode 0700) as needed. The new file is written under a temporary name beside the
    // old one, flushed to the disk and then renamed over it, so the old file stays whole until
    // the new one is complete; a file that is a symbolic link is replaced where it points. A
    // file that exists but cannot be read whole (unreadable, or larger than MaxFileSize) is
    // left alone, since the lines it could not read would be lost. Returns false, with the file as it was, when it cannot be
    // written; says so on standard error once per Settings object.
    bool Save();

    const std::string& Path() const { return path; }
    // How long Save waits for the file's lock (DefaultLockWait unless set).
    void SetLockWait(int milliseconds) { lockWait = milliseconds; }

    // A key=value line of the file as Load read it; `number` counts the file's lines from 1.
    struct Entry {
        int number = 0;
        std::string key;
        std::string value;
    };
    // Every key=value line Load read, in the file's order: a key may have several (the last
    // gives its value). Damaged lines, blank lines and comments are left out. Set and Save
    // change nothing here.
    const std::vector<Entry>& Lines() const { return entries; }
    // The number of the line Load read the key's value from (its last); 0 when the file gave
    // it none or it was Set since.
    int LineOf(const std::string& key) const;
    // The key's lines whose values are not taken: every one before the line LineOf names, in the
    // file's order; none when LineOf is 0.
    std::vector<Entry> EarlierLines(const std::string& key) const;

    // A line Load passed over as damaged (not blank, a comment or a valid key=value), and why.
    struct Damage {
        int number = 0;
        std::string reason;  // "it begins with a byte-order mark", "it holds a NUL byte", ...
    };
    // Every damaged line Load read, in the file's order.
    const std::vector<Damage>& DamagedLines() const { return damaged; }

private:
    // One line of the file as it was read.
    struct Line {
        std::string text;  // its bytes, without the line feed
        std::string key;   // a valid key=value line's key and value; "" for anything else
        std::string value;
        std::string damage;  // why the line is damaged; "" for a blank line, a comment or a setting
    };
    // Reads the file at `file` line by line. Damaged when a line is not blank, a comment or a
    // valid key=value (`lines` still holds every line) or the file is larger than MaxFileSize
    // (`lines` empty); `reason` says what was wrong for Unreadable and Damaged.
    static FileState ReadLines(const std::string& file, std::vector<Line>& lines, std::string& reason);
    // The same for bytes already read.
    static FileState SplitLines(const SmallFileReader::Result& read, std::vector<Line>& lines, std::string& reason);
    enum class SaveOutcome { Written, Raced, Failed };
    // One attempt of Save, with the lock had (or not) on `target`, the file the path leads to.
    // Raced: no file was there to lock, and one appeared before this one's was put in place.
    SaveOutcome SaveUnder(const FileLock& lock, const std::string& target);
    // Why a line that is not blank, a comment or a valid key=value is none: its first fault.
    static std::string DamageOf(const std::string& text);
    static bool ValidKey(const std::string& key);
    static bool ValidValue(const std::string& value);
    bool SaveFailed(const std::string& reason);

    std::string path;
    std::string heading;
    std::map<std::string, std::string> values;  // what Load read, with this run's changes
    std::set<std::string> changed;              // keys Set since the last Save
    std::vector<Entry> entries;                 // see Lines
    std::map<std::string, int> lineOfKey;       // see LineOf
    std::vector<Damage> damaged;                // see DamagedLines
    bool saveFailureReported = false;
    bool lockFailureReported = false;
    int lockWait = DefaultLockWait;
};
