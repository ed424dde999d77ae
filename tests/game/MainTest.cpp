// The real program: its options, and its data and scores found from its own place in any folder.
#include "GameTestSupport.h"
#include "game/GameCommandLine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using support::Has;
using support::ReadAll;

namespace {

constexpr int WindowWidth = 450;
constexpr int WindowHeight = 640;

// Every entry below `root` and the root itself ("."), each with its type, mode, size (files
// only) and modification time: two snapshots differ when anything was made, removed or written.
using Tree = std::map<std::string, std::string>;
Tree TreeOf(const std::string& root) {
    Tree tree;
    const auto describe = [](const fs::path& path) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0)
            return std::string("gone");
        return std::to_string(info.st_mode) + " " + (S_ISREG(info.st_mode) ? std::to_string(info.st_size) : "-") +
               " " + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    };
    std::error_code error;
    if (!fs::exists(root, error))
        return tree;
    tree["."] = describe(root);
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        tree[fs::relative(it->path(), root).string()] = describe(it->path());
    return tree;
}

// The entries of `after` that are new or differ from `before`, and those of `before` now gone.
std::set<std::string> Differences(const Tree& before, const Tree& after) {
    std::set<std::string> changed;
    for (const auto& [path, what] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != what)
            changed.insert(path);
    }
    for (const auto& entry : before)
        if (after.count(entry.first) == 0)
            changed.insert(entry.first + " (removed)");
    return changed;
}

std::string Listed(const std::set<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths)
        list += path + "\n";
    return list;
}

// The window's pixels (the 450 x 640 top-left corner of a screenshot, or a whole picture of that
// size) as 0xRRGGBB values row after row; empty when the file cannot be read.
std::vector<uint32_t> WindowPixels(const std::string& path) {
    std::vector<uint32_t> pixels;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr)
        return pixels;
    SDL_Surface* window = SDL_CreateRGBSurface(SDL_SWSURFACE, WindowWidth, WindowHeight, 32, 0x00FF0000,
                                               0x0000FF00, 0x000000FF, 0);
    if (window != nullptr && loaded->w >= WindowWidth && loaded->h >= WindowHeight) {
        SDL_SetAlpha(loaded, 0, SDL_ALPHA_OPAQUE);
        SDL_Rect area{0, 0, WindowWidth, WindowHeight};
        SDL_BlitSurface(loaded, &area, window, nullptr);
        for (int y = 0; y < WindowHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(window->pixels) +
                                                                y * window->pitch);
            for (int x = 0; x < WindowWidth; ++x)
                pixels.push_back(row[x] & 0xFFFFFFu);
        }
    }
    if (window != nullptr)
        SDL_FreeSurface(window);
    SDL_FreeSurface(loaded);
    return pixels;
}

// Whether rows `top` to the window's bottom of two windows' pixels are the same.
bool SameFromRow(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int top) {
    const size_t size = static_cast<size_t>(WindowWidth) * WindowHeight;
    if (a.size() != size || b.size() != size)
        return false;
    return std::equal(a.begin() + top * WindowWidth, a.end(), b.begin() + top * WindowWidth);
}

