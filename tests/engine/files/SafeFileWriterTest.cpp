// Writing small files safely: new files, replacements that keep mode and links, in-place rewrites, refusals, leftovers.
#include "engine/files/SafeFileWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using WriteOutcome = SafeFileWriter::Outcome;

namespace {

// Uses lstat, so a symbolic link is described itself and not what it points to. When the call
// fails the test is marked as failed but goes on, with a struct of zeros.
struct stat StatOf(const char* path) {
    struct stat info {};
    EXPECT_EQ(lstat(path, &info), 0) << path;
    return info;
}

// The real-time clock is used because the result is compared with the modification times of files,
// which are wall-clock times too.
timespec Now() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

}  // namespace

TEST(SafeFileWriter, CreatesANewFileWithTheUmasksMode) {
    for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}}) {
        WorkFolder folder;
        // The umask belongs to the whole process, so it is changed only around the Write and put
        // back before anything is checked or another file is made.
        const mode_t previous = umask(mask);
        const SafeFileWriter::Result result = SafeFileWriter::Write("assets/scores", "ann\n5\n");
        umask(previous);
        EXPECT_EQ(result.outcome, WriteOutcome::Created);
        EXPECT_EQ(folder.ReadFile("assets/scores"), "ann\n5\n");
        // A new file gets what the umask leaves of 0666: 022 gives 0644, 002 gives 0664 and 077
        // gives 0600. A temporary file's private mode must not survive into the result.
        EXPECT_EQ(StatOf("assets/scores").st_mode & 07777, 0666 & ~mask);
        // A second link would mean that a temporary name still leads to the file; the listing
        // below would show it as well.
        EXPECT_EQ(StatOf("assets/scores").st_nlink, 1u);
        EXPECT_EQ(support::NamesIn("assets"), std::vector<std::string>{"scores"});
    }
}

TEST(SafeFileWriter, ReplacesAFileKeepingItsModeOwnerAndGroup) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}, mode_t{0604}}) {
        WorkFolder folder;
        folder.WriteFile("scores", "old contents, longer than the new\n");
        // chmod sets exactly these bits whatever the umask is, whereas the mode WriteFile leaves
        // may depend on it.
        ASSERT_EQ(chmod("scores", mode), 0);
        uid_t nobody = 0;
        gid_t nogroup = 0;
        // Root may give the new file any owner: it keeps the old one's.
        const bool otherOwner = childprocess::IsRoot() && childprocess::NobodyIds(nobody, nogroup);
        // Only root can give a file away, so other users check the simpler case, in which owner
        // and group are their own from the start.
        if (otherOwner) {
            ASSERT_EQ(chown("scores", nobody, nogroup), 0);
        }
        // An inode number is not given out again while its file exists. If the new file is written
        // beside the old one, the two numbers must differ, which is how the test tells a
        // replacement from a rewrite in place.
        const ino_t oldInode = StatOf("scores").st_ino;

        const SafeFileWriter::Result result = SafeFileWriter::Write("scores", "new\n");
        EXPECT_EQ(result.outcome, WriteOutcome::Replaced);
        EXPECT_EQ(folder.ReadFile("scores"), "new\n");
        const struct stat after = StatOf("scores");
        EXPECT_NE(after.st_ino, oldInode) << "not a new file";
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(after.st_uid, otherOwner ? nobody : geteuid());
        // Without root the expected group is read from the work folder instead of getegid(),
        // because some folders hand their own group to the files made in them.
        EXPECT_EQ(after.st_gid, otherOwner ? nogroup : StatOf(".").st_gid);
        EXPECT_EQ(support::NamesIn("."), (std::vector<std::string>{"assets", "scores"}));
    }
}

