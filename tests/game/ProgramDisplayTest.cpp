// The real program's window under Xvfb: enlarged with --scale, full screen and back with F11, and a
// game that pauses when another window takes the keyboard.
#include "GameTestSupport.h"
#include "../support/WorkFolder.h"
#include "../support/ProgramGuard.h"
#include "../support/XvfbDisplay.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gametest;

namespace {

constexpr const char* Screen = "2048x1536x24";  // room for a 900 x 1280 window
constexpr int ScreenWidth = 2048;
constexpr int ScreenHeight = 1536;

using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

class Program {
public:
    Program(const XvfbDisplay& x, const WorkFolder& f, const std::vector<std::string>& options)
        : display(x), folder(f) {
        std::vector<std::string> command = {TRUNDLE_PROGRAM, "--data-dir", folder.Path() + "/assets"};
        command.insert(command.end(), options.begin(), options.end());
        pid = display.Launch(command, folder.Path(), folder.Path() + "/out.txt",
                             {"HOME=" + folder.Path(), "XDG_CONFIG_HOME=" + folder.Path() + "/config",
                              "XDG_DATA_HOME=" + folder.Path() + "/data"});
        guard.pid = pid;
        window = display.WaitForWindow("El Trundlebeak", 20000);
    }

    Geometry WindowGeometry() const {
        const std::string info = display.Run("xwininfo -id " + window);
        auto read = [&info](const std::string& label) {
            const size_t at = info.find(label);
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
        };
        return {read("Absolute upper-left X:"), read("Absolute upper-left Y:"), read("Width:"), read("Height:")};
    }
    // Takes screenshots until the check passes or about ten seconds have gone.
    bool WaitForScreen(const std::function<bool(SDL_Surface*)>& check) const {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const std::string path = folder.Path() + "/shot.png";
            if (display.Screenshot(path)) {
                Picture shot(IMG_Load(path.c_str()), &SDL_FreeSurface);
                if (shot && check(shot.get()))
                    return true;
            }
            XvfbDisplay::Sleep(250);
        }
        return false;
    }
    bool WaitForGeometry(int width, int height) const {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const Geometry g = WindowGeometry();
            if (g.width == width && g.height == height)
                return true;
            XvfbDisplay::Sleep(250);
        }
        return false;
    }
    bool WaitForPlace(int x, int y) const {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const Geometry g = WindowGeometry();
            if (g.x == x && g.y == y)
                return true;
            XvfbDisplay::Sleep(250);
        }
        return false;
    }
    void Key(const std::string& key) const { display.Keys(window, key); }

    const XvfbDisplay& display;
    const WorkFolder& folder;
    pid_t pid = -1;
    std::string window;
    ProgramGuard guard{-1};
};

// The frame as the game draws it, from a screenshot at scale 1.
std::vector<long> FrameOf(SDL_Surface* shot) {
    std::vector<long> frame;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 450; ++x)
            frame.push_back(PicturePixel(shot, x, y));
    return frame;
}

// Screen pixels at (left + scale * x + i, top + scale * y + j) that differ from frame pixel (x, y),
// checked at every frame pixel of a sparse grid and every pixel of its block.
int BlocksDiffering(SDL_Surface* shot, const std::vector<long>& frame, int left, int top, int scale) {
    int differing = 0;
    for (int y = 0; y < 640; y += 3)
        for (int x = 0; x < 450; x += 3)
            for (int j = 0; j < scale; ++j)
                for (int i = 0; i < scale; ++i)
                    differing += PicturePixel(shot, left + scale * x + i, top + scale * y + j) !=
                                         frame[static_cast<size_t>(y * 450 + x)]
                                     ? 1
                                     : 0;
    return differing;
}

}  // namespace