// The real program in a window of the Xvfb display, driven by real keys and read on screenshots.
class Session {
public:
    Session(const XvfbDisplay& x, std::string scratchFolder) : display(x), scratch(std::move(scratchFolder)) {
        fs::create_directories(scratch);
        // In the sanitizer build the program's own leaks must still fail it; the X client library
        // keeps a couple of strings to the end, which is not the program's doing.
        std::FILE* suppressions = std::fopen((scratch + "/lsan.supp").c_str(), "w");
        if (suppressions != nullptr) {
            std::fputs("leak:libX11.so\n", suppressions);
            std::fclose(suppressions);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the program in `folder` with the environment changes; true once its window is up.
    bool Launch(const std::string& program, const std::string& folder, std::vector<std::string> environment) {
        environment.push_back("LSAN_OPTIONS=suppressions=" + scratch + "/lsan.supp");
        guard.pid = display.Launch(std::vector<std::string>{program}, folder, Output(), environment);
        if (guard.pid <= 0)
            return false;
        window = display.WaitForWindow("El Trundlebeak", 30000);
        return !window.empty();
    }
    std::string Output() const { return scratch + "/output.txt"; }

    // Takes screenshots until the check passes (true) or the time is up (false); the last
    // screenshot's window pixels stay in `screen`.
    bool WaitFor(const std::function<bool(const std::vector<uint32_t>&)>& check, int timeoutMs) {
        const std::string shot = scratch + "/shot.png";
        return XvfbDisplay::Poll([&] {
            if (!display.Screenshot(shot))
                return false;
            screen = WindowPixels(shot);
            return check(screen);
        }, timeoutMs);
    }
    void Keys(const std::string& keys) { display.Keys(window, keys); }
    void Hold(const std::string& key, bool down) { display.Hold(window, key, down); }
    int WaitForExit() {
        const int status = XvfbDisplay::WaitForExit(guard.pid, 30000);
        if (status != -1)
            guard.pid = -1;
        return status;
    }

    std::vector<uint32_t> screen;

private:
    const XvfbDisplay& display;
    std::string scratch;
    ProgramGuard guard;  // ends the program if a failed check leaves it running
    std::string window;
};

// The menu picture of a data folder under test, one colour that neither the repository's
// picture nor the menu's plain background has: a menu that shows it was drawn from that folder,
// and a program that looks elsewhere (the source tree's assets/ included) never gets to play.
constexpr uint32_t MarkerColour = 0x3366CC;

// The pictures the window shows: the marker menu picture at `home`, the game's own others.
struct Pictures {
    explicit Pictures(const std::string& homePicture) : home(WindowPixels(homePicture)) {}
    std::vector<uint32_t> home;
    std::vector<uint32_t> newBest = WindowPixels(WorkFolder::RepositoryAsset("bg-newhighscore.jpg"));
    std::vector<uint32_t> table = WindowPixels(WorkFolder::RepositoryAsset("bg-highscore.jpg"));
    bool Loaded() const { return !home.empty() && !newBest.empty() && !table.empty(); }
};

// Waits for the menu, which shows the menu picture and nothing else.
bool ShowsMenu(Session& session, const Pictures& pictures) {
    return session.WaitFor([&](const std::vector<uint32_t>& s) { return SameFromRow(s, pictures.home, 0); },
                           20000);
}

// From the menu (its window pixels kept in `menu`), plays one game to its end by real keys and
// saves its score under `name` (a few lower-case letters), then quits from the table. Returns
// what went wrong, or "".
std::string PlayAndSave(Session& session, const Pictures& pictures, const std::string& name,
                        std::vector<uint32_t>& menu) {
    if (!ShowsMenu(session, pictures))
        return "the menu picture never showed";
    menu = session.screen;
    session.Keys("Return");
    // Held right, the hero misses its pebbles. The first game is a new best: its picture shows
    // below the name box.
    session.Hold("Right", true);
    const bool over = session.WaitFor(
        [&](const std::vector<uint32_t>& s) { return SameFromRow(s, pictures.newBest, 500); }, 120000);
    session.Hold("Right", false);
    if (!over)
        return "the game never ended on the new-best screen";
    std::string keys = "c BackSpace BackSpace BackSpace BackSpace BackSpace";
    for (char letter : name)
        keys += std::string(" ") + letter;
    session.Keys(keys + " Return h");
    // The table: its picture below the rows, and the rows written with the game's font.
    const bool table = session.WaitFor(
        [&](const std::vector<uint32_t>& s) {
            if (!SameFromRow(s, pictures.table, 500))
                return false;
            return std::count(s.begin() + 130 * WindowWidth, s.begin() + 480 * WindowWidth,
                              static_cast<uint32_t>(LeaderBoard::RowColour)) > 100;
        },
        20000);
    if (!table)
        return "the high-score table with its rows never showed";
    session.Keys("q");
    return "";
}

bool HoldsOneScore(const std::string& text, const std::string& name) {
    return std::regex_match(text, std::regex(name + "\n[0-9]+\n"));
}

}  // namespace

TEST(ProgramOptions, EndBeforeAnyWindowWithTheirStatusAndText) {
    WorkFolder work;
    const std::string usage = GameCommandLine().Usage();
    const std::string missing = work.Path() + "/missing";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int status;
        std::string out;
        std::string err;  // the whole of it, or its start when it ends with "..."
    };
    // With a video driver that does not exist, reaching for a window ends the program with 1.
    const Case cases[] = {
        {{"--help"}, {}, 0, usage, ""},
        {{"--version"}, {}, 0, std::string("El Trundlebeak ") + TRUNDLE_VERSION + "\n", ""},
        {{"--windowed"}, {}, 2, "", "trundlebeak: unknown option '--windowed'\n" + usage},
        {{"--scale", "5"}, {}, 2, "", "trundlebeak: --scale takes a number from 1 to 4 such as 2 or 1.5, not \"5\"\n" + usage},
        {{"--scale", "0"}, {}, 2, "", "trundlebeak: --scale takes a number from 1 to 4 such as 2 or 1.5, not \"0\"\n" + usage},
        {{"--scale=two"}, {}, 2, "", "trundlebeak: --scale takes a number from 1 to 4 such as 2 or 1.5, not \"two\"\n" + usage},
        {{"--scale", "4.5"}, {}, 2, "", "trundlebeak: --scale takes a number from 1 to 4 such as 2 or 1.5, not \"4.5\"\n" + usage},
        {{"--scale"}, {}, 2, "", "trundlebeak: option '--scale' needs an argument: --scale N\n" + usage},
        {{"--scale", "1.5", "--data-dir", work.Path() + "/assets"}, {}, 1, "", "Unable to init SDL: ..."},
        {{"--scale", "3", "--fullscreen", "--data-dir", work.Path() + "/assets"}, {}, 1, "", "Unable to init SDL: ..."},
        {{"--scores"}, {}, 2, "", "trundlebeak: option '--scores' needs an argument: --scores FILE\n" + usage},
        {{"--data-dir", missing}, {}, 2, "", "trundlebeak: the data folder '" + missing + "' (--data-dir) does not exist\n"},
        {{}, {"TRUNDLEBEAK_DATA_DIR=" + missing}, 2, "",
         "trundlebeak: the data folder '" + missing + "' (TRUNDLEBEAK_DATA_DIR) does not exist\n"},
        {{"--data-dir", work.Path() + "/assets", "--scores=" + work.Path() + "/kept.txt"}, {}, 1, "",
         "Unable to init SDL: ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + testing::PrintToString(c.environment));
        const Tree before = TreeOf(work.Path() + "/assets");
        std::vector<std::string> command{TRUNDLE_PROGRAM};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> environment{"SDL_VIDEODRIVER=nosuchdriver", "TRUNDLEBEAK_DATA_DIR"};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const std::string out = work.Path() + "/out.txt";
        const std::string err = work.Path() + "/err.txt";
        const pid_t child = childprocess::Start({command, work.Path(), environment, out, err});
        ASSERT_GT(child, 0);
        const childprocess::Outcome ended = childprocess::WaitFor(child, 60000);
        EXPECT_TRUE(ended.exited);
        EXPECT_EQ(ended.status, c.status);
        EXPECT_EQ(ReadAll(out), c.out);
        const std::string errors = ReadAll(err);
        if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0)
            EXPECT_EQ(errors.substr(0, c.err.size() - 3), c.err.substr(0, c.err.size() - 3)) << errors;
        else
            EXPECT_EQ(errors, c.err);
        EXPECT_EQ(Listed(Differences(before, TreeOf(work.Path() + "/assets"))), "");
        EXPECT_FALSE(work.Exists("kept.txt"));
    }
}

