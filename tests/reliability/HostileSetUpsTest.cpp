// What the files and the system can do to the game: pipes at data files' names, a file size limit,
// a write-protected score file, a lock held past the wait. None of it hangs, kills or silently
// costs a score.
#include "engine/files/FileLock.h"
#include "engine/video/FontCache.h"
#include "engine/video/PictureCache.h"
#include "engine/files/SafeFileWriter.h"
#include "engine/files/Settings.h"
#include "engine/files/SmallFileReader.h"
#include "game/GameSoundPlayer.h"
#include "scores/LeaderBoard.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/XvfbDisplay.h"
#include "tests/support/BareGameEngine.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace gametest;
using support::ReadAll;

namespace {

// Every file below `folder` whose name holds a writer's temporary mark.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->path().filename().string().find(".tmp") != std::string::npos)
            found.push_back(it->path().string());
    return found;
}

std::vector<std::string> ReplayFiles(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".replay")
            found.push_back(entry.path().string());
    return found;
}

// Plays one game of the test seed to its end with the left key going down and up every 20
// steps (so that its replay holds many changes), then enters the score with h.
void PlayAndEnter(TestGame& game) {
    game.ChangeState(Playing);
    for (int i = 0; i < 100000 && game.GetState() == Playing; ++i) {
        if (i % 20 == 0)
            game.Hold(Key::Left, (i / 20) % 2 == 0);
        game.StepOnce();
    }
    game.Hold(Key::Left, false);
    game.Press(Key::H);
}

}  // namespace

// A named pipe at the name of a picture, the font, an effect or a piece of music: the program
// opens its window and goes on without that file, names it on one line, and SIGTERM still ends it
// (a program blocked in open() on a pipe never sees its quit request).
TEST(HostileSetUps, ANamedPipeAtADataFilesNameIsRefusedAndNeverWaitedFor) {
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning());
    struct Case {
        const char* file;    // below assets/
        bool needsAGame;     // loaded only once a game is started
    };
    const Case cases[] = {
        {"icon.png", false},  // the window icon, read before the window opens
        {"smileymonster.ttf", false},
        {"bg-home.jpg", false},
        {"pebble.png", true},
        {"sounds/click.wav", false},
        {"sounds/music-calm.ogg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WorkFolder folder;
        folder.CopyAllAssets();
        const std::string pipe = folder.Path() + "/assets/" + c.file;
        fs::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        const std::string output = folder.Path() + "/output.txt";
        ProgramGuard guard;
        guard.pid = display.Launch(TRUNDLE_PROGRAM, folder.Path(), output);
        ASSERT_GT(guard.pid, 0);
        const std::string window = display.WaitForWindow("El Trundlebeak", 30000);
        ASSERT_FALSE(window.empty()) << ReadAll(output);
        if (c.needsAGame)
            display.Run("xdotool key --window " + window + " Return");
        // The refusal is said once the file's turn comes: wait for the line.
        const std::string name = fs::path(c.file).filename().string();
        std::string said;
        XvfbDisplay::Poll([&] {
            said = ReadAll(output);
            return said.find("not a regular file") != std::string::npos;
        }, 30000);
        std::string refusal;
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);)
            if (line.find("not a regular file") != std::string::npos)
                refusal += line + "\n";
        EXPECT_NE(refusal.find(name), std::string::npos) << said;
        EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1) << refusal;

        ASSERT_EQ(kill(guard.pid, SIGTERM), 0);
        EXPECT_EQ(XvfbDisplay::WaitForExit(guard.pid, 10000), 0) << "SIGTERM did not end it: " << ReadAll(output);
        guard.pid = -1;
    }
}