// A file whose mode lets no one write it is refused to every writer, root included (who passes
// every permission check): the refusal comes from the mode, so one name or several, nothing
// changes.
TEST(SafeFileWriter, RefusesAFileNoOneMayWriteWhoeverWrites) {
    struct Case {
        mode_t mode;
        bool secondName;  // a hard link beside it, which is otherwise written in place
    };
    // None of these modes has a write bit for owner, group or others. The last row adds a hard
    // link, so that the in-place route is tried as well as the replacing one.
    const Case cases[] = {{0444, false}, {0400, false}, {0000, false}, {0555, false}, {0444, true}};
    for (const Case& c : cases) {
        // The mode is printed in decimal, so 0444 shows up as 292 in a failure message.
        SCOPED_TRACE(std::to_string(c.mode) + (c.secondName ? " with a second name" : ""));
        WorkFolder folder;
        folder.WriteFile("scores", "ann\n900\n");
        if (c.secondName) {
            ASSERT_EQ(link("scores", "scores-too"), 0);
        }
        ASSERT_EQ(chmod("scores", c.mode), 0);
        const struct stat before = StatOf("scores");
        // Neither route would fail by itself: putting a new file in place needs write permission
        // on the folder only, and root may open a read-only file for writing. The writer has to
        // look at the mode bits to give EACCES.
        const SafeFileWriter::Result result = SafeFileWriter::Write("scores", "new\n");
        EXPECT_EQ(result.outcome, WriteOutcome::Failed);
        EXPECT_EQ(result.error, EACCES);
        const struct stat after = StatOf("scores");
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        chmod("scores", 0600);  // to read it back whoever runs the test
        EXPECT_EQ(folder.ReadFile("scores"), "ann\n900\n");
        EXPECT_EQ(support::NamesIn("."), c.secondName ? (std::vector<std::string>{"assets", "scores", "scores-too"})
                                                      : (std::vector<std::string>{"assets", "scores"}));
    }
}

TEST(SafeFileWriter, WritesTheTargetOfLinksAndKeepsTheLinks) {
    WorkFolder folder;
    fs::create_directories("elsewhere/deeper");
    folder.WriteFile("elsewhere/deeper/real", "old\n");
    ASSERT_EQ(chmod("elsewhere/deeper/real", 0640), 0);
    fs::create_symlink("deeper/real", "elsewhere/hop");             // relative to its own folder
    // Each target is resolved from the folder of the link that holds it: assets/scores leads to
    // elsewhere/hop, and that to elsewhere/deeper/real. Taken from assets or from the working
    // folder, deeper/real would not be found.
    fs::create_symlink("../elsewhere/hop", "assets/scores");        // a chain of two links
    fs::create_symlink("../elsewhere/missing", "assets/dangling");  // a link to nothing yet

    EXPECT_EQ(SafeFileWriter::Write("assets/scores", "through two links\n").outcome, WriteOutcome::Replaced);
    EXPECT_EQ(fs::read_symlink("assets/scores"), "../elsewhere/hop");
    EXPECT_EQ(fs::read_symlink("elsewhere/hop"), "deeper/real");
    EXPECT_EQ(folder.ReadFile("elsewhere/deeper/real"), "through two links\n");
    EXPECT_EQ(StatOf("elsewhere/deeper/real").st_mode & 07777, 0640u);
    // The replaced file lies in this folder, so a temporary file left beside it would be seen here
    // and not in assets.
    EXPECT_EQ(support::NamesIn("elsewhere/deeper"), std::vector<std::string>{"real"});

    // A link to nothing counts as a new file: the outcome is Created, the file appears where the
    // link points, and the link stays.
    EXPECT_EQ(SafeFileWriter::Write("assets/dangling", "made\n").outcome, WriteOutcome::Created);
    EXPECT_EQ(fs::read_symlink("assets/dangling"), "../elsewhere/missing");
    EXPECT_EQ(folder.ReadFile("elsewhere/missing"), "made\n");
    EXPECT_EQ(support::NamesIn("elsewhere"), (std::vector<std::string>{"deeper", "hop", "missing"}));
}