// How the installed game is started: with HOME only, or with XDG_DATA_HOME as well.
struct InstalledCase {
    const char* name;
    bool withXdgDataHome;
};

void PrintTo(const InstalledCase& c, std::ostream* out) {
    *out << c.name;
}

class InstalledProgram : public testing::TestWithParam<InstalledCase> {};

// Installs into a scratch prefix and plays a game from a folder that has nothing to do with the
// game: from / with HOME only; with XDG_DATA_HOME, from a folder holding a decoy assets/ (a
// one-colour menu picture and a table whose best score no game reaches). The pictures (the
// installed menu picture replaced by the marker) and font come from the prefix, the score goes
// to the player's own data folder, made with mode 0700, with the game's replay in replays/ (also
// 0700), and nothing else is written anywhere.
TEST_P(InstalledProgram, FindsItsDataFromItsOwnPlaceAndKeepsTheScoreInThePlayersFolder) {
    const InstalledCase& c = GetParam();
    WorkFolder work;
    const std::string root = work.Path();
    const std::string prefix = root + "/prefix";
    const std::string home = root + "/home";
    const std::string xdg = root + "/xdg";  // made by the game
    const std::string trap = root + "/trap";
    const std::string scratch = root + "/scratch";
    fs::create_directories(home);
    fs::create_directories(scratch);
    fs::create_directories(trap + "/assets");
    ASSERT_TRUE(gametest::WriteColourPicture(trap + "/assets/bg-home.jpg", 450, 640, 0x00FF00));
    work.WriteFile("trap/assets/high_scores.txt", "decoy\n99999999\n");
    const std::string folder = c.withXdgDataHome ? trap : "/";

    const std::string install = std::string("'") + TRUNDLE_CMAKE + "' --install '" + TRUNDLE_BINARY_DIR +
                                "' --prefix '" + prefix + "' >'" + scratch + "/install.log' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadAll(scratch + "/install.log");
    const std::string program = prefix + "/bin/trundlebeak";
    ASSERT_TRUE(fs::exists(program));
    const std::string installedHome = prefix + "/share/trundlebeak/bg-home.jpg";
    ASSERT_TRUE(fs::exists(installedHome));
    ASSERT_TRUE(gametest::WriteColourPicture(installedHome, 450, 640, MarkerColour));

    const Pictures pictures(installedHome);
    ASSERT_TRUE(pictures.Loaded());
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";

    const Tree prefixBefore = TreeOf(prefix);
    const Tree homeBefore = TreeOf(home);
    const Tree trapBefore = TreeOf(trap);
    std::set<std::string> topBefore;
    for (const auto& entry : fs::directory_iterator("/"))
        topBefore.insert(entry.path().filename().string());

    const std::string name = c.withXdgDataHome ? "xdg" : "home";
    int status = -1;
    std::string failure;
    std::vector<uint32_t> menu;
    {
        Session session(display, scratch);
        ASSERT_TRUE(session.Launch(program, folder,
                                   {"HOME=" + home, c.withXdgDataHome ? "XDG_DATA_HOME=" + xdg : "XDG_DATA_HOME",
                                    "TRUNDLEBEAK_DATA_DIR"}))
            << ReadAll(session.Output());
        failure = PlayAndSave(session, pictures, name, menu);
        status = failure.empty() ? session.WaitForExit() : -1;
    }
    const std::string output = ReadAll(scratch + "/output.txt");
    EXPECT_EQ(failure, "") << output;
    EXPECT_EQ(status, 0) << output;

    const std::string dataHome = c.withXdgDataHome ? xdg : home + "/.local/share";
    const std::string scores = dataHome + "/trundlebeak/high_scores.txt";
    EXPECT_TRUE(HoldsOneScore(ReadAll(scores), name)) << ReadAll(scores);
    // Messages name the real files.
    EXPECT_TRUE(Has(output, "Loading font: 14 point " + prefix + "/share/trundlebeak/smileymonster.ttf\n")) << output;
    EXPECT_TRUE(Has(output, "Error: Couldn't load file \"" + scores + "\"")) << output;

    // Made on the save, private to the player: every folder the game made.
    const std::vector<std::string> made = c.withXdgDataHome
        ? std::vector<std::string>{xdg, xdg + "/trundlebeak", xdg + "/trundlebeak/replays"}
        : std::vector<std::string>{home + "/.local", home + "/.local/share", home + "/.local/share/trundlebeak",
                                   home + "/.local/share/trundlebeak/replays"};
    for (const std::string& madeFolder : made)
        EXPECT_EQ(support::ModeOf(madeFolder), 0700) << madeFolder;

    // Nothing written anywhere else: the scores and the game's replay, named after its entry.
    EXPECT_EQ(Listed(Differences(prefixBefore, TreeOf(prefix))), "");
    EXPECT_EQ(Listed(Differences(trapBefore, TreeOf(trap))), "");
    const std::regex replay(name + "-[0-9]+-[0-9]{8}T[0-9]{6}\\.[0-9]{3}Z\\.replay\n$");
    if (c.withXdgDataHome) {
        EXPECT_EQ(Listed(Differences(homeBefore, TreeOf(home))), "");
        const std::string written = Listed(Differences({}, TreeOf(xdg)));
        const std::string expected = ".\ntrundlebeak\ntrundlebeak/high_scores.txt\ntrundlebeak/replays\ntrundlebeak/replays/";
        EXPECT_EQ(written.substr(0, expected.size()), expected);
        EXPECT_TRUE(std::regex_match(written.substr(std::min(expected.size(), written.size())), replay)) << written;
    } else {
        const std::string written = Listed(Differences(homeBefore, TreeOf(home)));
        const std::string expected = ".\n.local\n.local/share\n.local/share/trundlebeak\n"
                                     ".local/share/trundlebeak/high_scores.txt\n.local/share/trundlebeak/replays\n"
                                     ".local/share/trundlebeak/replays/";
        EXPECT_EQ(written.substr(0, expected.size()), expected);
        EXPECT_TRUE(std::regex_match(written.substr(std::min(expected.size(), written.size())), replay)) << written;
    }
    std::set<std::string> topAfter;
    for (const auto& entry : fs::directory_iterator("/"))
        topAfter.insert(entry.path().filename().string());
    EXPECT_EQ(topAfter, topBefore);
}