// A data file past the bound (the shipped file itself, with zeros after it up to one byte more
// than the bound, which every decoder would skip) is refused with one line, never read whole;
// the same file within the bound loads.
TEST(HostileSetUps, ADataFileLargerThanTheBoundIsRefusedWithOneLine) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    if (TTF_WasInit() == 0) {
        ASSERT_EQ(TTF_Init(), 0);
    }
    struct Case {
        const char* file;  // below assets/
        std::function<bool(const std::string& path)> loads;
    };
    const Case cases[] = {
        {"bg-home.jpg",
         [](const std::string& path) {
             SDL_Surface* picture = PictureCache::Shared().Acquire(path.c_str(), PictureCache::AsLoaded);
             SDL_FreeSurface(picture);
             return picture != nullptr;
         }},
        {"smileymonster.ttf",
         [](const std::string& path) {
             FontCache fonts;
             fonts.OpenAll();
             return fonts.GetFont(path.c_str(), 14)->handle != nullptr;
         }},
        {"sounds/click.wav",
         [](const std::string&) {
             GameSoundPlayer player;
             return player.Open() && player.IsLoaded(Sound::Click);
         }},
        {"sounds/music-calm.ogg",
         [](const std::string&) {
             GameSoundPlayer player;
             return player.Open() && player.IsLoaded(Sound::MusicCalm);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.Path() + "/assets/" + c.file;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(c.loads(path)) << "the shipped file loads";
        testing::internal::GetCapturedStderr();

        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(SmallFileReader::DataFileLimit + 1)), 0);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.loads(path));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("larger than the largest data file the game reads"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        folder.CopyAllAssets();  // the file as shipped again, for the next case
    }
}

// Under a file size limit of nothing and of one block, a whole game (score entered, a replay
// kept, the sound setting changed with s) ends normally: every write past the limit fails, says
// so and leaves no temporary file; the score that could not be saved shows in the table.
TEST(HostileSetUps, AFileSizeLimitMakesWritesFailWithoutEndingTheGameOrLeavingFilesBehind) {
    struct Case {
        const char* what;
        rlim_t limit;         // bytes
        bool scoreSaved;
    };
    const Case cases[] = {
        {"ulimit -f 0", 0, false},
        {"ulimit -f 1", 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        folder.CopyAllAssets();
        const childprocess::Outcome run = childprocess::Run(
            [&folder, &c] {
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = c.limit;
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return 90;
                SafeFileWriter::IgnoreSizeLimitSignal();  // as the program does first
                TestGame game(3u);
                game.Choices().UseSettings(std::make_unique<Settings>(folder.SettingsPath()));
                if (game.StartHeadless() != 0)
                    return 91;
                PlayAndEnter(game);
                const int score = game.GetScore();
                bool shown = false;
                for (int row = 0; row < LeaderBoard::EntryCount; ++row)
                    shown = shown || game.Board()->GetEntry(row).GetScore() == score;
                std::printf("notice=%s\n", game.Board()->GetNotice().c_str());
                game.Press(Key::S);
                game.Shutdown();
                return shown ? 0 : 92;
            },
            false, 120);
        ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Temporaries(folder.Path()), std::vector<std::string>{});
        EXPECT_EQ(folder.Exists("assets/high_scores.txt"), c.scoreSaved);
        const bool noticed = run.output.find("notice=Score not saved: the file size limit is reached") !=
                             std::string::npos;
        EXPECT_EQ(noticed, !c.scoreSaved) << run.output;
        // The game's replay is larger than a block: it is not kept, and that is said.
        EXPECT_EQ(ReplayFiles(folder.Path() + "/assets/replays"), std::vector<std::string>{});
        EXPECT_EQ(run.output.find("No replay kept in") != std::string::npos, c.scoreSaved) << run.output;
        if (folder.Exists("config/trundlebeak/settings")) {
            EXPECT_NE(folder.ReadFile("config/trundlebeak/settings").find("sound=off"), std::string::npos);
        }
    }
}

