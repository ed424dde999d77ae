// The settings file: where it lives, reading it forgivingly, refusing damaged or unreadable files,
// and replacing it safely without losing what a second copy of the game wrote.
#include "engine/files/Settings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the action and returns the lines it wrote on standard error.
template <typename Action>
std::vector<std::string> ErrorLines(Action action) {
    // GoogleTest allows one capture of standard error at a time, so an action must not call
    // ErrorLines itself. What the action prints there is returned and not shown, so a test that
    // drops the result also hides the messages.
    testing::internal::CaptureStderr();
    action();
    return support::LinesOf(testing::internal::GetCapturedStderr());
}

}  // namespace

TEST(Settings, TheFileLivesUnderXdgConfigHomeOrElseUnderHomeDotConfig) {
    struct Case {
        const char* configHome;  // null: unset
        const char* home;
        std::string expected;    // "" : the password database's home folder decides
    };
    // XDG_CONFIG_HOME counts only when it is an absolute path; empty or relative, it is passed
    // over as if unset, and HOME is tried next. A relative HOME is passed over as well, so
    // "relative/cfg" with "/h" ends at /h/.config.
    const Case cases[] = {
        {"/x/cfg", "/h", "/x/cfg/trundlebeak/settings"},
        {"/x/cfg", nullptr, "/x/cfg/trundlebeak/settings"},
        {nullptr, "/h", "/h/.config/trundlebeak/settings"},
        {"", "/h", "/h/.config/trundlebeak/settings"},
        {"relative/cfg", "/h", "/h/.config/trundlebeak/settings"},
        {nullptr, "relative", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_CONFIG_HOME=") + (c.configHome ? c.configHome : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        ScopedEnvironment environment;
        environment.Set("XDG_CONFIG_HOME", c.configHome);
        environment.Set("HOME", c.home);
        const std::string path = Settings::DefaultPath("trundlebeak");
        if (!c.expected.empty()) {
            EXPECT_EQ(path, c.expected);
        } else {
            // Never relative, never the working folder.
            const std::string tail = "/.config/trundlebeak/settings";
            // An empty path is accepted here, since the user may have no usable home folder in the
            // password database either.
            if (!path.empty()) {
                EXPECT_EQ(path[0], '/') << path;
                // This must stop the test before the next line: with a path shorter than the tail
                // the unsigned subtraction would wrap round and substr would throw.
                ASSERT_GT(path.size(), tail.size());
                EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
            }
        }
    }
}

TEST(Settings, SaveCreatesPrivateFoldersAndANewReaderFindsTheValue) {
    WorkFolder folder;
    const std::string path = folder.Path() + "/cfg/deeper/trundlebeak/settings";
    Settings settings(path);
    // A missing file is an ordinary first run: it has a state of its own, and Get answers with the
    // caller's fallback.
    EXPECT_EQ(settings.Load(), Settings::FileState::Missing);
    EXPECT_EQ(settings.Get("sound", "on"), "on");
    ASSERT_TRUE(settings.Set("sound", "off"));
    std::vector<std::string> errors = ErrorLines([&] { EXPECT_TRUE(settings.Save()); });
    EXPECT_TRUE(errors.empty());

    // Save has to make all three levels, each for the owner alone. A plain mkdir with mode 0777
    // under umask 022 would give 0755 instead.
    for (const char* made : {"/cfg", "/cfg/deeper", "/cfg/deeper/trundlebeak"}) {
        struct stat info {};
        ASSERT_EQ(::stat((folder.Path() + made).c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    // Nothing but the file itself is left in its folder: no temporary file.
    EXPECT_EQ(support::NamesIn(folder.Path() + "/cfg/deeper/trundlebeak"), std::vector<std::string>{"settings"});

    // A second object has only the file to go by, so the value cannot come from the first one's
    // memory.
    Settings again(path);
    EXPECT_EQ(again.Load(), Settings::FileState::Read);
    EXPECT_EQ(again.Get("sound", "on"), "off");
}

TEST(Settings, ReadingForgivesSpacesCommentsAndWindowsLineEnds) {
    WorkFolder folder;
    // The third line gives key "sound" and value "off" once the spaces around both and the
    // carriage return are dropped, and the tab before "scale" goes the same way.
    folder.WriteFile("settings", "# mine\r\n\r\n  sound = off \r\n\tscale=2\nempty=\n");
    Settings settings(folder.Path() + "/settings");
    EXPECT_EQ(settings.Load(), Settings::FileState::Read);
    EXPECT_EQ(settings.Get("sound", "on"), "off");
    EXPECT_EQ(settings.Get("scale", "1"), "2");
    // A key present with nothing after the = has the empty string as its value; the fallback is
    // for absent keys only.
    EXPECT_EQ(settings.Get("empty", "x"), "");
    EXPECT_EQ(settings.Get("absent", "x"), "x");
}

TEST(Settings, SavingKeepsOtherKeysAndWhatASecondCopyWroteSinceLoad) {
    WorkFolder folder;
    const std::string path = folder.Path() + "/trundlebeak/settings";
    folder.WriteFile("trundlebeak/settings", "scale=2\nsound=on\n");
    Settings first(path);
    Settings second(path);
    // Both copies load before either saves, so the first one does not know of the fullscreen line
    // that the second is about to add.
    first.Load();
    second.Load();

    ASSERT_TRUE(second.Set("fullscreen", "yes"));
    ASSERT_TRUE(second.Save());
    ASSERT_TRUE(first.Set("sound", "off"));
    // This save has to take in the file as it is now and change only "sound". Writing out what was
    // read by Load would lose fullscreen=yes.
    ASSERT_TRUE(first.Save());

    Settings reader(path);
    ASSERT_EQ(reader.Load(), Settings::FileState::Read);
    EXPECT_EQ(reader.Get("scale", ""), "2");
    EXPECT_EQ(reader.Get("fullscreen", ""), "yes");
    EXPECT_EQ(reader.Get("sound", ""), "off");
    EXPECT_EQ(first.Get("fullscreen", ""), "yes") << "the saver now knows what the file holds";
}

TEST(Settings, ADamagedLineIsPassedOverSaysSoOnceAndKeepsTheOtherLinesForThisRunAndTheNext) {
    struct Case {
        const char* what;
        std::string content;
        const char* scale;  // what Load gives for "scale" ("1" is the fallback)
        bool keptBySave;    // the damaged content is still in the file after a save
    };
    // The control character row is built from two literals because "\x01f" would be read as one
    // hex escape. The NUL row passes its length, 8 bytes for the scale line plus NUL and line
    // feed, as the string would otherwise end at the NUL. The binary row has no scale line, so it
    // expects the fallback.
    const Case cases[] = {
        {"a line without =", "scale=2\nsound off\n", "2", true},
        {"no key", "=off\nscale=2\n", "2", true},
        {"a key with a space", "so und=off\nscale=2\n", "2", true},
        {"a control character", std::string("sound=of\x01") + "f\nscale=2\n", "2", true},
        {"a NUL byte", std::string("scale=2\n\0\n", 10), "2", true},
        {"binary bytes", "\x89PNG\r\n\x1a\n\xff\xfe", "1", true},
        {"a good line after a bad one", "scale 3\nscale=2\n", "2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        folder.WriteFile("settings", c.content);
        Settings settings(folder.Path() + "/settings");
        // Starts as a state the test does not expect, so that Damaged can only have come from
        // Load.
        Settings::FileState state = Settings::FileState::Read;
        const auto errors = ErrorLines([&] { state = settings.Load(); });
        EXPECT_EQ(state, Settings::FileState::Damaged);
        // One message for the whole file, not one for each bad line: the binary row has three of
        // them.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
        EXPECT_EQ(settings.Get("scale", "1"), c.scale);

        ASSERT_TRUE(settings.Set("sound", "off"));
        EXPECT_TRUE(settings.Save());
        const std::string saved = folder.ReadFile("settings");
        // The old content is looked for as one unbroken piece, so the new sound line may come
        // after it but not inside it. This holds even for the row whose damaged line begins with
        // "sound=".
        EXPECT_EQ(saved.find(c.content) != std::string::npos, c.keptBySave) << saved;
        Settings reader(folder.Path() + "/settings");
        // The damaged line is still in the file, so this Load complains again; the message is
        // captured only to keep it out of the test's output.
        ErrorLines([&] { reader.Load(); });
        EXPECT_EQ(reader.Get("sound", ""), "off");
        EXPECT_EQ(reader.Get("scale", "1"), c.scale) << "a good line is never lost to a bad one";
    }
}

// A file larger than the game reads (a volume, a key and 2,000 comment lines past 64 KiB) cannot
// be read whole: the game runs on the defaults, says so in one line, and a save leaves every byte
// of it as it was, without a second word.
TEST(Settings, AFileTooLargeToReadWholeIsToldOnceAndNeverWrittenOver) {
    WorkFolder folder;
    std::string content = "music-volume=3\nkey.left=a\n";
    // Lines are added until the size first exceeds MaxFileSize, so the file ends up less than one
    // comment line over the limit.
    for (int i = 0; content.size() <= Settings::MaxFileSize; ++i)
        content += "# a comment line of the player's own, number " + std::to_string(i) + ", kept as written\n";
    folder.WriteFile("settings", content);
    Settings settings(folder.Path() + "/settings");
    Settings::FileState state = Settings::FileState::Read;
    std::vector<std::string> errors = ErrorLines([&] { state = settings.Load(); });
    EXPECT_EQ(state, Settings::FileState::Damaged);
    // The very first line says 3, yet the fallback is returned: no part of a file that is too
    // large is used, not even the part within the limit.
    EXPECT_EQ(settings.Get("music-volume", "10"), "10");
    ASSERT_TRUE(settings.Set("sound", "off"));
    // Starts as true so that the check below fails unless Save itself returned false.
    bool saved = true;
    const std::vector<std::string> more = ErrorLines([&] { saved = settings.Save(); });
    // The messages of Load and Save are counted together, so the single line allowed below covers
    // both, and a Save that repeated the complaint would make it two.
    errors.insert(errors.end(), more.begin(), more.end());
    EXPECT_FALSE(saved);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("larger than 65536 bytes"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("left as it is"), std::string::npos) << errors[0];
    EXPECT_EQ(folder.ReadFile("settings"), content);
    EXPECT_EQ(settings.Get("sound", "on"), "off") << "the choice still holds for this run";
}

// A save changes only the lines of the keys this run set: comments, blank lines, damaged lines,
// other programs' keys and the order all stay; a key the file lacks is added at its end.
TEST(Settings, ASaveKeepsEveryLineItDoesNotChangeInItsOrder) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;  // once sound=off and volume=7 are saved
    };
    // In the first row "sound off" is no sound line and stays, while "  sound = on  " is rewritten
    // in place without its spaces. A last line with no line feed gets one before anything is
    // added, so "# end" and "sound=off" do not run together. In the CR-LF row both the changed
    // line and the added one end in CR-LF like the rest.
    const Case cases[] = {
        {"comments, damaged and unknown lines around the key",
         "# mine\n\nscale=2\nsound off\nfuture.key = whatever\n  sound = on  \n!!\nfullscreen=no\n",
         "# mine\n\nscale=2\nsound off\nfuture.key = whatever\nsound=off\n!!\nfullscreen=no\nvolume=7\n"},
        {"the key twice: both lines take the value",
         "sound=on\nscale=2\nsound=on\n", "sound=off\nscale=2\nsound=off\nvolume=7\n"},
        {"no line feed after the last line", "scale=2\n# end", "scale=2\n# end\nsound=off\nvolume=7\n"},
        {"CR-LF lines", "scale=2\r\nsound=on\r\nbad line\r\n",
         "scale=2\r\nsound=off\r\nbad line\r\nvolume=7\n"},
        {"no file yet: the heading first", "", "# A heading\nsound=off\nvolume=7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        // An empty text stands for no file at all, which is the one row where the heading is
        // expected.
        if (!c.before.empty())
            folder.WriteFile("settings", c.before);
        // The heading is passed in every row but appears only in the file made from nothing; an
        // existing file does not gain one.
        Settings settings(folder.Path() + "/settings", "A heading");
        ErrorLines([&] { settings.Load(); });
        ASSERT_TRUE(settings.Set("sound", "off"));
        ASSERT_TRUE(settings.Set("volume", "7"));
        ASSERT_TRUE(settings.Save());
        EXPECT_EQ(folder.ReadFile("settings"), c.after);
    }
}

// The temporary file of a save that was killed part way is removed by the next save; one that a
// live save holds (its lock) is left alone.
TEST(Settings, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
    WorkFolder folder;
    folder.WriteFile("settings", "scale=2\n");
    folder.WriteFile("settings.tmp-Killed", "scale=");
    folder.WriteFile("settings.tmp-Living", "scale=");
    // Both leftovers get the same old time and both names end in six letters, so the lock is the
    // only difference between them.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "settings.tmp-Killed", old, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, "settings.tmp-Living", old, 0), 0);
    const int living = open("settings.tmp-Living", O_RDONLY);
    ASSERT_GE(living, 0);
    // A flock lock belongs to the open file, not to the process, so it also holds against a second
    // open of the same file in this process. That is why no child process is needed to play the
    // live save.
    ASSERT_EQ(flock(living, LOCK_EX), 0);
    Settings settings(folder.Path() + "/settings");
    settings.Load();
    ASSERT_TRUE(settings.Set("sound", "off"));
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(folder.Exists("settings.tmp-Killed"));
    EXPECT_TRUE(folder.Exists("settings.tmp-Living"));
    // Closing the descriptor gives up the lock, so it has to stay open until after Save and the
    // checks.
    close(living);
}

TEST(Settings, AnUnreadableFileMeansTheDefaultsAndIsNeverReplaced) {
    struct Case {
        const char* what;
        bool pipe;  // a named pipe (reading it must not wait for a writer), else a folder
    };
    for (const Case c : {Case{"a folder at the path", false}, Case{"a named pipe at the path", true}}) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        const std::string path = folder.Path() + "/settings";
        // Opening a pipe to read normally waits for a writer, and there is none here, so a
        // careless Load would hang the test instead of failing it.
        if (c.pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            fs::create_directory(path);
        Settings settings(path);
        Settings::FileState state = Settings::FileState::Read;
        auto errors = ErrorLines([&] { state = settings.Load(); });
        EXPECT_EQ(state, Settings::FileState::Unreadable);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("cannot be read"), std::string::npos) << errors[0];
        EXPECT_EQ(settings.Get("sound", "on"), "on");

        ASSERT_TRUE(settings.Set("sound", "off"));
        // Two failing saves share one capture, so the count below shows that the second one is
        // silent.
        errors = ErrorLines([&] {
            EXPECT_FALSE(settings.Save());
            EXPECT_FALSE(settings.Save());
        });
        EXPECT_EQ(errors.size(), 1u) << "a failing save says so once";
        EXPECT_EQ(c.pipe ? fs::is_fifo(path) : fs::is_directory(path), true) << "left as it was";
        // A third name would be a temporary file left by one of the failed saves.
        EXPECT_EQ(support::NamesIn(folder.Path()).size(), 2u) << "only assets/ and the settings path";
    }
}

TEST(Settings, AFolderThatCannotBeMadeFailsTheSaveWithOneLine) {
    WorkFolder folder;
    folder.WriteFile("blocker", "a file where the folder should be\n");
    Settings settings(folder.Path() + "/blocker/trundlebeak/settings");
    // A path that runs through a regular file counts as Missing, like any absent file, so the
    // trouble is first reported by Save.
    EXPECT_EQ(settings.Load(), Settings::FileState::Missing);
    ASSERT_TRUE(settings.Set("sound", "off"));
    const auto errors = ErrorLines([&] { EXPECT_FALSE(settings.Save()); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Settings not saved"), std::string::npos) << errors[0];
    EXPECT_EQ(folder.ReadFile("blocker"), "a file where the folder should be\n");
    EXPECT_EQ(settings.Get("sound", "on"), "off") << "the choice still holds for this run";
}

TEST(Settings, KeysAndValuesTheFileCouldNotHoldAreRefused) {
    // Nothing is loaded or saved here, so the object needs no path; Set and Get work on the values
    // in memory.
    Settings settings("");
    EXPECT_TRUE(settings.Set("sound", "off"));
    // Each pair would be lost or read back differently. "key=" with "x" would be written as
    // key==x, whose first = ends the key too early; a line break would cut the value in two; the
    // space before "padded" would be dropped on reading. The last two are one character over their
    // limits.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"", "x"}, {"with space", "x"}, {"key=", "x"}, {"sound", "line\nbreak"},
             {"sound", " padded"}, {std::string(Settings::MaxKeyLength + 1, 'k'), "x"},
             {"sound", std::string(Settings::MaxValueLength + 1, 'v')}}) {
        EXPECT_FALSE(settings.Set(key, value)) << key << "=" << value;
    }
    // A refused Set leaves the earlier value alone, though three of the refused pairs were for
    // this very key.
    EXPECT_EQ(settings.Get("sound", ""), "off");
}

TEST(Settings, ASymbolicLinkIsFollowedAndStaysALink) {
    WorkFolder folder;
    folder.WriteFile("kept/elsewhere", "scale=3\n");
    fs::create_directories(folder.Path() + "/trundlebeak");
    fs::create_symlink(folder.Path() + "/kept/elsewhere", folder.Path() + "/trundlebeak/settings");
    Settings settings(folder.Path() + "/trundlebeak/settings");
    EXPECT_EQ(settings.Load(), Settings::FileState::Read);
    ASSERT_TRUE(settings.Set("sound", "off"));
    ASSERT_TRUE(settings.Save());
    // Renaming a new file over the link's own name would turn it into a regular file and leave
    // kept/elsewhere as it was, so the save has to work on the target.
    EXPECT_TRUE(fs::is_symlink(folder.Path() + "/trundlebeak/settings"));
    const std::string kept = folder.ReadFile("kept/elsewhere");
    EXPECT_NE(kept.find("scale=3\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("sound=off\n"), std::string::npos) << kept;
}

// Each key=value line read keeps its number in the file, damaged lines, blanks and comments
// counted but not listed; a key's line is its last, and none once the key is Set.
TEST(Settings, EveryLineReadKeepsItsNumberAndAKeyItsLastLine) {
    WorkFolder folder;
    folder.WriteFile("settings", "# mine\n\nkey.left=q\nnot a line\nKey.Left = up\nkey.left=enter\n");
    Settings settings(folder.Path() + "/settings");
    ErrorLines([&] { settings.Load(); });
    const std::vector<Settings::Entry>& lines = settings.Lines();
    // Must stop the test on any other count, since the loop below reads the three arrays at every
    // index of lines.
    ASSERT_EQ(lines.size(), 3u);
    const int numbers[] = {3, 5, 6};
    const char* keys[] = {"key.left", "Key.Left", "key.left"};
    const char* values[] = {"q", "up", "enter"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, numbers[i]) << i;
        EXPECT_EQ(lines[i].key, keys[i]) << i;
        EXPECT_EQ(lines[i].value, values[i]) << i;
    }
    EXPECT_EQ(settings.LineOf("key.left"), 6);
    // Keys are told apart by case: Key.Left has a line of its own and is no earlier line of
    // key.left.
    EXPECT_EQ(settings.LineOf("Key.Left"), 5);
    EXPECT_EQ(settings.LineOf("sound"), 0) << "no line gives it";
    const std::vector<Settings::Entry> earlier = settings.EarlierLines("key.left");
    ASSERT_EQ(earlier.size(), 1u) << "the lines whose values are not taken";
    EXPECT_EQ(earlier[0].number, 3);
    EXPECT_TRUE(settings.EarlierLines("Key.Left").empty());
    // Nothing is saved here: Set alone makes the key forget its lines, as its value no longer
    // comes from the file.
    ASSERT_TRUE(settings.Set("key.left", "f5"));
    EXPECT_EQ(settings.LineOf("key.left"), 0) << "chosen since";
    EXPECT_TRUE(settings.EarlierLines("key.left").empty()) << "chosen since: its lines are to be replaced";
    EXPECT_EQ(settings.Lines().size(), 3u) << "the lines as read stay";
}
