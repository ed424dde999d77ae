// The data folder: the order of the search, the score file's place, file names and private folders.
#include "engine/files/DataFolder.h"
#include "game/GameFiles.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using Variables = std::map<std::string, std::string>;

// The cases are written with the game's own names, the names its players' files have.
const DataFolder::Names Game = GameFiles::Names();

// Surroundings made of the given variables, program folder, built-in source folder and account home.
DataFolder::Surroundings Around(const Variables& variables, const std::string& programFolder,
                                const std::string& sourceAssets, const std::string& accountHome = "") {
    DataFolder::Surroundings surroundings;
    // The lambda holds its own copy of the map, so it stays usable after this function returns and
    // the caller's temporary map is gone. An unknown name gives an empty string, which makes an
    // unset variable and one set to "" look the same to the search; the cases with an empty HOME
    // or XDG_DATA_HOME rest on that.
    surroundings.environment = [variables](const char* name) {
        const auto found = variables.find(name);
        return found != variables.end() ? found->second : std::string();
    };
    surroundings.programFolder = programFolder;
    surroundings.sourceAssets = sourceAssets;
    surroundings.accountHome = accountHome;
    return surroundings;
}

}  // namespace

// A scratch tree with every place the search looks at, below the test's work folder:
//   prefix/bin, prefix/share/trundlebeak    an installed game
//   both/bin, both/share/trundlebeak, both/assets
//   tree/build, tree/assets                 a build folder in a source tree
//   elsewhere/bin                           a program with nothing beside it
//   given/, variable/, plain.txt            folders for option and variable, and a file
class DataFolderSearch : public testing::Test {
protected:
    // Runs before each test of the fixture, on a work folder of its own. The names missing, gone
    // and home are left out on purpose: cases below need paths with nothing behind them, so adding
    // such a folder here would change what those cases test.
    void SetUp() override {
        for (const char* folder : {"prefix/bin", "prefix/share/trundlebeak", "both/bin", "both/share/trundlebeak",
                                   "both/assets", "tree/build", "tree/assets", "elsewhere/bin", "given",
                                   "variable"})
            fs::create_directories(root / folder);
        work.WriteFile("plain.txt", "not a folder");
    }
    // Joins with the path operator, which keeps a trailing slash: At("tree/assets/") still ends in
    // one, and a case below uses this to show that the folder found comes out without it. An
    // absolute argument would replace the root instead of going below it.
    std::string At(const std::string& relative) const { return (root / relative).string(); }

    // Must stay declared before root: members are initialised in the order of their declaration,
    // and root is read from this one.
    WorkFolder work;
    const fs::path root = work.Path();
};

TEST(DataFolderDefault, IsAssetsBelowTheWorkingFolderForEveryFile) {
    // Built directly instead of through Find, so no surroundings are given and the expected paths
    // are relative ones that depend on the process's working folder.
    const DataFolder folder(Game);
    EXPECT_EQ(folder.GetOrigin(), DataFolder::Origin::WorkingFolder);
    EXPECT_EQ(folder.Picture("bee.png"), "assets/bee.png");
    EXPECT_EQ(folder.Font().path, "assets/smileymonster.ttf");
    EXPECT_EQ(folder.Font().shownName, "assets/smileymonster.ttf");
    EXPECT_EQ(folder.Sound("jump.ogg").path, "assets/sounds/jump.ogg");
    EXPECT_EQ(folder.Scores().path, "assets/high_scores.txt");
    EXPECT_EQ(folder.Scores().shownName, "assets/high_scores.txt");
    // An empty private folder means that there is no folder to be made for the player before
    // saving, unlike the installed game's score file further down.
    EXPECT_EQ(folder.Scores().privateFolder, "");

    // Without names: pictures and sounds below assets/, and no font, score file or replays.
    const DataFolder unnamed;
    EXPECT_EQ(unnamed.Picture("bee.png"), "assets/bee.png");
    EXPECT_EQ(unnamed.Sound("jump.ogg").path, "assets/sounds/jump.ogg");
    EXPECT_EQ(unnamed.Font().path, "");
    EXPECT_EQ(unnamed.Scores().path, "");
    EXPECT_EQ(unnamed.Replays().path, "");
}