// The real program under a file size limit (as `ulimit -f` sets it), s pressed on the menu to
// save the sound setting, then q: it ends with status 0, not SIGXFSZ, and leaves no temporary
// file; the setting is saved where the limit leaves room for it.
TEST(HostileSetUps, TheProgramUnderAFileSizeLimitSavesWhatFitsAndEndsNormally) {
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning());
    struct Case {
        const char* what;
        const char* limit;  // bytes, for prlimit --fsize
        bool saved;
    };
    const Case cases[] = {{"ulimit -f 0", "0", false}, {"ulimit -f 1", "1024", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        folder.CopyAllAssets();
        ProgramGuard guard;
        guard.pid = display.Launch({"/usr/bin/prlimit", std::string("--fsize=") + c.limit, TRUNDLE_PROGRAM},
                                   folder.Path(), folder.Path() + "/output.txt",
                                   {"TRUNDLEBEAK_DATA_DIR=" + folder.Path() + "/assets"});
        ASSERT_GT(guard.pid, 0);
        const std::string window = display.WaitForWindow("El Trundlebeak", 30000);
        ASSERT_FALSE(window.empty());
        display.Run("xdotool key --window " + window + " s q");
        EXPECT_EQ(XvfbDisplay::WaitForExit(guard.pid, 30000), 0) << "ended by SIGXFSZ is status 153";
        guard.pid = -1;
        EXPECT_EQ(Temporaries(folder.Path()), std::vector<std::string>{});
        EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings").find("sound=off") != std::string::npos, c.saved);
    }
}

// A score file the player write-protected (mode 0444, or another user's file) is left exactly as
// it is; the score still shows in the table of this run, with a notice under it saying why it
// was not saved. Write protection is the file's mode, not the writer's power: a game run by root,
// who could write the file anyway, is refused the same way.
TEST(HostileSetUps, AScoreThatCannotBeSavedShowsInTheTableWithANoticeAndTheFileStaysAsItWas) {
    uid_t nobody = geteuid();
    gid_t nobodyGroup = getegid();
    const bool canDrop = !childprocess::IsRoot() || childprocess::NobodyIds(nobody, nobodyGroup);
    struct Case {
        const char* what;
        mode_t mode;
        bool othersFile;  // owned by root, not the player
        bool asNobody;    // the game runs as the user nobody when the tests run as root
    };
    const Case cases[] = {
        {"a write-protected file (0444)", 0444, false, true},
        {"another user's file (0644)", 0644, true, true},
        {"a write-protected file (0444) for the tests' own user, root here", 0444, false, false},
    };
    const std::string table = "ann\n900\nbob\n40\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersFile && !childprocess::IsRoot())
            continue;  // only root can give a file to another user
        if (c.asNobody && !canDrop) {
            std::printf("skipped as nobody: the tests run as root and there is no user nobody to drop to\n");
            continue;
        }
        const uid_t player = c.asNobody ? nobody : geteuid();
        const gid_t group = c.asNobody ? nobodyGroup : getegid();
        WorkFolder folder;
        folder.CopyAllAssets();
        folder.WriteFile("assets/high_scores.txt", table);
        for (auto it = fs::recursive_directory_iterator(folder.Path()); it != fs::recursive_directory_iterator(); ++it)
            ASSERT_EQ(lchown(it->path().c_str(), player, group), 0);
        ASSERT_EQ(lchown(folder.Path().c_str(), player, group), 0);
        if (c.othersFile) {
            ASSERT_EQ(chown("assets/high_scores.txt", 0, 0), 0);
        }
        ASSERT_EQ(chmod("assets/high_scores.txt", c.mode), 0);
        struct stat before {};
        ASSERT_EQ(stat("assets/high_scores.txt", &before), 0);

        const childprocess::Outcome run = childprocess::Run(
            [] {
                TestGame game(3u);
                if (game.StartHeadless() != 0)
                    return 91;
                PlayAndEnter(game);
                if (game.GetState() != HighScores)
                    return 92;
                const int score = game.GetScore();
                bool shown = false;
                for (int row = 0; row < LeaderBoard::EntryCount; ++row)
                    shown = shown || (game.Board()->GetEntry(row).GetScore() == score &&
                                      std::string(game.Board()->GetEntry(row).GetName()) == "trund");
                game.Render();
                const int noticePixels = harness::CountColour(game, LeaderBoard::NoticeColour, 0,
                                                              game.screenHeight - 30, game.screenWidth,
                                                              game.screenHeight);
                std::printf("notice=%s\npixels=%d\n", game.Board()->GetNotice().c_str(), noticePixels);
                // Shown again when the table comes back in this run.
                game.Press(Key::M);
                game.Press(Key::H);
                bool again = false;
                for (int row = 0; row < LeaderBoard::EntryCount; ++row)
                    again = again || game.Board()->GetEntry(row).GetScore() == score;
                std::printf("again=%d\n", again && !game.Board()->GetNotice().empty() ? 1 : 0);
                game.Shutdown();
                return shown ? 0 : 93;
            },
            c.asNobody, 120);
        if (run.exited && run.status == childprocess::CannotDrop) {
            std::printf("skipped: the tests run as root and cannot drop to the user nobody\n");
            continue;
        }
        ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("notice=Score not saved: the score file is write-protected\n"), std::string::npos)
            << run.output;
        const size_t pixels = run.output.find("pixels=");
        ASSERT_NE(pixels, std::string::npos) << run.output;
        EXPECT_GT(std::stoi(run.output.substr(pixels + 7)), 0) << "the notice is drawn under the table";
        EXPECT_NE(run.output.find("again=1"), std::string::npos) << run.output;

        struct stat after {};
        ASSERT_EQ(stat("assets/high_scores.txt", &after), 0);
        EXPECT_EQ(folder.ReadFile("assets/high_scores.txt"), table);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(Temporaries(folder.Path()), std::vector<std::string>{});
    }
}

