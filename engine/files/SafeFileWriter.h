// Puts new contents into a small file so that a crash leaves the old or the new, and the file stays itself.
#pragma once

#include <ctime>
#include <string>

// Writing goes to the file a path leads to: symbolic links are followed to their final target,
// which is written while the links stay links. Which way the contents go in depends on the file:
//
// - No file there: a new file is written and flushed under a temporary name beside it, then put
//   in place only if the name is still free (a hard link, so a file that appeared meanwhile is
//   never overwritten: the result is then AlreadyExists and nothing changed; on a file system
//   without hard links a rename that refuses to replace, or failing that a plain rename). Its
//   permission bits are 0666 less the umask, as for any new file.
// - A regular file the caller may write, with one name and in a folder the caller may write: the
//   new contents go to a temporary file beside it, which gets the old file's permission bits and,
//   where the process may set them, its owner and group; it is flushed to the disk and renamed
//   over the old file. A crash or a full disk at any moment leaves the old contents or the new.
// - A regular file the caller may write that has other hard links, sits in a folder the caller
//   may not write, or may not be replaced there (a sticky folder): the file itself is rewritten
//   (new bytes over the old, cut to length, flushed), so every name keeps seeing one file with its
//   owner and mode. This is not crash-safe: a crash part way leaves a mix. On a failed write the
//   old bytes are put back if they could be read first.
// - Anything else at the path (a file the caller may not write, a folder, a pipe, a device, a
//   socket, a loop of links) fails with nothing changed. A file whose mode lets no one write it
//   (no w bit, as chmod a-w leaves it) counts as one the caller may not write, for root too
//   (EACCES).
//
// Temporary names are `<target name>.tmp-XXXXXX` with six random letters or digits, created
// exclusively (O_CREAT | O_EXCL | O_NOFOLLOW), so no planted file, link or folder of any name can
// receive the bytes or stop the write: a taken name is skipped. A temporary file is locked (flock)
// by its writer from its creation until it is renamed or removed, so that a clean-up can tell it
// from one left by a crash. A failed write removes its temporary file; RemoveStaleTemporaries
// removes those of crashed writers.
class SafeFileWriter {
public:
    enum class Outcome {
        Created,         // there was no file; the new one is in place
        Replaced,        // a new file was renamed over the old one
        WrittenInPlace,  // the old file was rewritten (see above: not crash-safe)
        AlreadyExists,   // there was no file, but one appeared before ours was put in place;
                         // nothing changed
        Failed,          // nothing changed at the path, unless it was being WrittenInPlace and
                         // its old bytes could not be put back; see `error`
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        int error = 0;  // errno of the failure; EINVAL for something that is not a regular file
    };

    // Writes `bytes` to the file at `path` as described above. With `mayReplace` false only a new
    // file is made: a file already there gives AlreadyExists and is left as it is (for a caller
    // that found no file to lock, and so must not overwrite one that appeared since).
    static Result Write(const std::string& path, const std::string& bytes, bool mayReplace = true);

    // Writes `bytes` as a new file at exactly `path`, never through a link: the path is not
    // resolved, and a name that is taken by anything (a file, a folder, a link, a dangling one
    // included) gives AlreadyExists with nothing written. The file is written under a temporary
    // name in the same folder and given its name by link(2), which never follows a link there.
    static Result Create(const std::string& path, const std::string& bytes);

    // Makes a write past the process's file size limit (RLIMIT_FSIZE) fail with EFBIG, which
    // every writer reports and cleans up after, instead of ending the process with SIGXFSZ.
    // Called once at the program's start.
    static void IgnoreSizeLimitSignal();

    // Removes, beside the target of `path`, every temporary file of this writer (its name pattern,
    // and `<target name>.tmp`, the fixed name the game's earlier versions used) that is a regular
    // file (never a link or a folder) owned by this process's effective user, last modified
    // before `startedAt`, and not locked by a writer (a live writer holds its temporary file's
    // lock; the kernel releases the lock of one that died). Safe at any time. Returns how many
    // were removed.
    static int RemoveStaleTemporaries(const std::string& path, const timespec& startedAt);

    // The final target of `path`: symbolic links followed (relative ones from the folder of the
    // link) up to 40 deep, the last one possibly naming nothing yet. Empty, with errno set, on a
    // loop of links or an unreadable link.
    static std::string FinalTarget(const std::string& path);

    // The folder that holds `path`: "." for a bare name, "/" for a name at the root.
    static std::string FolderOf(const std::string& path);

    // What a temporary file's name holds between its target's name and its random letters.
    static constexpr char TemporaryMark[] = ".tmp-";
};
