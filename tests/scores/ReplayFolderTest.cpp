// The replays folder: file names from entries and moments, the listing, safe saving and removal.
#include "scores/ReplayFolder.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Second 1797521412 plus 345 milliseconds, in the form that file names carry.
const std::string Stamp = "20261217T153012.345Z";

// Builds a moment from seconds since 1970 and nanoseconds, so the expected stamps do not depend on
// the clock.
ReplayFolder::Moment At(time_t seconds, long nanoseconds) {
    ReplayFolder::Moment moment;
    moment.time.tv_sec = seconds;
    moment.time.tv_nsec = nanoseconds;
    return moment;
}

}  // namespace

// A dash separates the parts of a file name, so dashes in the player's name become underscores, as
// do spaces, slashes, dots and non-ASCII bytes. The replacement goes byte by byte: the two-byte
// accented letter gives two underscores. An empty name becomes a single underscore, and 25 letters
// are cut to 19.
TEST(ReplayFolderNames, CarryTheEntrysNameScoreAndTimeAndReadBack) {
    struct Named {
        std::string name;
        int score;
        std::string file;
    };
    const Named named[] = {
        {"kiwi7", 1234, "kiwi7-1234-" + Stamp + ".replay"},
        {"", 0, "_-0-" + Stamp + ".replay"},
        {"--", 5, "__-5-" + Stamp + ".replay"},
        {"a b/../c", 2147483647, "a_b____c-2147483647-" + Stamp + ".replay"},
        {std::string(25, 'n'), 1, std::string(19, 'n') + "-1-" + Stamp + ".replay"},
        {"Trund\xC3\xA9", 7, "Trund__-7-" + Stamp + ".replay"},
    };
    for (const Named& n : named) {
        const std::string file = ReplayFolder::FileName(n.name, n.score, Stamp);
        EXPECT_EQ(file, n.file);
        ReplayFolder::Stored stored;
        ASSERT_TRUE(ReplayFolder::ParseFileName(file, stored)) << file;
        // The original name cannot be recovered once characters are replaced or cut, so the parsed
        // part is compared with NamePart of the name.
        EXPECT_EQ(stored.namePart, ReplayFolder::NamePart(n.name));
        EXPECT_EQ(stored.score, n.score);
        EXPECT_EQ(stored.stamp, Stamp);
    }
    // Names that must not parse. Besides the marked ones: a dash in place of the T, a letter in
    // the score, an empty score, an empty name, a dot or an extra dash in the name, and 20 letters
    // where 19 is the longest.
    const std::vector<std::string> others{
             std::string("kiwi7-1234-") + Stamp,                      // no extension
             "kiwi7-1234-" + Stamp + ".replay.tmp-AbC123",             // a write under way
             "kiwi7-1234-20261217T153012.34Z.replay",                  // a short stamp
             "kiwi7-1234-20261217-153012.345Z.replay",
             "kiwi7-12a4-" + Stamp + ".replay", "kiwi7--" + Stamp + ".replay", "-1234-" + Stamp + ".replay",
             "kiwi7-2147483648-" + Stamp + ".replay",                  // beyond an int
             "kiwi7-99999999999-" + Stamp + ".replay",
             "ki.wi-1-" + Stamp + ".replay", "ki-wi-1-" + Stamp + ".replay",
             std::string(20, 'n') + "-1-" + Stamp + ".replay", ".replay", "high_scores.txt"};
    for (const std::string& other : others) {
        ReplayFolder::Stored stored;
        EXPECT_FALSE(ReplayFolder::ParseFileName(other, stored)) << other;
    }

    // Stamp pads the milliseconds to three digits, so 7 becomes .007, and Text leaves them out.
    EXPECT_EQ(At(0, 345000000).Stamp(), "19700101T000000.345Z");
    EXPECT_EQ(At(1797521412, 7000000).Stamp(), "20261217T153012.007Z");
    EXPECT_EQ(At(1797521412, 7000000).Text(), "2026-12-17T15:30:12Z");
    // 59.9995 seconds plus 1 millisecond is 60.0005, so the carry reaches the minute and the
    // remaining half millisecond is cut off.
    EXPECT_EQ(At(59, 999500000).Later(1).Stamp(), "19700101T000100.000Z");
}

