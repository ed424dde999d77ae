// The advisory lock on a file: held against other processes, bounded waiting, following a replaced file.
#include "engine/files/FileLock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using LockOutcome = FileLock::Outcome;

namespace {

// Whether another process can take the lock of `path` at once (it runs FileLock with no wait).
bool OtherProcessCanLock(const std::string& path) {
    const childprocess::Outcome outcome =
        childprocess::Run([&path] { return FileLock(path, 0).IsLocked() ? 0 : 1; }, false);
    EXPECT_TRUE(outcome.exited);
    return outcome.exited && outcome.status == 0;
}

// True once process `child` has the file with inode `inode` open: it is then waiting for its lock.
bool HasOpen(pid_t child, ino_t inode) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
        struct stat info {};
        if (stat(entry.path().c_str(), &info) == 0 && info.st_ino == inode)
            return true;
    }
    return false;
}

ino_t InodeOf(const char* path) {
    struct stat info {};
    stat(path, &info);
    return info.st_ino;
}

}  // namespace

TEST(FileLock, IsHeldAgainstOtherProcessesUntilDestroyed) {
    WorkFolder folder;
    folder.WriteFile("scores", "ann 5\n");
    fs::create_symlink("scores", "link");
    fs::create_hard_link("scores", "second-name");
    {
        const FileLock lock("scores", 0);
        ASSERT_EQ(lock.GetOutcome(), LockOutcome::Locked);
        EXPECT_EQ(lock.Error(), 0);
        char first[3] = "";
        EXPECT_EQ(pread(lock.Descriptor(), first, 3, 0), 3);
        EXPECT_EQ(std::string(first, 3), "ann");
        // Every path to the file shares its one lock.
        for (const char* path : {"scores", "link", "second-name"})
            EXPECT_FALSE(OtherProcessCanLock(path)) << path;

        const childprocess::Outcome refused = childprocess::Run(
            [] {
                const FileLock other("scores", 50);
                return other.GetOutcome() == LockOutcome::Unavailable && other.Error() == EWOULDBLOCK &&
                               other.Descriptor() == -1
                           ? 0 : 1;
            },
            false);
        EXPECT_TRUE(refused.exited && refused.status == 0) << "a held lock was reported free";
    }
    EXPECT_TRUE(OtherProcessCanLock("scores"));
}

TEST(FileLock, LocksNothingThatIsMissingOrNotARegularFile) {
    WorkFolder folder;
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    fs::create_symlink("/dev/zero", "device");
    fs::create_symlink("nowhere", "dangling");
    struct Case {
        const char* path;
        LockOutcome outcome;
        int error;
    };
    const Case cases[] = {
        {"absent", LockOutcome::Missing, ENOENT},
        {"dangling", LockOutcome::Missing, ENOENT},
        {"folder", LockOutcome::Unreadable, EINVAL},
        {"pipe", LockOutcome::Unreadable, EINVAL},
        {"device", LockOutcome::Unreadable, EINVAL},
    };
    for (const Case& c : cases) {
        const FileLock lock(c.path, 0);
        EXPECT_EQ(lock.GetOutcome(), c.outcome) << c.path;
        EXPECT_EQ(lock.Error(), c.error) << c.path;
        EXPECT_EQ(lock.Descriptor(), -1) << c.path;
    }
}

TEST(FileLock, AWaiterGetsTheFileThatReplacedTheOneItWaitedFor) {
    WorkFolder folder;
    folder.WriteFile("scores", "old\n");
    const ino_t oldInode = InodeOf("scores");
    auto holder = std::make_unique<FileLock>("scores", 0);
    ASSERT_TRUE(holder->IsLocked());

    // The waiter tells the inode of the file it ends up holding, then holds it until told to go.
    int told[2];
    int release[2];
    ASSERT_EQ(pipe(told), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t waiter = childprocess::Fork([&] {
        close(told[0]);
        close(release[1]);
        const FileLock lock("scores", 60000);
        struct stat info {};
        ino_t held = 0;
        if (lock.IsLocked() && fstat(lock.Descriptor(), &info) == 0)
            held = info.st_ino;
        if (write(told[1], &held, sizeof held) != sizeof held)
            return 2;
        char go = 0;
        (void)!read(release[0], &go, 1);
        return 0;
    });
    ASSERT_GE(waiter, 0);
    close(told[1]);
    close(release[0]);

    // Once the waiter has the old file open it is waiting for its lock; the holder then puts a
    // new file in its place, as a save does, and lets go.
    while (!HasOpen(waiter, oldInode)) {
        int status = 0;
        ASSERT_EQ(waitpid(waiter, &status, WNOHANG), 0) << "the waiter ended before it waited";
        usleep(1000);
    }
    folder.WriteFile("scores.new", "new\n");
    ASSERT_EQ(std::rename("scores.new", "scores"), 0);
    const ino_t newInode = InodeOf("scores");
    ASSERT_NE(newInode, oldInode);
    holder.reset();

    ino_t held = 0;
    ASSERT_EQ(read(told[0], &held, sizeof held), static_cast<ssize_t>(sizeof held));
    EXPECT_EQ(held, newInode) << "the waiter holds the lock of the file that was replaced";
    EXPECT_FALSE(OtherProcessCanLock("scores")) << "the new file is not locked";
    close(release[1]);
    close(told[0]);
    const childprocess::Outcome ended = childprocess::WaitFor(waiter, -1);
    EXPECT_TRUE(ended.exited && ended.status == 0);
}
