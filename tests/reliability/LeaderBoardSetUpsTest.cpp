// The score file in every odd set-up a player may have, as a user whose permissions count: message, result, every file after.
#include "engine/BaseEngine.h"
#include "scores/LeaderBoard.h"
#include "tests/scores/ScoreTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/BareGameEngine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;
using scoretest::LoadMessage;
using scoretest::SaveMessage;

namespace {

// Relative to the work folder, and so also the key under which Take records the file: files[Score]
// in a change replaces the very entry the snapshot holds.
const char* const Score = "assets/high_scores.txt";
const std::string OldTableText = "old\n100\n";
const std::string NewTableText = "new\n500\nold\n100\n";  // after Submit of new 500
constexpr char Separator = '\x1e';                    // between the outputs of the three calls

// What is at each path below the work folder: kind, permission bits, owner (the player, whose
// permissions the game runs with, or another user), link count and bytes; a link's target.
using FolderSnapshot = std::map<std::string, std::string>;

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
// regular file's 0100644 becomes "0644". Four octal digits and the end mark fit the buffer.
std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Builds the text for Take and for the expected changes alike, so the two can be compared as
// strings: "file 0644 player links 1: " and then the bytes.
std::string FileText(mode_t mode, const std::string& owner, const std::string& bytes, int links = 1) {
    return "file " + ModeText(mode) + " " + owner + " links " + std::to_string(links) + ": " + bytes;
}

// Walks everything below the current folder without entering linked folders. The result is
// compared as a whole map, so a file left behind or removed shows up just as a changed one does.
FolderSnapshot Take(uid_t player) {
    FolderSnapshot snapshot;
    for (auto it = fs::recursive_directory_iterator("."); it != fs::recursive_directory_iterator(); ++it) {
        // Strips the leading "./", so "./assets/high_scores.txt" is recorded under the same text
        // as Score.
        const std::string path = it->path().lexically_relative(".").string();
        struct stat info {};
        // Looks at a link itself, not its target: stat would fail on a dangling link and would
        // report the link to /dev/zero as a device.
        if (lstat(path.c_str(), &info) != 0) {
            snapshot[path] = "gone while looked at";
            continue;
        }
        const std::string owner = info.st_uid == player ? "player" : "other";
        if (S_ISLNK(info.st_mode)) {
            snapshot[path] = "link to " + fs::read_symlink(path).string();
        } else if (S_ISDIR(info.st_mode)) {
            snapshot[path] = "folder " + ModeText(info.st_mode) + " " + owner;
        } else if (S_ISFIFO(info.st_mode)) {
            // Recorded without being opened, because opening a pipe for reading waits until
            // somebody writes.
            snapshot[path] = "pipe " + ModeText(info.st_mode) + " " + owner;
        } else if (S_ISREG(info.st_mode) && info.st_size > 4096) {
            // Large files are recorded by size alone, so the 1 GiB set-up is not read into memory
            // twice.
            snapshot[path] = FileText(info.st_mode, owner, std::to_string(info.st_size) + " bytes",
                                      static_cast<int>(info.st_nlink));
        } else if (S_ISREG(info.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            // A file the tests' user may not read gives no bytes here, the same before and after,
            // so mode 000 still compares equal. The extra parentheses keep this from being parsed
            // as a function declaration.
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            snapshot[path] = FileText(info.st_mode, owner, bytes, static_cast<int>(info.st_nlink));
        } else {
            snapshot[path] = "something else";
        }
    }
    return snapshot;
}

// Gives every path below the work folder (and the folder) to the player, links included.
void GiveToPlayer(uid_t player, gid_t group) {
    // lchown changes the link and not what it points to, which matters for the link to /dev/zero.
    // A user who is not root may make this call too, since it names the owner the files already
    // have.
    ASSERT_EQ(lchown(".", player, group), 0);
    for (auto it = fs::recursive_directory_iterator("."); it != fs::recursive_directory_iterator(); ++it)
        ASSERT_EQ(lchown(it->path().c_str(), player, group), 0) << it->path();
}

// Sets the mode outright, because the mode of a newly created file depends on the umask.
void Write(const std::string& path, const std::string& bytes, mode_t mode) {
    {
        // The inner block closes the stream, so the bytes have reached the file before its mode
        // changes or anyone reads it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// One set-up: prepare alters the common start, the game's calls run on it, and change turns the
// snapshot taken in between into the one expected afterwards.
struct Case {
    const char* what;
    // Run in the work folder after the common start (the player's assets/ holding the old table
    // with mode 0644); `other` is a user that is not the player, or -1 when there is none.
    std::function<void(uid_t player, gid_t group, uid_t other)> prepare;
    bool loads;                // Load's result
    std::string submitOutput;  // what Submit prints
    bool saves;                // the result of a Save after the Submit
    // Every change from the files before to the files after; nothing else may change.
    std::function<void(FolderSnapshot&)> change;
};

}  // namespace

// For each set-up the parent prepares a folder and takes a snapshot, a child process makes the
// calls as the player, and the parent then checks the child's output, its exit status and a second
// snapshot.
TEST(LeaderBoardSetUps, EachSetUpGivesItsMessageAndResultAndLeavesEveryFileAsExpected) {
    // Permission bits do not hold root back, so under root the player becomes the user nobody;
    // otherwise it is whoever runs the tests.
    const bool root = childprocess::IsRoot();
    uid_t player = geteuid();
    gid_t group = getegid();
    if (root && !childprocess::NobodyIds(player, group))
        GTEST_SKIP() << "the tests run as root and there is no user nobody to drop to";
    // Only root can give a file to somebody else, so another user exists only then, and it is root
    // itself.
    const uid_t other = root ? 0 : static_cast<uid_t>(-1);

    // Also demands that a refused save leaves no temporary file behind, since the whole map is
    // compared.
    const auto noChange = [](FolderSnapshot&) {};
    const auto saved = [](FolderSnapshot& files) { files[Score] = FileText(0644, "player", NewTableText); };
    const Case setUps[] = {
        {"no file yet",
         [](uid_t, gid_t, uid_t) { fs::remove(Score); },
         false, "", true,
         [](FolderSnapshot& files) { files[Score] = FileText(0644, "player", "new\n500\n"); }},
        {"an unreadable file (mode 000)",
         [](uid_t, gid_t, uid_t) { ASSERT_EQ(chmod(Score, 0), 0); },
         false, SaveMessage, false, noChange},
        {"a write-protected file (0444) in a writable folder",
         [](uid_t, gid_t, uid_t) { ASSERT_EQ(chmod(Score, 0444), 0); },
         true, SaveMessage, false, noChange},
        {"a read-only folder (0555) with a writable file",
         [](uid_t, gid_t, uid_t) { ASSERT_EQ(chmod("assets", 0555), 0); },
         true, "", true, saved},
        {"a symbolic link to a file elsewhere",
         [](uid_t user, gid_t userGroup, uid_t) {
             fs::create_directory("kept");
             // 0640 differs from the 0644 a new file would get, so the expected text shows that
             // the target kept its own mode.
             Write("kept/real.txt", OldTableText, 0640);
             fs::remove(Score);
             // The target is resolved from the link's own folder, assets/, hence the "..".
             fs::create_symlink("../kept/real.txt", Score);
             // What prepare creates belongs to the user running the tests; under root the player
             // could not write it without this.
             GiveToPlayer(user, userGroup);
         },
         true, "", true,
         [](FolderSnapshot& files) { files["kept/real.txt"] = FileText(0640, "player", NewTableText); }},
        {"a dangling symbolic link",
         [](uid_t user, gid_t userGroup, uid_t) {
             fs::create_directory("kept");
             // The folder kept/ exists but real.txt does not, so the save has to create the target
             // and leave the link a link.
             fs::remove(Score);
             fs::create_symlink("../kept/real.txt", Score);
             GiveToPlayer(user, userGroup);
         },
         false, "", true,
         [](FolderSnapshot& files) { files["kept/real.txt"] = FileText(0644, "player", "new\n500\n"); }},
        {"a hard link",
         [](uid_t user, gid_t userGroup, uid_t) {
             fs::create_hard_link(Score, "assets/backup.txt");
             GiveToPlayer(user, userGroup);
         },
         true, "", true,
         [](FolderSnapshot& files) {
             // Both names must show the new table and a count of 2. Replacing the file by a rename
             // would leave the old table in backup.txt and a count of 1 on each.
             files[Score] = FileText(0644, "player", NewTableText, 2);
             files["assets/backup.txt"] = FileText(0644, "player", NewTableText, 2);
         }},
        {"folders named like temporary files",
         [](uid_t user, gid_t userGroup, uid_t) {
             fs::create_directory("assets/high_scores.txt.tmp");
             fs::create_directory("assets/high_scores.txt.tmp-AAAAAA");
             GiveToPlayer(user, userGroup);
         },
         true, "", true, saved},
        {"stale temporary files",
         [](uid_t user, gid_t userGroup, uid_t otherUser) {
             Write("assets/high_scores.txt.tmp", "stale\n", 0600);
             Write("assets/high_scores.txt.tmp-Stale1", "stale\n", 0600);
             GiveToPlayer(user, userGroup);
             // Comes after GiveToPlayer, which would otherwise hand this file to the player as
             // well.
             if (otherUser != static_cast<uid_t>(-1)) {
                 Write("assets/high_scores.txt.tmp-Other1", "someone else's\n", 0644);
                 ASSERT_EQ(chown("assets/high_scores.txt.tmp-Other1", otherUser, otherUser), 0);
             }
             // The last name is there only when there is another user, hence the check for each.
             for (const char* name : {"assets/high_scores.txt.tmp", "assets/high_scores.txt.tmp-Stale1",
                                      "assets/high_scores.txt.tmp-Other1"})
                 if (fs::exists(name))
                     support::Backdate(name);
         },
         true, "", true,
         [](FolderSnapshot& files) {
             files[Score] = FileText(0644, "player", NewTableText);
             // Only the player's own two leftovers go. The other user's file is not erased here,
             // so it must still be there unchanged.
             files.erase("assets/high_scores.txt.tmp");
             files.erase("assets/high_scores.txt.tmp-Stale1");
         }},
        {"temporary names planted as links to a victim file",
         [](uid_t user, gid_t userGroup, uid_t) {
             // A save that wrote through one of the links below would change this file's entry in
             // the snapshot.
             Write("victim.txt", "the victim's own bytes\n", 0644);
             fs::create_symlink("../victim.txt", "assets/high_scores.txt.tmp");
             fs::create_symlink("../victim.txt", "assets/high_scores.txt.tmp-AAAAAA");
             fs::create_symlink("../victim.txt", "assets/high_scores.txt.tmp-zzzzzz");
             GiveToPlayer(user, userGroup);
         },
         true, "", true, saved},
        {"a named pipe",
         [](uid_t user, gid_t userGroup, uid_t) {
             fs::remove(Score);
             // Opening a pipe that has no writer can block for good; the 60 s limit on the child
             // turns that into a failure.
             ASSERT_EQ(mkfifo(Score, 0644), 0);
             GiveToPlayer(user, userGroup);
         },
         false, SaveMessage, false, noChange},
        {"a link to /dev/zero",
         [](uid_t user, gid_t userGroup, uid_t) {
             fs::remove(Score);
             // Reading this never reaches an end, so a Load that waited for one would run into the
             // time limit.
             fs::create_symlink("/dev/zero", Score);
             GiveToPlayer(user, userGroup);
         },
         false, SaveMessage, false, noChange},
        // One word and no entry: no score table, so never written over.
        {"a 1 GiB file without a word break",
         [](uid_t, gid_t, uid_t) {
             // Emptied first, because lengthening alone would keep "old\n100\n" at the front,
             // which is a proper entry.
             ASSERT_EQ(truncate(Score, 0), 0);
             ASSERT_EQ(truncate(Score, off_t{1} << 30), 0);  // NUL bytes, none of them a break
         },
         false, SaveMessage, false, noChange},
    };

    for (const Case& setUp : setUps) {
        SCOPED_TRACE(setUp.what);
        WorkFolder folder;
        Write(Score, OldTableText, 0644);
        // Set outright so that neither the snapshot's text nor the player's access depends on the
        // umask of the test run.
        ASSERT_EQ(chmod("assets", 0755), 0);
        ASSERT_EQ(chmod(".", 0755), 0);
        GiveToPlayer(player, group);
        setUp.prepare(player, group, other);
        // A failed ASSERT inside prepare or a helper leaves only that function, so the test has to
        // stop itself here.
        if (testing::Test::HasFatalFailure())
            return;
        // Taken after prepare and before the child starts, so change needs to name only what the
        // game's calls do.
        FolderSnapshot expected = Take(player);
        setUp.change(expected);

        // The game's own sequence at game over, then a save of the table as it stands.
        const childprocess::Outcome run = childprocess::Run(
            [] {
                // Makes a file created with the usual 0666 come out as 0644, the mode the expected
                // texts name.
                umask(022);
                BareGameEngine engine;
                LeaderBoard board(&engine);
                const bool loaded = board.Load();
                std::printf("%c", Separator);
                board.SortOnce();
                board.Submit(ScoreEntry("new", 500));
                std::printf("%c", Separator);
                const bool savedAgain = board.Save();
                // Bit 0 is Load's result and bit 1 Save's: the dangling link gives 0 + 2 = 2, and
                // both succeeding gives 3, the highest regular status.
                return (loaded ? 1 : 0) + (savedAgain ? 2 : 0);
            },
            true, 60);
        // Checked before the assertion on the status range, so that a refused change of user skips
        // the test instead of failing it.
        if (run.exited && run.status == childprocess::CannotDrop)
            GTEST_SKIP() << "the tests run as root and cannot drop to the user nobody (setuid refused)";
        ASSERT_FALSE(run.TimedOut()) << "the table did not return within 60 s";
        ASSERT_TRUE(run.exited && run.status < 4) << "the child ended with " << run.status;

        const size_t first = run.output.find(Separator);
        // With no separator at all, first + 1 wraps round to 0 and this search fails too, so the
        // one check below covers both.
        const size_t second = run.output.find(Separator, first + 1);
        ASSERT_NE(second, std::string::npos) << run.output;
        EXPECT_EQ((run.status & 1) != 0, setUp.loads) << "Load's result";
        EXPECT_EQ(run.output.substr(0, first), setUp.loads ? "" : LoadMessage) << "Load's message";
        // The text strictly between the separators; when Submit prints nothing, second is first +
        // 1 and the length is 0.
        EXPECT_EQ(run.output.substr(first + 1, second - first - 1), setUp.submitOutput) << "Submit's message";
        EXPECT_EQ((run.status & 2) != 0, setUp.saves) << "Save's result";
        EXPECT_EQ(run.output.substr(second + 1), setUp.saves ? "" : SaveMessage) << "Save's message";
        EXPECT_EQ(Take(player), expected);
    }
}
