// Reading small files: whole, within the bound, and refusing at once whatever is not a regular file.
#include "engine/files/SmallFileReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using ReadOutcome = SmallFileReader::Outcome;

TEST(SmallFileReader, ReadsARegularFileWholeOrItsFirstBytesUpToTheBound) {
    struct Case {
        const char* what;
        std::string content;
        size_t limit;
        std::string bytes;
        bool cut;
    };
    // The length is given because the string holds a zero byte: built from the literal alone it
    // would end after "a" and the case would no longer cover bytes past a zero.
    const std::string binary("a\0b\xff\n", 5);
    // The bound and the content's length decide cut: ten bytes with a bound of 10 give all ten and
    // false, eleven give the first ten and true. A reader that stopped at the bound without
    // looking for one byte more could not tell these two apart.
    const Case cases[] = {
        {"empty", "", 10, "", false},
        {"shorter than the bound", "ann 5\n", 10, "ann 5\n", false},
        {"every byte kept", binary, 10, binary, false},
        {"exactly the bound", "0123456789", 10, "0123456789", false},
        {"one byte more", "0123456789X", 10, "0123456789", true},
        {"far more than the bound", std::string(100000, 'y'), 10, std::string(10, 'y'), true},
        {"bigger than a read at a time", std::string(70000, 'z'), 65536, std::string(65536, 'z'), true},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no content is left from the case before. The files are
        // named by relative paths throughout, which relies on the folder being the current one
        // while this object lives.
        WorkFolder folder;
        folder.WriteFile("file", c.content);
        const SmallFileReader::Result read = SmallFileReader::Read("file", c.limit);
        EXPECT_EQ(read.outcome, ReadOutcome::Read) << c.what;
        EXPECT_EQ(read.bytes, c.bytes) << c.what;
        EXPECT_EQ(read.cut, c.cut) << c.what;
    }
}

TEST(SmallFileReader, FollowsLinksAndTellsAMissingFileFromOneThatCannotBeRead) {
    WorkFolder folder;
    folder.WriteFile("target", "through the link");
    fs::create_symlink("target", "link");
    // Creating a link does not look at its target, so this succeeds and only following it fails.
    fs::create_symlink("nowhere", "dangling");
    fs::create_directory("folder");

    const SmallFileReader::Result linked = SmallFileReader::Read("link");
    EXPECT_EQ(linked.outcome, ReadOutcome::Read);
    EXPECT_EQ(linked.bytes, "through the link");
    // Three ways to the same ENOENT: the last name is absent, the link's target is absent, or a
    // folder on the way is absent.
    for (const char* missing : {"absent", "dangling", "no-folder/file"}) {
        const SmallFileReader::Result read = SmallFileReader::Read(missing);
        EXPECT_EQ(read.outcome, ReadOutcome::Missing) << missing;
        EXPECT_EQ(read.error, ENOENT) << missing;
    }
    // A folder can be opened read-only, so a successful open is not enough to accept a path. The
    // expected error is EINVAL, the same as for the pipes and devices in the next test.
    const SmallFileReader::Result folderRead = SmallFileReader::Read("folder");
    EXPECT_EQ(folderRead.outcome, ReadOutcome::Failed);
    EXPECT_EQ(folderRead.error, EINVAL);
    // Nothing can exist below a regular file, yet this must count as Failed and not Missing: only
    // ENOENT stands for a missing file here.
    const SmallFileReader::Result underFile = SmallFileReader::Read("target/file");
    EXPECT_EQ(underFile.outcome, ReadOutcome::Failed);
    EXPECT_EQ(underFile.error, ENOTDIR);
}

TEST(SmallFileReader, RefusesPipesDevicesAndSocketsWithoutWaitingOnThem) {
    WorkFolder folder;
    // Nobody has this pipe open, so a plain blocking open for reading would wait for a writer that
    // never comes.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    ASSERT_EQ(mkfifo("pipe-with-writer", 0600), 0);
    // These devices give bytes without end. Reaching them through links also shows that the kind
    // of file is judged after the link is followed.
    fs::create_symlink("/dev/zero", "zero");
    fs::create_symlink("/dev/urandom", "random");
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The relative name keeps the path short: sun_path is a small fixed array that a long
    // temporary folder's path could overrun.
    std::strcpy(address.sun_path, "socket");
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // A writer that holds the pipe open with bytes waiting in it.
    const int reader = open("pipe-with-writer", O_RDONLY | O_NONBLOCK);
    // The reading end has to be open first: a non-blocking open for writing fails with ENXIO while
    // a pipe has no reader.
    const int writer = open("pipe-with-writer", O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // With bytes waiting, a read would succeed at once, so the refusal has to come from the kind
    // of file and not from a lack of data.
    ASSERT_EQ(write(writer, "ann 5\n", 6), 6);

    for (const char* path : {"pipe", "pipe-with-writer", "zero", "random", "socket"}) {
        // A reader that waited on the pipe or read the device to its end would never return:
        // the watchdog ends it, and the test fails instead of hanging.
        const childprocess::Outcome outcome = childprocess::Run(
            [path] {
                const SmallFileReader::Result read = SmallFileReader::Read(path);
                // The check runs in the child, so its verdict travels back as the exit status, 0
                // for a proper refusal.
                return read.outcome == ReadOutcome::Failed && read.error == EINVAL && read.bytes.empty()
                           ? 0 : 1;
            },
            false, 30);
        EXPECT_FALSE(outcome.TimedOut()) << path << " was waited on or read without end";
        EXPECT_TRUE(outcome.exited && outcome.status == 0) << path << " was not refused";
    }
    // Both ends stay open until the loop is done, since a pipe drops its waiting bytes once its
    // last descriptor is closed.
    close(reader);
    close(writer);
    close(listening);
}

TEST(SmallFileReader, ReadsAnOpenFileFromItsStartAndLeavesItsOffset) {
    WorkFolder folder;
    folder.WriteFile("file", "abcdef");
    const int descriptor = open("file", O_RDONLY);
    ASSERT_GE(descriptor, 0);
    // Reading on from offset 4 would give "ef". The expected "abc" shows that the read starts at
    // the beginning, and cut is true because "def" lies past the bound of 3.
    ASSERT_EQ(lseek(descriptor, 4, SEEK_SET), 4);
    const SmallFileReader::Result read = SmallFileReader::ReadOpen(descriptor, 3);
    EXPECT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(read.bytes, "abc");
    EXPECT_TRUE(read.cut);
    // Seeking by zero from the current place only reports the offset, so the caller's own position
    // must have survived the read.
    EXPECT_EQ(lseek(descriptor, 0, SEEK_CUR), 4);
    close(descriptor);

    // The descriptor itself is valid, so the failure can only come from what it refers to.
    const int folderDescriptor = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folderDescriptor, 0);
    EXPECT_EQ(SmallFileReader::ReadOpen(folderDescriptor).outcome, ReadOutcome::Failed);
    close(folderDescriptor);
}