TEST(SafeFileWriter, RewritesAFileWithSeveralNamesInPlace) {
    WorkFolder folder;
    folder.WriteFile("scores", "old contents, longer than the new\n");
    fs::create_hard_link("scores", "assets/backup");
    const ino_t inode = StatOf("scores").st_ino;
    // A new file put under "scores" would leave assets/backup with the old text and break the
    // pair, so the same inode has to be rewritten. The new text is shorter, so without cutting the
    // file to length the end of the old text would still follow it.
    EXPECT_EQ(SafeFileWriter::Write("scores", "new\n").outcome, WriteOutcome::WrittenInPlace);
    EXPECT_EQ(StatOf("scores").st_ino, inode);
    EXPECT_EQ(StatOf("scores").st_nlink, 2u);
    EXPECT_EQ(folder.ReadFile("assets/backup"), "new\n");
    EXPECT_EQ(support::NamesIn("."), (std::vector<std::string>{"assets", "scores"}));
}

TEST(SafeFileWriter, RefusesWhatIsNotARegularFileAndChangesNothing) {
    WorkFolder folder;
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    fs::create_symlink("/dev/null", "device");
    // The two links point at each other, so following them never reaches a file and has to end
    // with ELOOP.
    fs::create_symlink("loop-b", "loop-a");
    fs::create_symlink("loop-a", "loop-b");
    folder.WriteFile("file", "x");
    struct Case {
        const char* path;
        int error;
    };
    // Just opening these for writing is not a sufficient test: a pipe with no reader can block the
    // open, and /dev/null takes the bytes and drops them while reporting success. The last two
    // rows fail on the folder part of the path.
    const Case cases[] = {
        {"folder", EISDIR}, {"pipe", EINVAL}, {"device", EINVAL}, {"loop-a", ELOOP},
        {"file/below", ENOTDIR}, {"no-folder/file", ENOENT},
    };
    // Compared again after all the cases, this listing shows that no temporary file was left
    // behind and that no-folder was not created.
    const std::vector<std::string> before = support::NamesIn(".");
    for (const Case& c : cases) {
        const SafeFileWriter::Result result = SafeFileWriter::Write(c.path, "bytes");
        EXPECT_EQ(result.outcome, WriteOutcome::Failed) << c.path;
        EXPECT_EQ(result.error, c.error) << c.path;
    }
    EXPECT_EQ(support::NamesIn("."), before);
    EXPECT_TRUE(fs::is_empty("folder"));
    EXPECT_EQ(folder.ReadFile("file"), "x");
}

TEST(SafeFileWriter, NoPlantedNameReceivesTheBytesOrStopsTheWrite) {
    WorkFolder folder;
    folder.WriteFile("victim", "the victim's own bytes\n");
    folder.WriteFile("assets/scores", "old\n");
    // The names an earlier version wrote through, and names of the writer's own pattern, taken
    // by links to the victim, a folder, a link to nowhere.
    fs::create_symlink("../victim", "assets/scores.tmp");
    // The 62 letters and digits give the links scores.tmp-aaaaaA to scores.tmp-aaaaa9, each of
    // which has the six characters of a real temporary name.
    const char* const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 62; ++i)
        fs::create_symlink("../victim", std::string("assets/scores.tmp-aaaaa") + letters[i]);
    fs::create_directory("assets/scores.tmp-folder");
    fs::create_symlink("nowhere", "assets/scores.tmp-ZZZZZZ");
    // Taken after the planting, so the same list at the end means that no planted name was removed
    // and no new one was left.
    const std::vector<std::string> planted = support::NamesIn("assets");

    // Each round writes different bytes, so a write that went elsewhere would show up as the text
    // of the round before.
    for (int round = 0; round < 20; ++round) {
        const std::string bytes = "round " + std::to_string(round) + "\n";
        ASSERT_EQ(SafeFileWriter::Write("assets/scores", bytes).outcome, WriteOutcome::Replaced);
        EXPECT_EQ(folder.ReadFile("assets/scores"), bytes);
    }
    EXPECT_EQ(folder.ReadFile("victim"), "the victim's own bytes\n");
    EXPECT_EQ(support::NamesIn("assets"), planted);
    // This is where the scores.tmp-ZZZZZZ link points. The file would exist if a write had gone
    // through that dangling link.
    EXPECT_FALSE(fs::exists("assets/nowhere"));
}