TEST(ProgramDisplay, ScaleTwoShowsEveryPixelAsABlockAndF11GoesFullScreenAndBack) {
    WorkFolder folder;
    folder.CopyAllAssets();
    XvfbDisplay display(Screen);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    folder.WriteFile("lsan.supp", "leak:libX11.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);
    const Picture home(IMG_Load(WorkFolder::RepositoryAsset("bg-home.jpg").c_str()), &SDL_FreeSurface);
    ASSERT_TRUE(home);

    // The menu at scale 1: the frame every other view is compared with.
    std::vector<long> frame;
    {
        Program program(display, folder, {});
        ASSERT_FALSE(program.window.empty());
        ASSERT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) {
            if (PicturePixel(shot, 200, 600) != PicturePixel(home.get(), 200, 600))
                return false;
            frame = FrameOf(shot);
            return true;
        })) << "the menu at scale 1";
        program.Key("q");
        EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0);
    }

    Program program(display, folder, {"--scale", "2"});
    ASSERT_FALSE(program.window.empty());
    const Geometry scaled = program.WindowGeometry();
    EXPECT_EQ(scaled.width, 900);
    EXPECT_EQ(scaled.height, 1280);
    EXPECT_EQ(scaled.x, 0);
    EXPECT_EQ(scaled.y, 0);
    EXPECT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) { return BlocksDiffering(shot, frame, 0, 0, 2) == 0; }))
        << "every 2 x 2 block of the window is the pixel of the frame";

    program.Key("F11");
    ASSERT_TRUE(program.WaitForGeometry(ScreenWidth, ScreenHeight)) << "full screen covers the display";
    // The largest whole factor that fits 2048 x 1536 is 2; the frame is centred on black.
    const int left = (ScreenWidth - 900) / 2, top = (ScreenHeight - 1280) / 2;
    EXPECT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) {
        return BlocksDiffering(shot, frame, left, top, 2) == 0 && PicturePixel(shot, 0, 0) == 0 &&
               PicturePixel(shot, left - 1, 700) == 0 && PicturePixel(shot, ScreenWidth - 1, ScreenHeight - 1) == 0;
    })) << "the frame centred on black";

    program.Key("F11");
    ASSERT_TRUE(program.WaitForGeometry(900, 1280)) << "the window again, at its scale";
    // Back where it was (with sdl12-compat it gets there a moment after its size).
    EXPECT_TRUE(program.WaitForPlace(0, 0)) << "at " << program.WindowGeometry().x << ", "
                                            << program.WindowGeometry().y;
    EXPECT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) { return BlocksDiffering(shot, frame, 0, 0, 2) == 0; }));

    program.Key("q");
    EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
}