// A new folder like any other, or private with its missing parents; a name taken is tried a
// millisecond later and never replaced; leftovers of crashed writes go, nothing of ours stays.
TEST(ReplayFolderSave, WritesNewFilesOnlyInAFolderMadeAsItsPlaceWants) {
    WorkFolder work;
    // The mask belongs to the whole process: fixing it makes 0755 and 0644 predictable, and the
    // old one is put back at the end.
    const mode_t previous = umask(022);
    // The first path is where files go and the second is the one reported as shownName. An empty
    // third leaves ordinary permissions; a filled one makes the folder private.
    const ReplayFolder plain(DataFolder::File{"assets/replays", "assets/replays", ""});
    const std::string privatePath = work.Path() + "/home/data/trundlebeak/replays";
    const ReplayFolder mine(DataFolder::File{privatePath, privatePath, privatePath});
    const ReplayFolder::Moment when = At(1797521412, 345000000);

    const ReplayFolder::Saved first = plain.Save("kiwi7", 12, when, "one");
    ASSERT_TRUE(first.saved) << first.error;
    EXPECT_EQ(first.path, "assets/replays/kiwi7-12-20261217T153012.345Z.replay");
    EXPECT_EQ(first.shownName, first.path);
    EXPECT_EQ(support::ModeOf("assets/replays"), 0755);
    EXPECT_EQ(support::ModeOf(first.path), 0644);
    // The same entry at the same moment: a millisecond later, the first file untouched.
    const ReplayFolder::Saved second = plain.Save("kiwi7", 12, when, "two");
    ASSERT_TRUE(second.saved);
    EXPECT_EQ(second.path, "assets/replays/kiwi7-12-20261217T153012.346Z.replay");
    EXPECT_EQ(work.ReadFile(first.path), "one");
    EXPECT_EQ(work.ReadFile(second.path), "two");

    // A crashed write's leftover goes; another program's file stays.
    work.WriteFile("assets/replays/kiwi7-12-20261217T153012.347Z.replay.tmp-Crash1", "half");
    work.WriteFile("assets/replays/notes.txt", "mine");
    // Access and modification time, both 1000 seconds after 1970, so the leftover cannot pass for
    // a write still under way.
    const struct timeval old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimes("assets/replays/kiwi7-12-20261217T153012.347Z.replay.tmp-Crash1", old), 0);
    // Saving for ann also clears the kiwi7 leftover: the clean-up is not tied to the name being
    // saved. Her file keeps .345 although kiwi7 has used that moment, since it is the whole file
    // name that has to be free.
    ASSERT_TRUE(plain.Save("ann", 3, when, "three").saved);
    EXPECT_EQ(support::NamesIn("assets/replays"),
              (std::vector<std::string>{"ann-3-20261217T153012.345Z.replay", "kiwi7-12-20261217T153012.345Z.replay",
                                        "kiwi7-12-20261217T153012.346Z.replay", "notes.txt"}));

    // A mask of 022 alone would let a new folder be 0755, so 0700 on each of the four levels comes
    // from the private path.
    const ReplayFolder::Saved made = mine.Save("kiwi7", 12, when, "private");
    ASSERT_TRUE(made.saved) << made.error;
    for (const char* folder : {"/home", "/home/data", "/home/data/trundlebeak", "/home/data/trundlebeak/replays"})
        EXPECT_EQ(support::ModeOf(work.Path() + folder), 0700) << folder;

    // Where no folder can be: nothing is made.
    work.WriteFile("taken", "a file");
    // Here a parent is a plain file; in the next case the replay folder itself is. Both report
    // ENOTDIR and leave the file's contents alone.
    const ReplayFolder blocked(DataFolder::File{"taken/replays", "taken/replays", ""});
    const ReplayFolder::Saved refused = blocked.Save("kiwi7", 12, when, "x");
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.error, ENOTDIR);
    const ReplayFolder fileInTheWay(DataFolder::File{"taken", "taken", ""});
    EXPECT_EQ(fileInTheWay.Save("kiwi7", 12, when, "x").error, ENOTDIR);
    EXPECT_EQ(work.ReadFile("taken"), "a file");
    EXPECT_FALSE(ReplayFolder(DataFolder::File{"", "nowhere", ""}).Save("kiwi7", 12, when, "x").saved);
    umask(previous);
}