TEST(SafeFileWriter, RemovesOnlyItsOwnStaleTemporaryFiles) {
    WorkFolder folder;
    folder.WriteFile("assets/scores", "kept\n");
    struct Case {
        const char* name;
        const char* kind;  // "file", "old file", "folder", "link", "other owner"
        bool removed;
    };
    // The two rows to be removed are old regular files of this user, named scores.tmp or
    // scores.tmp- and six letters or digits. The words linked, folder and others have six letters
    // too, so those rows match by name and must be spared for their kind or owner.
    const Case cases[] = {
        {"scores.tmp-Ab3dE9", "old file", true},
        {"scores.tmp", "old file", true},  // the fixed name of earlier versions
        {"scores.tmp-Ab3dE8", "file", false},  // written after the clean-up began
        {"scores.tmp-linked", "link", false},
        {"scores.tmp-folder", "folder", false},
        {"scores.tmp-others", "other owner", false},
        {"scores.tmp-Ab3dE", "old file", false},    // five letters
        {"scores.tmp-Ab3dE9x", "old file", false},  // seven
        {"scores.tmp-Ab3d.9", "old file", false},   // not a letter or digit
        {"scores.tmpXAb3dE9", "old file", false},
        {"other.tmp-Ab3dE9", "old file", false},
        {"scores.bak", "old file", false},
    };
    uid_t nobody = 0;
    gid_t nogroup = 0;
    const bool canGiveAway = childprocess::IsRoot() && childprocess::NobodyIds(nobody, nogroup);
    for (const Case& c : cases) {
        const std::string path = std::string("assets/") + c.name;
        const std::string kind = c.kind;
        if (kind == "other owner" && !canGiveAway)
            continue;  // a file of this user's would be removed: the case cannot be set up
        if (kind == "folder") {
            fs::create_directory(path);
        } else if (kind == "link") {
            folder.WriteFile("victim", "victim\n");
            fs::create_symlink("../victim", path);
        } else {
            folder.WriteFile(path, "stale\n");
        }
        // The folder and the other user's file are made old as well, so that their age is no
        // reason to spare them.
        if (kind != "file")
            support::Backdate(path);
        if (kind == "other owner") {
            ASSERT_EQ(chown(path.c_str(), nobody, nogroup), 0);
        }
    }
    // Every file was written before this moment, so the "file" row would count as stale too. Its
    // time is therefore moved ten seconds past the start.
    const timespec startedAt = Now();
    // Written while the clean-up runs: modified after it began.
    const timespec later[2] = {{startedAt.tv_sec + 10, 0}, {startedAt.tv_sec + 10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "assets/scores.tmp-Ab3dE8", later, 0), 0);

    int expectedRemovals = 0;
    // Adding a bool adds 0 or 1, which gives 2 for this table. The "other owner" row adds 0, so
    // leaving it out does not change the sum.
    for (const Case& c : cases)
        expectedRemovals += c.removed;
    EXPECT_EQ(SafeFileWriter::RemoveStaleTemporaries("assets/scores", startedAt), expectedRemovals);
    for (const Case& c : cases) {
        const std::string path = std::string("assets/") + c.name;
        if (!canGiveAway && std::string(c.kind) == "other owner")
            continue;
        // symlink_status looks at the link itself. Following it would report the link as gone if
        // its target had been deleted instead.
        EXPECT_EQ(!fs::exists(fs::symlink_status(path)), c.removed) << c.name;
    }
    EXPECT_EQ(folder.ReadFile("assets/scores"), "kept\n");
    EXPECT_EQ(folder.ReadFile("victim"), "victim\n");
}