// Every name the search and the files use is the one the game gives: another game's names find
// another game's folders and files, and none of this game's.
TEST_F(DataFolderSearch, FindsWhatTheGivenNamesCallForAndNothingElse) {
    // Each name differs from the one in this game's expected paths, so an answer put together from
    // a wrong or built-in name shows up as a wrong path.
    DataFolder::Names other;
    other.program = "otherland";
    other.environmentVariable = "OTHERLAND_DATA";
    other.sourceMarker = "otherland-tree";
    other.font = "other.ttf";
    other.scoreFile = "best.txt";
    other.replays = "kept";
    // The fixture has already made share/trundlebeak in the same prefix. With both folders there,
    // the program's name alone decides which of them is found.
    fs::create_directories(root / "prefix/share/otherland");
    // Two markers lie side by side with different targets: the other game's leads to tree/assets,
    // this game's to given. Reading the wrong one would therefore give a path that exists but is
    // not the expected one.
    work.WriteFile("elsewhere/bin/otherland-tree", At("tree/assets") + "\n");
    work.WriteFile("elsewhere/bin/" + std::string(GameFiles::SourceMarker), At("given") + "\n");
    std::string message;

    // Installed: share/otherland, the scores in the player's otherland/ folder.
    auto found = DataFolder::Find(other, "", "", Around({{"XDG_DATA_HOME", "/data/p"}}, At("prefix/bin"), ""), message);
    // An ASSERT and not an EXPECT, because it leaves the test on failure; the lines below
    // dereference the optional, which must hold a value.
    ASSERT_TRUE(found.has_value()) << message;
    EXPECT_EQ(found->GetOrigin(), DataFolder::Origin::Installed);
    EXPECT_EQ(found->Font().path, At("prefix/share/otherland/other.ttf"));
    EXPECT_EQ(found->Scores().path, "/data/p/otherland/best.txt");
    EXPECT_EQ(found->Replays().path, "/data/p/otherland/kept");

    // Its variable, and not this game's.
    found = DataFolder::Find(other, "", "",
                             Around({{"OTHERLAND_DATA", At("variable")}, {"TRUNDLEBEAK_DATA_DIR", At("given")}},
                                    At("elsewhere/bin"), ""),
                             message);
    ASSERT_TRUE(found.has_value()) << message;
    EXPECT_EQ(found->GetOrigin(), DataFolder::Origin::Environment);
    EXPECT_EQ(found->Scores().path, At("variable/best.txt"));
    EXPECT_EQ(found->Replays().path, At("variable/kept"));
    // No option, variable or folder beside the program applies here, and the replays still get a
    // place, since it follows from the score file alone. As mine.txt is not this game's usual
    // best.txt, the folder is the whole file name, a dot and the replays' name: mine.txt.kept.
    found = DataFolder::Find(other, "", At("given/mine.txt"), Around({}, At("elsewhere/bin"), ""), message);
    ASSERT_TRUE(found.has_value()) << message;
    EXPECT_EQ(found->Replays().path, At("given/mine.txt.kept"));

    // Its own marker beside the program.
    EXPECT_EQ(DataFolder::SourceAssetsNamedIn(At("elsewhere/bin"), other.sourceMarker), At("tree/assets"));
    // Without a marker name there is nothing to look for, even though two markers lie in that
    // folder.
    EXPECT_EQ(DataFolder::SourceAssetsNamedIn(At("elsewhere/bin"), ""), "");

    // Below the working folder.
    const DataFolder working(other);
    EXPECT_EQ(working.Font().path, "assets/other.ttf");
    EXPECT_EQ(working.Scores().path, "assets/best.txt");
    EXPECT_EQ(working.Replays().path, "assets/kept");
}