// Links planted at the names the next replay may take are never followed: whatever they lead to
// (nowhere, a file, a folder, outside the folder or inside it), the replay is written at the
// first free name, inside the folder, and nothing is written anywhere else.
TEST(ReplayFolderSave, NeverWritesThroughALinkPlantedAtItsNames) {
    WorkFolder work;
    fs::create_directories("assets/replays");
    fs::create_directories("outside");
    work.WriteFile("outside/existing", "theirs");
    const ReplayFolder folder(DataFolder::File{"assets/replays", "assets/replays", ""});
    const ReplayFolder::Moment when = At(1797521412, 345000000);
    // Repeats the names Save tries: nameAt(0) ends in .345Z.replay, nameAt(1) in .346Z.replay, and
    // so on.
    const auto nameAt = [&](int ms) {
        return "assets/replays/" + ReplayFolder::FileName("kiwi7", 12, when.Later(ms).Stamp());
    };
    struct Case {
        const char* what;
        std::string target;  // where the planted links lead, from the replays folder
    };
    const Case cases[] = {
        {"dangling links out of the folder", "../../outside/new"},
        {"dangling absolute links", work.Path() + "/outside/absolute"},
        {"links to another program's file", "../../outside/existing"},
        {"links to a folder", "../../outside"},
        {"dangling links inside the folder", "elsewhere.replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes links without following them, so the outside folder survives from
        // case to case.
        fs::remove_all("assets/replays");
        fs::create_directories("assets/replays");
        // Takes the stamps .345, .346 and .347, which leaves .348, nameAt(3), as the first free
        // name.
        for (int ms = 0; ms < 3; ++ms)
            fs::create_symlink(c.target, nameAt(ms));
        const ReplayFolder::Saved saved = folder.Save("kiwi7", 12, when, "replay bytes");
        ASSERT_TRUE(saved.saved) << saved.error;
        EXPECT_EQ(saved.path, nameAt(3)) << "the first name that no link takes";
        // symlink_status looks at the entry itself; status would follow a link and accept a
        // regular file behind it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved.path)));
        EXPECT_EQ(work.ReadFile(saved.path), "replay bytes");
        for (int ms = 0; ms < 3; ++ms)
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(nameAt(ms)))) << "the planted link stays as it was";
        // A write through one of the dangling links out of the folder would have created "new" or
        // "absolute" here.
        EXPECT_EQ(support::NamesIn("outside"), (std::vector<std::string>{"existing"}));
        EXPECT_EQ(work.ReadFile("outside/existing"), "theirs");
        EXPECT_FALSE(fs::exists(fs::symlink_status("assets/replays/elsewhere.replay")));
    }

    // Every name the save may take is planted: it gives up, writing nothing anywhere.
    fs::remove_all("assets/replays");
    fs::create_directories("assets/replays");
    // With NameAttempts names taken, Save has none left to try and reports EEXIST. The unchanged
    // count afterwards shows that no temporary file stays behind either.
    for (int ms = 0; ms < ReplayFolder::NameAttempts; ++ms)
        fs::create_symlink("../../outside/new", nameAt(ms));
    const ReplayFolder::Saved refused = folder.Save("kiwi7", 12, when, "replay bytes");
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.error, EEXIST);
    EXPECT_EQ(support::NamesIn("outside"), (std::vector<std::string>{"existing"}));
    EXPECT_EQ(support::NamesIn("assets/replays").size(), static_cast<size_t>(ReplayFolder::NameAttempts));
}

// Only regular files (or links to them) with a replay's name, newest first, never more than the
// bound; a missing folder lists nothing.
TEST(ReplayFolderList, ListsTheReplayFilesNewestFirstWithinItsBound) {
    WorkFolder work;
    // The shown path differs from the real one, so a mix-up between path and shownName would be
    // noticed.
    const ReplayFolder folder(DataFolder::File{"assets/replays", "shown/replays", ""});
    EXPECT_TRUE(folder.List().empty());
    work.WriteFile("assets/replays/b-5-20261215T153012.345Z.replay", "");
    work.WriteFile("assets/replays/a-9-20261216T000000.000Z.replay", "");
    work.WriteFile("assets/replays/a-9-20251216T000000.000Z.replay", "");
    work.WriteFile("assets/replays/a-9-20261216T000000.000Z.replay.tmp-Abc123", "");
    work.WriteFile("assets/replays/readme.txt", "");
    // The name is valid but belongs to a folder, so it is not listed. Of the two links that
    // follow, the first leads to a regular file and is listed; the second leads nowhere and is
    // not.
    fs::create_directories("assets/replays/c-1-20261215T153012.345Z.replay");
    fs::create_symlink("b-5-20261215T153012.345Z.replay", "assets/replays/d-2-20261215T153012.345Z.replay");
    fs::create_symlink("nowhere", "assets/replays/e-2-20261215T153012.345Z.replay");

    const std::vector<ReplayFolder::Stored> listed = folder.List();
    std::vector<std::string> names;
    for (const ReplayFolder::Stored& stored : listed)
        names.push_back(stored.path);
    // The stamp decides, not the name or score, so the two a files end up at opposite ends. b and
    // d share a stamp and come in name order.
    EXPECT_EQ(names, (std::vector<std::string>{"assets/replays/a-9-20261216T000000.000Z.replay",
                                               "assets/replays/b-5-20261215T153012.345Z.replay",
                                               "assets/replays/d-2-20261215T153012.345Z.replay",
                                               "assets/replays/a-9-20251216T000000.000Z.replay"}));
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0].shownName, "shown/replays/a-9-20261216T000000.000Z.replay");
    EXPECT_EQ(listed[0].namePart, "a");
    EXPECT_EQ(listed[0].score, 9);

    EXPECT_TRUE(ReplayFolder::Remove(listed[2]));  // the link, not what it leads to
    EXPECT_TRUE(fs::exists("assets/replays/b-5-20261215T153012.345Z.replay"));
    EXPECT_TRUE(ReplayFolder::Remove(listed[2]));  // gone already: fine

    // These are older than the three replays left, and the newest must still come first: the bound
    // may not drop it, whatever order the folder is read in.
    for (size_t i = 0; i < ReplayFolder::ListLimit + 5; ++i)
        work.WriteFile("assets/replays/n-" + std::to_string(i) + "-20200101T000000.000Z.replay", "");
    const std::vector<ReplayFolder::Stored> many = folder.List();
    ASSERT_EQ(many.size(), ReplayFolder::ListLimit);
    EXPECT_EQ(many[0].path, "assets/replays/a-9-20261216T000000.000Z.replay");
}