INSTANTIATE_TEST_SUITE_P(HomeAndXdgDataHome, InstalledProgram,
                         testing::Values(InstalledCase{"HomeFromTheRoot", false},
                                         InstalledCase{"XdgDataHomeFromADecoyFolder", true}),
                         [](const testing::TestParamInfo<InstalledCase>& testInfo) { return testInfo.param.name; });

// A copy of the program in the build folder of a scratch source tree (tree/build/trundlebeak
// beside tree/assets/, whose menu picture is the marker): started from another folder it shows
// the very menu it shows from the tree's root, keeps the score in the tree's assets/ and names
// its files as it always has.
TEST(BuildTreeProgram, StartedFromAnotherFolderFindsTheTreesPicturesAndKeepsTheScoreThere) {
    WorkFolder tree;
    tree.CopyAllAssets();
    ASSERT_TRUE(gametest::WriteColourPicture(tree.Path() + "/assets/bg-home.jpg", 450, 640, MarkerColour));
    fs::create_directories(tree.Path() + "/build");
    const std::string program = tree.Path() + "/build/trundlebeak";
    fs::copy_file(TRUNDLE_PROGRAM, program);
    fs::permissions(program, fs::perms::owner_all);
    const std::string scratch = tree.Path() + "/scratch";
    std::string elsewhere = (fs::temp_directory_path() / "trundle-elsewhere-XXXXXX").string();
    ASSERT_NE(mkdtemp(elsewhere.data()), nullptr);
    struct Remove {
        std::string folder;
        ~Remove() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } removeElsewhere{elsewhere};

    const Pictures pictures(tree.Path() + "/assets/bg-home.jpg");
    ASSERT_TRUE(pictures.Loaded());
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    const std::vector<std::string> environment{"TRUNDLEBEAK_DATA_DIR"};

    std::vector<uint32_t> fromRoot;
    {
        Session session(display, scratch + "/root");
        ASSERT_TRUE(session.Launch(program, tree.Path(), environment)) << ReadAll(session.Output());
        EXPECT_TRUE(ShowsMenu(session, pictures));
        fromRoot = session.screen;
        session.Keys("q");
        EXPECT_EQ(session.WaitForExit(), 0);
    }

    const Tree elsewhereBefore = TreeOf(elsewhere);
    std::string failure;
    int status = -1;
    std::vector<uint32_t> fromElsewhere;
    {
        Session session(display, scratch + "/elsewhere");
        ASSERT_TRUE(session.Launch(program, elsewhere, environment)) << ReadAll(session.Output());
        failure = PlayAndSave(session, pictures, "tree", fromElsewhere);
        status = failure.empty() ? session.WaitForExit() : -1;
    }
    const std::string output = ReadAll(scratch + "/elsewhere/output.txt");
    EXPECT_EQ(failure, "") << output;
    EXPECT_EQ(status, 0) << output;
    ASSERT_FALSE(fromRoot.empty());
    EXPECT_TRUE(fromElsewhere == fromRoot) << "the menu differs from the one shown from the tree's root";
    EXPECT_TRUE(HoldsOneScore(tree.ReadFile("assets/high_scores.txt"), "tree")) << tree.ReadFile("assets/high_scores.txt");
    EXPECT_TRUE(Has(output, "Loading font: 14 point assets/smileymonster.ttf\n")) << output;
    EXPECT_TRUE(Has(output, "Error: Couldn't load file \"assets/high_scores.txt\"")) << output;
    EXPECT_EQ(Listed(Differences(elsewhereBefore, TreeOf(elsewhere))), "");
}