TEST_F(DataFolderSearch, TakesTheFirstPlaceThatAppliesAndNamesItsFiles) {
    using Origin = DataFolder::Origin;
    // One row is a full set of inputs for Find with everything expected of the result. The shown
    // names have columns of their own because a source tree's files are shown in the short form
    // assets/..., while their paths are full.
    struct Case {
        const char* what;
        std::string dataDir;        // --data-dir, "" when not given
        std::string scores;         // --scores, "" when not given
        Variables variables;
        std::string programFolder;
        std::string sourceAssets;
        Origin origin;
        std::string folder;
        std::string fontShown;      // the font's name in messages
        std::string scoresPath;
        std::string scoresShown;
        bool warns;                 // a message comes with the folder found
    };
    const std::string installed = At("prefix/share/trundlebeak");
    const std::string home = "/home/player";
    const std::string playerScores = home + "/.local/share/trundlebeak/high_scores.txt";
    // This home is not created by the test: the cases compare the score file's path as text and
    // save nothing there.
    const Variables onlyHome{{"HOME", home}};
    const Variables withVariable{{"HOME", home}, {"TRUNDLEBEAK_DATA_DIR", At("variable")}};
    // The rows go down the order of the search: the option, the variable, share/ beside the
    // program's folder, assets/ beside it, then the source tree as built. Most rows also offer a
    // later place, so a changed order gives another folder. For example, both/bin has
    // both/share/trundlebeak and both/assets next to it, and the first must win. The relative
    // option given/ is expected as the full path of given below the root, which holds only while
    // the work folder is the process's working folder.
    const Case cases[] = {
        {"the option before everything", At("given"), "", withVariable, At("prefix/bin"), At("tree/assets"),
         Origin::Option, At("given"), At("given/smileymonster.ttf"), At("given/high_scores.txt"),
         At("given/high_scores.txt"), false},
        {"a relative option, from the working folder", "given/", "", onlyHome, At("prefix/bin"), At("tree/assets"),
         Origin::Option, At("given"), At("given/smileymonster.ttf"), At("given/high_scores.txt"),
         At("given/high_scores.txt"), false},
        {"an option that exists, whatever the variable names",
         At("given"), "", {{"TRUNDLEBEAK_DATA_DIR", At("missing")}}, "", "", Origin::Option, At("given"),
         At("given/smileymonster.ttf"), At("given/high_scores.txt"), At("given/high_scores.txt"), false},
        {"the variable before the installed folder", "", "", withVariable, At("prefix/bin"), At("tree/assets"),
         Origin::Environment, At("variable"), At("variable/smileymonster.ttf"), At("variable/high_scores.txt"),
         At("variable/high_scores.txt"), false},
        {"an empty variable counts as unset", "", "", {{"HOME", home}, {"TRUNDLEBEAK_DATA_DIR", ""}},
         At("prefix/bin"), At("tree/assets"), Origin::Installed, installed, installed + "/smileymonster.ttf",
         playerScores, playerScores, false},
        {"the installed folder before assets/ beside the program", "", "", onlyHome, At("both/bin"),
         At("tree/assets"), Origin::Installed, At("both/share/trundlebeak"),
         At("both/share/trundlebeak/smileymonster.ttf"), playerScores, playerScores, false},
        {"assets/ beside a program in a build folder", "", "", onlyHome, At("tree/build"), At("elsewhere"),
         Origin::SourceTree, At("tree/assets"), "assets/smileymonster.ttf", At("tree/assets/high_scores.txt"),
         "assets/high_scores.txt", false},
        {"the source tree as built, for a program with nothing beside it", "", "", onlyHome, At("elsewhere/bin"),
         At("tree/assets/"), Origin::SourceTree, At("tree/assets"), "assets/smileymonster.ttf",
         At("tree/assets/high_scores.txt"), "assets/high_scores.txt", false},
        {"the source tree as built, for a program whose folder is unknown", "", "", onlyHome, "",
         At("tree/assets"), Origin::SourceTree, At("tree/assets"), "assets/smileymonster.ttf",
         At("tree/assets/high_scores.txt"), "assets/high_scores.txt", false},
        {"nothing there: the source tree as built, with a warning", "", "", onlyHome, At("elsewhere/bin"),
         At("gone/assets"), Origin::SourceTree, At("gone/assets"), "assets/smileymonster.ttf",
         At("gone/assets/high_scores.txt"), "assets/high_scores.txt", true},
        {"--scores over an installed game's own file", "", "my scores.txt", onlyHome, At("prefix/bin"), "",
         Origin::Installed, installed, installed + "/smileymonster.ttf", "my scores.txt", "my scores.txt", false},
        {"--scores over a data folder's file", At("given"), At("kept.txt"), onlyHome, "", "", Origin::Option,
         At("given"), At("given/smileymonster.ttf"), At("kept.txt"), At("kept.txt"), false},
        {"--scores over the source tree's file", "", At("kept.txt"), onlyHome, At("tree/build"), "",
         Origin::SourceTree, At("tree/assets"), "assets/smileymonster.ttf", At("kept.txt"), At("kept.txt"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts out filled so that the check on an empty message below also proves that Find
        // clears old text when it has nothing to warn of.
        std::string message = "left over";
        const auto found =
            DataFolder::Find(Game, c.dataDir, c.scores, Around(c.variables, c.programFolder, c.sourceAssets), message);
        ASSERT_TRUE(found.has_value()) << message;
        EXPECT_EQ(found->GetOrigin(), c.origin);
        EXPECT_EQ(found->Folder(), c.folder);
        EXPECT_EQ(found->Picture("bee.png"), c.folder + "/bee.png");
        EXPECT_EQ(found->Sound("jump.ogg").path, c.folder + "/sounds/jump.ogg");
        EXPECT_EQ(found->Font().path, c.folder + "/smileymonster.ttf");
        EXPECT_EQ(found->Font().shownName, c.fontShown);
        EXPECT_EQ(found->Scores().path, c.scoresPath);
        EXPECT_EQ(found->Scores().shownName, c.scoresShown);
        // Checks both directions: a row that warns must leave a message, and a row that does not
        // must leave none.
        EXPECT_EQ(message.empty(), !c.warns) << message;
        if (c.warns) {
            // The rest of the wording is left open here; the message only has to name the folder,
            // in single quotes.
            EXPECT_NE(message.find("'" + c.folder + "'"), std::string::npos) << message;
        }
    }
}

TEST_F(DataFolderSearch, AGivenFolderThatIsNotThereIsRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::string dataDir;
        Variables variables;
        std::string message;
    };
    // Each message gives the full path, then where it came from: the option or the variable by
    // name. The relative "missing" in the variable is reported as a path below the root, so the
    // player can see which folder was really looked for.
    const Case cases[] = {
        {"option, missing", At("missing"), {}, "the data folder '" + At("missing") + "' (--data-dir) does not exist"},
        {"option, a file", At("plain.txt"), {}, "the data folder '" + At("plain.txt") + "' (--data-dir) is not a folder"},
        {"variable, missing", "", {{"TRUNDLEBEAK_DATA_DIR", "missing"}},
         "the data folder '" + At("missing") + "' (TRUNDLEBEAK_DATA_DIR) does not exist"},
        {"variable, a file", "", {{"TRUNDLEBEAK_DATA_DIR", At("plain.txt")}},
         "the data folder '" + At("plain.txt") + "' (TRUNDLEBEAK_DATA_DIR) is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        // A usable installed folder and source tree are there: a given folder is never passed over.
        const auto found =
            DataFolder::Find(Game, c.dataDir, "", Around(c.variables, At("prefix/bin"), At("tree/assets")), message);
        // A refusal is an empty optional with the reason in the message. That differs from finding
        // no data folder at all, which still gives a value, with an empty folder, in the last test
        // of the marker.
        EXPECT_FALSE(found.has_value());
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(DataFolderSearch, AnInstalledGameKeepsScoresInThePlayersOwnDataFolder) {
    struct Case {
        const char* what;
        Variables variables;
        std::string accountHome;
        std::string scores;         // the score file; "" for none
        std::string privateFolder;  // made on the first save
    };
    // The base folder is XDG_DATA_HOME if it is an absolute path, else .local/share below HOME if
    // that is absolute, else the same below the account's home. With XDG_DATA_HOME as "data" and
    // HOME as "/home/p", the first is passed over and the scores go to
    // /home/p/.local/share/trundlebeak. Most rows give /home/a as the account's home, different
    // from HOME, so that the two cannot be mixed up unnoticed.
    const Case cases[] = {
        {"XDG_DATA_HOME", {{"XDG_DATA_HOME", "/data/p"}, {"HOME", "/home/p"}}, "/home/a",
         "/data/p/trundlebeak/high_scores.txt", "/data/p/trundlebeak"},
        {"XDG_DATA_HOME with a trailing slash", {{"XDG_DATA_HOME", "/data/p/"}}, "",
         "/data/p/trundlebeak/high_scores.txt", "/data/p/trundlebeak"},
        {"XDG_DATA_HOME unset", {{"HOME", "/home/p"}}, "/home/a",
         "/home/p/.local/share/trundlebeak/high_scores.txt", "/home/p/.local/share/trundlebeak"},
        {"XDG_DATA_HOME empty", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/a",
         "/home/p/.local/share/trundlebeak/high_scores.txt", "/home/p/.local/share/trundlebeak"},
        {"XDG_DATA_HOME not absolute", {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}}, "/home/a",
         "/home/p/.local/share/trundlebeak/high_scores.txt", "/home/p/.local/share/trundlebeak"},
        {"HOME unset: the account's home", {}, "/home/a",
         "/home/a/.local/share/trundlebeak/high_scores.txt", "/home/a/.local/share/trundlebeak"},
        {"HOME not absolute: the account's home", {{"HOME", "p"}}, "/home/a",
         "/home/a/.local/share/trundlebeak/high_scores.txt", "/home/a/.local/share/trundlebeak"},
        {"no home anywhere: no score file", {{"HOME", ""}}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        const auto found = DataFolder::Find(Game, "", "", Around(c.variables, At("prefix/bin"), "", c.accountHome), message);
        ASSERT_TRUE(found.has_value()) << message;
        // The score rules below hold for an installed game, so a row found in any other way would
        // make the remaining checks meaningless and ends the test.
        ASSERT_EQ(found->GetOrigin(), DataFolder::Origin::Installed);
        EXPECT_EQ(found->Scores().path, c.scores);
        // The private folder is the one that directly holds the score file, and it is empty
        // together with the path.
        EXPECT_EQ(found->Scores().privateFolder, c.privateFolder);
        // Messages name the real file; without one they still say where it would have been.
        EXPECT_EQ(found->Scores().shownName,
                  c.scores.empty() ? "~/.local/share/trundlebeak/high_scores.txt" : c.scores);
    }
}

TEST(DataFolderPrivateFolder, MakesEachMissingFolderWithModeSevenHundredAndLeavesOthersAlone) {
    WorkFolder work;
    const std::string root = work.Path();
    fs::create_directory(root + "/open");
    // Sets the mode outright, since the one create_directory leaves depends on the umask the tests
    // are run with, and the check for 0755 below needs a known start.
    fs::permissions(root + "/open", fs::perms(0755));
    work.WriteFile("plain.txt", "x");
    // A umask that takes the owner's write permission: without setting the mode afterwards the
    // first new folder could not even hold the next.
    const mode_t previous = umask(0277);
    const bool made = DataFolder::MakePrivateFolder(root + "/open/new/deeper/trundlebeak");
    // The same folder again, now existing and with a trailing slash: this counts as success too,
    // so a caller can ask before each save without checking first.
    const bool madeAgain = DataFolder::MakePrivateFolder(root + "/open/new/deeper/trundlebeak/");
    // A plain file stands where a parent folder is needed, so nothing can be made below it and the
    // call has to report failure.
    const bool underAFile = DataFolder::MakePrivateFolder(root + "/plain.txt/trundlebeak");
    // Put back before the first check, with the three results kept in variables until then, so
    // that neither a failing check nor a later test runs under the odd mask.
    umask(previous);

    EXPECT_TRUE(made);
    EXPECT_TRUE(madeAgain);
    // This folder was there before the call, so its mode must still be the one set above, although
    // private folders were made inside it.
    EXPECT_EQ(support::ModeOf(root + "/open"), 0755);
    EXPECT_EQ(support::ModeOf(root + "/open/new"), 0700);
    EXPECT_EQ(support::ModeOf(root + "/open/new/deeper"), 0700);
    EXPECT_EQ(support::ModeOf(root + "/open/new/deeper/trundlebeak"), 0700);
    EXPECT_FALSE(underAFile);
    // An empty path means that no private folder is needed, as with the score file of a source
    // tree, and so it is a success and not an error.
    EXPECT_TRUE(DataFolder::MakePrivateFolder(""));
}

// Replays are kept beside the score file: in replays/ for the usual file name, in a folder named
// after any other score file, private to the player exactly where the score file's folder is.
TEST_F(DataFolderSearch, KeepsReplaysBesideTheScoreFile) {
    struct Case {
        const char* what;
        std::string dataDir;
        std::string scores;
        Variables variables;
        std::string path;
        std::string shownName;
        std::string privateFolder;
    };
    // The usual score file gives a plain replays/ beside it; any other gives its whole name with
    // .replays added, so given/mine.txt leads to given/mine.txt.replays and two score files in one
    // folder do not share their replays. A relative score file keeps the replays relative as well.
    // For an installed game the private folder is the replays folder itself, one level below that
    // of the scores.
    const Case cases[] = {
        {"source tree", "", "", {}, At("tree/assets/replays"), "assets/replays", ""},
        {"--data-dir", At("given"), "", {}, At("given/replays"), At("given/replays"), ""},
        {"--scores of the usual name", "", At("given/high_scores.txt"), {}, At("given/replays"),
         At("given/replays"), ""},
        {"--scores of another name", "", At("given/mine.txt"), {}, At("given/mine.txt.replays"),
         At("given/mine.txt.replays"), ""},
        {"--scores in the working folder", "", "mine.txt", {}, "mine.txt.replays", "mine.txt.replays", ""},
        {"installed", "", "", {{"XDG_DATA_HOME", "/data/p"}}, "/data/p/trundlebeak/replays",
         "/data/p/trundlebeak/replays", "/data/p/trundlebeak/replays"},
        {"installed without a home", "", "", {{"HOME", ""}}, "", "~/.local/share/trundlebeak/replays", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        // A row without variables runs from the build folder and so finds the source tree; a row
        // with any runs as the installed game. This is why the row without a home lists HOME as
        // "": to the search it equals an unset one, but the map is then not empty.
        const std::string program = c.variables.empty() ? At("tree/build") : At("prefix/bin");
        const auto found = DataFolder::Find(Game, c.dataDir, c.scores, Around(c.variables, program, ""), message);
        ASSERT_TRUE(found.has_value()) << message;
        const DataFolder::File replays = found->Replays();
        EXPECT_EQ(replays.path, c.path);
        EXPECT_EQ(replays.shownName, c.shownName);
        EXPECT_EQ(replays.privateFolder, c.privateFolder);
    }
    EXPECT_EQ(DataFolder(Game).Replays().path, "assets/replays");
    EXPECT_EQ(DataFolder(Game).Replays().shownName, "assets/replays");
}

// The marker beside a program in its build folder names the source tree's assets/; anything but
// one absolute path names nothing, and a program without it (an installed one) has no source tree.
TEST_F(DataFolderSearch, TheSourceTreeComesOnlyFromTheMarkerBesideTheProgram) {
    // Begins with a slash because it is appended to folder names as plain text below.
    const std::string marker = std::string("/") + GameFiles::SourceMarker;
    struct Case {
        const char* what;
        // A leading @ stands for the work folder's root, which is not known until the test runs.
        const char* content;  // nullptr: no marker
        std::string named;
    };
    const Case cases[] = {
        {"no marker", nullptr, ""},
        {"the tree's assets/", "@/tree/assets\n", At("tree/assets")},
        {"without its newline, with a carriage return", "@/tree/assets\r\n", At("tree/assets")},
        {"only the first line", "@/tree/assets\n/somewhere/else\n", At("tree/assets")},
        {"a relative folder", "tree/assets\n", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away what the row before wrote, so that a row without a marker really has none.
        // Removing a file that is not there is no error, which the first row relies on.
        fs::remove(At("elsewhere/bin") + marker);
        if (c.content != nullptr) {
            std::string content = c.content;
            // A search from the back that starts at position 0 can match only there, so this asks
            // whether the text begins with @. The row "@/tree/assets" then becomes the root
            // followed by /tree/assets, an absolute path; the empty text has no match and is
            // written as it is.
            if (content.rfind('@', 0) == 0)
                content = root.string() + content.substr(1);
            work.WriteFile("elsewhere/bin" + marker, content);
        }
        EXPECT_EQ(DataFolder::SourceAssetsNamedIn(At("elsewhere/bin"), GameFiles::SourceMarker), c.named);
    }
    // An empty program folder means an unknown one, and then there is no place to look for a
    // marker.
    EXPECT_EQ(DataFolder::SourceAssetsNamedIn("", GameFiles::SourceMarker), "");

    // Nothing beside the program and no source tree: no data folder, said plainly.
    std::string message;
    // The source folder passed in is empty and elsewhere/bin has neither share/ nor assets/ beside
    // it, so every place of the search fails.
    const auto found = DataFolder::Find(Game, "", "", Around({{"HOME", At("home")}}, At("elsewhere/bin"), ""), message);
    // Having no data folder is not a refusal: the caller gets a usable object and a message, and
    // the game can go on.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Folder(), "");
    // The name is left out along with the folder; joining the two regardless would give /bee.png,
    // a file at the top of the file system.
    EXPECT_EQ(found->Picture("bee.png"), "");
    EXPECT_EQ(message, "no data folder beside the program: the game runs without pictures and font "
                       "(--data-dir DIR names one)");
}