TEST(ProgramDisplay, AnotherWindowTakingTheKeyboardPausesTheGameAndGivingItBackKeepsItPaused) {
    WorkFolder folder;
    folder.CopyAllAssets();
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    folder.WriteFile("lsan.supp", "leak:libX11.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);
    const Picture pause(IMG_Load(WorkFolder::RepositoryAsset("bg-pause.jpg").c_str()), &SDL_FreeSurface);
    ASSERT_TRUE(pause);
    auto paused = [&](SDL_Surface* shot) {
        int matching = 0, points = 0;
        for (int y = 60; y < 640; y += 61)
            for (int x = 3; x < 450; x += 37, ++points)
                matching += PicturePixel(shot, x, y) == PicturePixel(pause.get(), x, y) ? 1 : 0;
        return PicturePixel(shot, 200, 2) == InGameDashboard::BarColour && matching == points;
    };

    Program program(display, folder, {});
    ASSERT_FALSE(program.window.empty());
    display.Run("xdotool windowfocus --sync " + program.window);  // no window manager gives it
    program.Key("Return");
    ASSERT_TRUE(program.WaitForScreen([](SDL_Surface* shot) {
        return PicturePixel(shot, 200, 2) == InGameDashboard::BarColour;
    })) << "the game in play";

    // Another client's window, given the keyboard.
    const pid_t other = display.Launch({"/usr/bin/xmessage", "-geometry", "200x100+600+100", "elsewhere"},
                                       folder.Path(), folder.Path() + "/other.txt", {});
    ProgramGuard otherGuard{other};
    const std::string otherWindow = display.WaitForWindow("xmessage", 20000);
    ASSERT_FALSE(otherWindow.empty());
    display.Run("xdotool windowfocus --sync " + otherWindow);
    EXPECT_TRUE(program.WaitForScreen(paused)) << "the pause screen once the keyboard went elsewhere";

    display.Run("xdotool windowfocus --sync " + program.window);
    XvfbDisplay::Sleep(500);
    EXPECT_TRUE(program.WaitForScreen(paused)) << "still paused with the keyboard back";

    program.Key("m");
    program.Key("q");
    EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
}

TEST(ProgramDisplay, TheWindowsScaleIsRememberedAndAnOptionWinsOverIt) {
    XvfbDisplay display(Screen);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    struct Case {
        const char* name;
        const char* settings;  // the file before the run; nullptr for none
        std::vector<std::string> options;
        int width, height;
        const char* remembered;  // a line the file must hold after the run; nullptr for no file
    };
    const Case cases[] = {
        {"no settings: the game's own size", nullptr, {}, 450, 640, nullptr},
        {"a remembered scale", "sound=on\nscale=2\n", {}, 900, 1280, "scale=2"},
        {"an option wins and becomes the choice", "scale=2\n", {"--scale", "1"}, 450, 640, "scale=1"},
        {"a first choice by option", nullptr, {"--scale=2"}, 900, 1280, "scale=2"},
        {"a damaged file means the defaults", "scale=2\nthis is not a setting\n", {}, 450, 640, nullptr},
        {"a scale out of range means 1", "scale=9\n", {}, 450, 640, "scale=9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.CopyAllAssets();
        if (c.settings != nullptr)
            folder.WriteFile("config/trundlebeak/settings", c.settings);
        Program program(display, folder, c.options);
        ASSERT_FALSE(program.window.empty());
        EXPECT_TRUE(program.WaitForGeometry(c.width, c.height));
        program.Key("q");
        EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
        const std::string after = folder.ReadFile("config/trundlebeak/settings");
        if (c.remembered != nullptr)
            EXPECT_NE(after.find(std::string(c.remembered) + "\n"), std::string::npos) << after;
        else if (c.settings == nullptr)
            EXPECT_EQ(after, "") << "nothing was chosen, nothing written";
        else
            EXPECT_EQ(after, c.settings) << "a damaged file is left as it was";
    }
}

// The window shows the game's icon (the data folder's icon.png, given before the window opens):
// an icon pixmap in its hints, or the icon's pixels in _NET_WM_ICON, whichever the SDL library
// sets. Without that file the game says so on one line and opens and plays all the same.
TEST(ProgramDisplay, TheWindowHasTheGamesIconAndAMissingIconCostsNothingElse) {
    XvfbDisplay display(Screen);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    const Picture home(IMG_Load(WorkFolder::RepositoryAsset("bg-home.jpg").c_str()), &SDL_FreeSurface);
    ASSERT_TRUE(home);
    for (const bool withIcon : {true, false}) {
        SCOPED_TRACE(withIcon ? "with icon.png" : "without icon.png");
        WorkFolder folder;
        folder.CopyAllAssets();
        folder.WriteFile("lsan.supp", "leak:libX11.so\n");
        setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);
        const std::string icon = folder.Path() + "/assets/icon.png";
        if (!withIcon) {
            ASSERT_EQ(std::remove(icon.c_str()), 0);
        }

        Program program(display, folder, {});
        ASSERT_FALSE(program.window.empty());
        EXPECT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) {
            return PicturePixel(shot, 200, 600) == PicturePixel(home.get(), 200, 600);
        })) << "the menu";
        const std::string hints = display.Run("xprop -id " + program.window + " WM_HINTS _NET_WM_ICON");
        const bool pixmap = hints.find("bitmap id # to use for icon") != std::string::npos;
        const bool pixels = hints.find("_NET_WM_ICON(CARDINAL) = ") != std::string::npos;
        EXPECT_EQ(pixmap || pixels, withIcon) << hints;
        if (pixels) {  // xprop draws the icon, headed by its size
            EXPECT_NE(hints.find("Icon (32 x 32)"), std::string::npos) << hints;
        }
        program.Key("q");
        EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0);
        const std::string output = folder.ReadFile("out.txt");
        if (withIcon) {
            EXPECT_EQ(output.find("icon"), std::string::npos) << output;
        } else {
            EXPECT_NE(output.find("Window icon " + icon + " not loaded ("), std::string::npos) << output;
        }
    }
}

// On a display smaller than the frame (640 x 480 against 450 x 640) there is no full screen to
// show it in: F11 says so on one line and the game goes on in its window. (It used to enlarge
// the frame into the smaller screen, past its last row.)
TEST(ProgramDisplay, FullScreenOnADisplaySmallerThanTheFrameIsRefusedAndTheWindowStays) {
    WorkFolder folder;
    folder.CopyAllAssets();
    XvfbDisplay display("640x480x24");
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    folder.WriteFile("lsan.supp", "leak:libX11.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);
    Program program(display, folder, {});
    ASSERT_FALSE(program.window.empty());
    program.Key("F11");
    bool said = false;
    for (int waited = 0; waited < 20000 && !said; waited += 250) {
        said = folder.ReadFile("out.txt").find("Unable to change the window: ") != std::string::npos;
        if (!said)
            XvfbDisplay::Sleep(250);
    }
    EXPECT_TRUE(said) << folder.ReadFile("out.txt");
    program.window = display.WaitForWindow("El Trundlebeak", 20000);
    ASSERT_FALSE(program.window.empty()) << "the window is still there";
    EXPECT_TRUE(program.WaitForGeometry(450, 640));
    program.Key("q");
    EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
}