// A lock held far longer than the wait: the save that gave up waiting saves anyway (and says
// so), renaming a new file over the old one; the lock is still held after that rename, so the
// next save must wait again instead of running unguarded beside the holder.
TEST(HostileSetUps, ALockHeldPastTheWaitStillGuardsTheFileAfterASaveRenamedANewOneOverIt) {
    WorkFolder folder;
    folder.WriteFile("assets/high_scores.txt", "ann\n900\n");
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    std::fflush(stdout);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        close(release[1]);
        alarm(120);
        const FileLock lock("assets/high_scores.txt", 0);
        const char held = lock.IsLocked() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1)
            _exit(2);
        char go = 0;
        (void)!read(release[0], &go, 1);
        _exit(0);
    }
    ProgramGuard guard;
    guard.pid = holder;
    close(ready[1]);
    close(release[0]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    struct Save {
        const char* what;
        const char* name;
        int score;
    };
    const Save saves[] = {{"the first save after the wait", "cat", 500}, {"the next save", "dan", 400}};
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        BareGameEngine engine;
        LeaderBoard board(&engine);
        board.SetLockWait(100);
        testing::internal::CaptureStderr();
        const bool saved = board.Submit(ScoreEntry(save.name, save.score));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(saved);
        EXPECT_NE(said.find("not locked (another program holds it): saving without the lock"), std::string::npos)
            << said;
        EXPECT_NE(folder.ReadFile("assets/high_scores.txt").find(std::string(save.name) + "\n"), std::string::npos);
    }
    // Another process finds the lock held too.
    const childprocess::Outcome other = childprocess::Run(
        [] { return FileLock("assets/high_scores.txt", 50).GetOutcome() == FileLock::Outcome::Unavailable ? 0 : 1; },
        false);
    EXPECT_TRUE(other.exited && other.status == 0) << "the lock no longer guards the replaced file";

    ASSERT_EQ(write(release[1], "x", 1), 1);
    EXPECT_EQ(XvfbDisplay::WaitForExit(holder, 30000), 0);
    guard.pid = -1;
    const FileLock free("assets/high_scores.txt", 0);
    EXPECT_TRUE(free.IsLocked()) << "the lock is let go with its holder";
}
