// The real program in a real window under Xvfb, driven by real key presses through the menu, a
// game, pause and resume, back to the menu, the high-score table and quit, checked on screenshots.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace gametest;

namespace {

// A screenshot of the whole Xvfb screen; the game's window lies at its top-left corner.
class WindowShot {
public:
    explicit WindowShot(SDL_Surface* loaded) : surface(loaded) {}
    ~WindowShot() {
        if (surface != nullptr)
            SDL_FreeSurface(surface);
    }
    WindowShot(const WindowShot&) = delete;
    WindowShot& operator=(const WindowShot&) = delete;

    long Pixel(int x, int y) const { return PicturePixel(surface, x, y); }
    bool Valid() const { return surface != nullptr && surface->w >= 450 && surface->h >= 640; }

private:
    SDL_Surface* surface = nullptr;
};

// Points spread over the window from row `top` down, away from where any text is drawn.
int CountMatching(const WindowShot& screen, SDL_Surface* picture, int top) {
    int matching = 0;
    for (int y = top; y < 640; y += 61)
        for (int x = 3; x < 450; x += 37)
            if (screen.Pixel(x, y) == PicturePixel(picture, x, y))
                ++matching;
    return matching;
}
int PointCount(int top) {
    int n = 0;
    for (int y = top; y < 640; y += 61)
        for (int x = 3; x < 450; x += 37)
            ++n;
    return n;
}

class ProgramUnderXvfb {
public:
    ProgramUnderXvfb(const XvfbDisplay& x, const WorkFolder& f) : display(x), folder(f) {}

    // Takes screenshots until the check passes or about ten seconds have gone; returns whether
    // it passed. The program draws continuously, so a few tries are normal after a key.
    bool WaitForScreen(const std::function<bool(const WindowShot&)>& check) {
        return XvfbDisplay::Poll([&] {
            const std::string path = folder.Path() + "/shot.png";
            if (!display.Screenshot(path))
                return false;
            WindowShot screen(IMG_Load(path.c_str()));
            return screen.Valid() && check(screen);
        }, 10000);
    }
    void Key(const std::string& window, const std::string& key) {
        display.Keys(window, key);
    }

private:
    const XvfbDisplay& display;
    const WorkFolder& folder;
};

using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Picture RepositoryPicture(const char* name) {
    return Picture(IMG_Load(WorkFolder::RepositoryAsset(name).c_str()), &SDL_FreeSurface);
}

}  // namespace

TEST(ProgramInAWindow, MenuPlayPauseResumeMenuHighScoresAndQuitByRealKeys) {
    WorkFolder folder;
    folder.CopyAllAssets();
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    const Picture homePicture = RepositoryPicture("bg-home.jpg");
    const Picture pausePicture = RepositoryPicture("bg-pause.jpg");
    const Picture tablePicture = RepositoryPicture("bg-highscore.jpg");
    SDL_Surface* home = homePicture.get();
    SDL_Surface* pause = pausePicture.get();
    SDL_Surface* table = tablePicture.get();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(table, nullptr);

    // In the sanitizer build the program's own leaks must still fail it; the X client library
    // keeps a couple of strings to the end, which is not the program's doing.
    folder.WriteFile("lsan.supp", "leak:libX11.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);

    const std::string output = folder.Path() + "/out.txt";
    const pid_t program = display.Launch(TRUNDLE_PROGRAM, folder.Path(), output);
    ASSERT_GT(program, 0);
    ProgramGuard guard{program};
    const std::string window = display.WaitForWindow("El Trundlebeak", 20000);
    ASSERT_FALSE(window.empty()) << "no window captioned El Trundlebeak";
    ProgramUnderXvfb run(display, folder);

    const int all = PointCount(0);
    const int belowBar = PointCount(35);
    auto showsMenu = [&](const WindowShot& s) { return CountMatching(s, home, 0) == all; };
    auto showsPlay = [&](const WindowShot& s) {
        // The status bar along the top rows, and not the pause picture under it.
        for (int x = 0; x < 450; x += 7)
            if (s.Pixel(x, 2) != InGameDashboard::BarColour)
                return false;
        return CountMatching(s, pause, 35) < belowBar / 2;
    };
    auto showsPause = [&](const WindowShot& s) {
        return s.Pixel(200, 2) == InGameDashboard::BarColour && CountMatching(s, pause, 35) == belowBar;
    };

    EXPECT_TRUE(run.WaitForScreen(showsMenu)) << "the menu picture";

    // Until the game has been seen resumed, no arrow is pressed: the hero, left alone, bounces
    // on its pebbles, and the game cannot end while the screen is awaited (a key held sideways
    // would send it off them, and on a busy machine the first screenshot after resuming may
    // come only once the game is over).
    run.Key(window, "Return");
    EXPECT_TRUE(run.WaitForScreen(showsPlay)) << "the game in play";
    run.Key(window, "p");
    EXPECT_TRUE(run.WaitForScreen(showsPause)) << "the pause picture";
    run.Key(window, "p");
    EXPECT_TRUE(run.WaitForScreen(showsPlay)) << "the game resumed";
    display.Press(window, "Right", 200);

    // The game runs on in real time, so by now the hero may have fallen: m leaves the pause and
    // the game-over screen alike.
    const Picture overPicture = RepositoryPicture("bg-newhighscore.jpg");
    ASSERT_NE(overPicture, nullptr);
    run.Key(window, "p");
    EXPECT_TRUE(run.WaitForScreen([&](const WindowShot& s) {
        return showsPause(s) || CountMatching(s, overPicture.get(), 500) == PointCount(500);
    })) << "paused again, or the game over";
    run.Key(window, "m");
    EXPECT_TRUE(run.WaitForScreen(showsMenu)) << "back in the menu";

    run.Key(window, "h");
    EXPECT_TRUE(run.WaitForScreen([&](const WindowShot& s) {
        // The table's picture in the margins, and its rows drawn over it.
        int rowPixels = 0;
        for (int y = 130; y < 480; ++y)
            for (int x = 10; x < 440; x += 2)
                if (s.Pixel(x, y) == LeaderBoard::RowColour)
                    ++rowPixels;
        return s.Pixel(2, 2) == PicturePixel(table, 2, 2) &&
               s.Pixel(447, 637) == PicturePixel(table, 447, 637) && rowPixels > 100;
    })) << "the high-score table";

    run.Key(window, "q");
    const int status = XvfbDisplay::WaitForExit(program, 20000);
    EXPECT_EQ(status, 0) << folder.ReadFile("out.txt");
}
