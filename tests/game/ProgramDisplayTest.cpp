// The real program's window under Xvfb: enlarged with --scale, made to fit the screen, full screen
// (filling the screen, or by whole factors) and back with F11, and a game that pauses when another
// window takes the keyboard.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gametest;

namespace {

constexpr const char* XvfbScreen = "2048x1536x24";  // room for a 900 x 1280 window
constexpr int ScreenWidth = 2048;
constexpr int ScreenHeight = 1536;

using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

class Program {
public:
    Program(const XvfbDisplay& x, const WorkFolder& f, const std::vector<std::string>& options,
            const std::vector<std::string>& moreEnvironment = {})
        : display(x), folder(f) {
        std::vector<std::string> command = {TRUNDLE_PROGRAM, "--data-dir", folder.Path() + "/assets"};
        command.insert(command.end(), options.begin(), options.end());
        std::vector<std::string> environment = {"HOME=" + folder.Path(), "XDG_CONFIG_HOME=" + folder.Path() + "/config",
                                                "XDG_DATA_HOME=" + folder.Path() + "/data"};
        environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
        pid = display.Launch(command, folder.Path(), folder.Path() + "/out.txt", environment);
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
        return XvfbDisplay::Poll([&] {
            const std::string path = folder.Path() + "/shot.png";
            if (!display.Screenshot(path))
                return false;
            Picture shot(IMG_Load(path.c_str()), &SDL_FreeSurface);
            return shot && check(shot.get());
        }, WaitMs);
    }
    bool WaitForGeometry(int width, int height) const {
        return XvfbDisplay::Poll([&] {
            const Geometry g = WindowGeometry();
            return g.width == width && g.height == height;
        }, WaitMs);
    }
    bool WaitForPlace(int x, int y) const {
        return XvfbDisplay::Poll([&] {
            const Geometry g = WindowGeometry();
            return g.x == x && g.y == y;
        }, WaitMs);
    }
    static constexpr int WaitMs = 10000;  // for each of the waits above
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

// A screenshot's pixels as 0xRRGGBB, row by row.
struct Pixels {
    explicit Pixels(SDL_Surface* shot) : width(shot->w), height(shot->h) {
        SDL_Surface* plain = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        SDL_SetAlpha(shot, 0, SDL_ALPHA_OPAQUE);
        SDL_BlitSurface(shot, nullptr, plain, nullptr);
        values.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                values[static_cast<size_t>(y * width + x)] =
                    reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(plain->pixels) + y * plain->pitch)[x] &
                    0xFFFFFFu;
        SDL_FreeSurface(plain);
    }
    long At(int x, int y) const { return values[static_cast<size_t>(y * width + x)]; }
    int width, height;
    std::vector<long> values;
};

// The smallest rectangle holding every pixel of the screen that is not black.
SDL_Rect PictureBounds(const Pixels& screen) {
    int left = screen.width, top = screen.height, right = -1, bottom = -1;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.At(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(right - left + 1),
                    static_cast<Uint16>(bottom - top + 1)};
}

// The picture in `area` of the screen scaled back to the frame's size (each frame pixel read at
// the middle of the window pixels it became), against the frame: the pixels that do not match.
// The window blends a frame pixel only with its neighbours, and only where they meet, so a frame
// pixel whose eight neighbours are its own colour must come back as it is (two levels of
// rounding allowed), and any other within the range of its neighbourhood's colours.
int ScaledBackMismatches(const Pixels& screen, const SDL_Rect& area, const std::vector<long>& frame) {
    auto channel = [](long colour, int c) { return static_cast<int>((colour >> (8 * c)) & 0xFF); };
    int wrong = 0;
    for (int y = 1; y < 639; ++y)
        for (int x = 1; x < 449; ++x) {
            const long shown = screen.At(area.x + (2 * x + 1) * area.w / 900, area.y + (2 * y + 1) * area.h / 1280);
            for (int c = 0; c < 3; ++c) {
                int low = 255, high = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) {
                        const int value = channel(frame[static_cast<size_t>((y + j) * 450 + x + i)], c);
                        low = std::min(low, value);
                        high = std::max(high, value);
                    }
                const int value = channel(shown, c);
                if (value < low - 2 || value > high + 2) {
                    ++wrong;
                    break;
                }
            }
        }
    return wrong;
}

// The SDL libraries the program is tried with: the one it was built with, and SDL 1.2's
// compatibility library over SDL 2 where it is installed (what newer systems ship as SDL 1.2).
// SDL 2 draws the window through OpenGL, which on Xvfb loads Mesa's software driver and unloads
// it at the end: the memory the driver still points to from its own data then looks lost to
// LeakSanitizer, which can no longer tell whose it was. Loaded from the start, the driver stays
// to the end and its memory is what it is, still held.
std::vector<std::vector<std::string>> SdlLibraries() {
    std::vector<std::vector<std::string>> libraries = {{}};
    const std::string compat = "/usr/lib/x86_64-linux-gnu/sdl12-compat";
    if (access((compat + "/libSDL-1.2.so.0").c_str(), R_OK) == 0) {
        libraries.push_back({"LD_LIBRARY_PATH=" + compat});
        const std::string softwareDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
        if (access(softwareDriver.c_str(), R_OK) == 0)
            libraries.back().push_back("LD_PRELOAD=" + softwareDriver);
    }
    return libraries;
}

// Has the program's LeakSanitizer (in a sanitizer build) pass over what the system libraries
// keep until the process ends: X11's, and under sdl12-compat SDL 2's, its D-Bus connection's and
// what that holds.
void PassOverSystemLibrariesLeaks(const WorkFolder& folder) {
    folder.WriteFile("lsan.supp", "leak:libX11.so\nleak:libSDL2\nleak:libdbus-1.so\nleak:libasan.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);
}

// The menu's frame as the program shows it at scale 1 (a run of its own, quit at once), the frame
// other views are compared with; empty when it was not seen.
std::vector<long> MenuAtScaleOne(const XvfbDisplay& display, const WorkFolder& folder) {
    const Picture home(IMG_Load(WorkFolder::RepositoryAsset("bg-home.jpg").c_str()), &SDL_FreeSurface);
    std::vector<long> frame;
    if (!home)
        return frame;
    Program program(display, folder, {});
    if (program.window.empty())
        return frame;
    program.WaitForScreen([&](SDL_Surface* shot) {
        if (PicturePixel(shot, 200, 600) != PicturePixel(home.get(), 200, 600))
            return false;
        frame = FrameOf(shot);
        return true;
    });
    program.Key("q");
    EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0);
    return frame;
}

}  // namespace

TEST(ProgramDisplay, FullScreenFillsTheHeightOfA1920x1080ScreenAndF11GivesTheWindowBack) {
    XvfbDisplay display("1920x1080x24");
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    const Picture home(IMG_Load(WorkFolder::RepositoryAsset("bg-home.jpg").c_str()), &SDL_FreeSurface);
    ASSERT_TRUE(home);
    for (const std::vector<std::string>& library : SdlLibraries()) {
        SCOPED_TRACE(library.empty() ? "SDL 1.2" : library[0]);
        WorkFolder folder;
        folder.CopyAllAssets();
        PassOverSystemLibrariesLeaks(folder);
        Program program(display, folder, {}, library);
        ASSERT_FALSE(program.window.empty()) << folder.ReadFile("out.txt");
        std::vector<long> frame;
        ASSERT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) {
            if (PicturePixel(shot, 200, 600) != PicturePixel(home.get(), 200, 600))
                return false;
            frame = FrameOf(shot);
            return true;
        })) << "the menu at scale 1";
        const Geometry window = program.WindowGeometry();

        program.Key("F11");
        ASSERT_TRUE(program.WaitForGeometry(1920, 1080)) << "full screen covers the display";
        SDL_Rect area{0, 0, 0, 0};
        int mismatches = -1;
        EXPECT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) {
            const Pixels screen(shot);
            area = PictureBounds(screen);
            if (area.h < 1000 || std::abs(area.w * 640 - area.h * 450) > 640 ||
                std::abs(area.x - (1920 - area.w) / 2) > 1 || std::abs(area.y - (1080 - area.h) / 2) > 1)
                return false;
            mismatches = ScaledBackMismatches(screen, area, frame);
            return mismatches == 0;
        })) << "the menu " << area.w << " x " << area.h << " at " << area.x << "," << area.y
            << " in its own shape, centred, scaled back like the menu at scale 1 (" << mismatches
            << " pixels that are not)";

        program.Key("F11");
        ASSERT_TRUE(program.WaitForGeometry(450, 640)) << "the window again";
        const Geometry back = program.WindowGeometry();
        EXPECT_EQ(back.x, window.x);
        EXPECT_EQ(back.y, window.y);
        EXPECT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) { return FrameOf(shot) == frame; }))
            << "the menu at scale 1, as before";
        program.Key("q");
        EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
    }
}

TEST(ProgramDisplay, AWindowTooLargeForTheScreenOpensSmallerSaysSoOnceAndTheChoiceIsKept) {
    XvfbDisplay display("1920x1080x24");
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    const std::string notice = "would not fit the 1920 x 1080 desktop";
    struct Case {
        const char* name;
        const char* settings;  // the file before the run; nullptr for none
        std::vector<std::string> options;
        int width, height;
        const char* noticeLine;  // the one line said on standard error; nullptr for none
        const char* remembered;  // a line the file must hold after the run; nullptr: the file as it was
    };
    const Case cases[] = {
        {"the default", nullptr, {}, 450, 640, nullptr, nullptr},
        {"scale 4 asked for", nullptr, {"--scale", "4"}, 675, 960,
         "A window at scale 4 would not fit the 1920 x 1080 desktop: shown at scale 1.5\n", "scale=4"},
        {"a remembered scale 2", "sound=on\nscale=2\n", {}, 675, 960,
         "A window at scale 2 would not fit the 1920 x 1080 desktop: shown at scale 1.5\n", nullptr},
        {"the largest size that fits, asked for", nullptr, {"--scale", "1.5"}, 675, 960, nullptr, "scale=1.5"},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& library : SdlLibraries()) {
            SCOPED_TRACE(std::string(c.name) + (library.empty() ? ", SDL 1.2" : ", " + library[0]));
            WorkFolder folder;
            folder.CopyAllAssets();
            PassOverSystemLibrariesLeaks(folder);
            if (c.settings != nullptr)
                folder.WriteFile("config/trundlebeak/settings", c.settings);
            Program program(display, folder, c.options, library);
            ASSERT_FALSE(program.window.empty());
            EXPECT_TRUE(program.WaitForGeometry(c.width, c.height));
            program.Key("q");
            EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
            const std::string said = folder.ReadFile("out.txt");
            const size_t at = said.find(notice);
            if (c.noticeLine == nullptr) {
                EXPECT_EQ(at, std::string::npos) << said;
            } else {
                EXPECT_NE(said.find(c.noticeLine), std::string::npos) << said;
                EXPECT_EQ(said.find(notice, at + 1), std::string::npos) << "said once\n" << said;
            }
            const std::string after = folder.ReadFile("config/trundlebeak/settings");
            if (c.remembered != nullptr)
                EXPECT_NE(after.find(std::string(c.remembered) + "\n"), std::string::npos) << after;
            else
                EXPECT_EQ(after, c.settings != nullptr ? c.settings : "") << "not rewritten";
        }
    }
}

TEST(ProgramDisplay, ScaleTwoShowsEveryPixelAsABlockAndF11GoesFullScreenAndBack) {
    WorkFolder folder;
    folder.CopyAllAssets();
    XvfbDisplay display(XvfbScreen);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    folder.WriteFile("lsan.supp", "leak:libX11.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);

    // The menu at scale 1: the frame every other view is compared with.
    const std::vector<long> frame = MenuAtScaleOne(display, folder);
    ASSERT_FALSE(frame.empty()) << "the menu at scale 1";

    // The player's choice of sharp full screen: whole factors only.
    folder.WriteFile("config/trundlebeak/settings", "fullscreen-sharp=on\n");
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
    // With sharp full screen, the largest whole factor that fits 2048 x 1536: 2, the frame
    // centred on black.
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
    const std::string settings = "\n" + folder.ReadFile("config/trundlebeak/settings");  // every line after a line feed
    EXPECT_NE(settings.find("\nfullscreen-sharp=on\n"), std::string::npos) << "kept beside the window's\n" << settings;
    EXPECT_NE(settings.find("\nscale=2\n"), std::string::npos) << settings;
}

// Between the whole factors: the window in the frame's shape, each of its pixels the average of
// the frame pixels it covers, and the choice kept.
TEST(ProgramDisplay, ScaleOneAndAHalfShowsTheMenuAsTheAreaAverageOfTheFrame) {
    WorkFolder folder;
    folder.CopyAllAssets();
    XvfbDisplay display(XvfbScreen);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    folder.WriteFile("lsan.supp", "leak:libX11.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);

    const std::vector<long> frame = MenuAtScaleOne(display, folder);
    ASSERT_FALSE(frame.empty()) << "the menu at scale 1";

    Program program(display, folder, {"--scale", "1.5"});
    ASSERT_FALSE(program.window.empty());
    const Geometry scaled = program.WindowGeometry();
    EXPECT_EQ(scaled.width, 675);
    EXPECT_EQ(scaled.height, 960);
    int mismatches = -1;
    EXPECT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) {
        const Pixels screen(shot);
        mismatches = ScaledBackMismatches(screen, SDL_Rect{0, 0, 675, 960}, frame);
        return mismatches == 0;
    })) << mismatches << " frame pixels not shown as the average of their neighbourhood";
    program.Key("q");
    EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
    const std::string settings = "\n" + folder.ReadFile("config/trundlebeak/settings");
    EXPECT_NE(settings.find("\nscale=1.5\n"), std::string::npos) << settings;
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
    // The corner of the status bar where the sound-off mark goes, as it is with the sound on.
    auto markCorner = [](SDL_Surface* shot) {
        std::vector<long> pixels;
        for (int y = SoundOffMark::Inset; y < SoundOffMark::Inset + SoundOffMark::Size; ++y)
            for (int x = 450 - SoundOffMark::Inset - SoundOffMark::Size; x < 450 - SoundOffMark::Inset; ++x)
                pixels.push_back(PicturePixel(shot, x, y));
        return pixels;
    };
    std::vector<long> soundOn;
    ASSERT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) {
        soundOn = markCorner(shot);
        return paused(shot);
    }));

    display.Run("xdotool windowfocus --sync " + program.window);
    // The keyboard back, then s: once its mark shows, the program has taken every event that
    // came before the key, the keyboard's coming back among them.
    program.Key("s");
    EXPECT_TRUE(program.WaitForScreen([&](SDL_Surface* shot) { return markCorner(shot) != soundOn; }))
        << "the sound-off mark, once the keyboard is back";
    EXPECT_TRUE(program.WaitForScreen(paused)) << "still paused with the keyboard back";

    program.Key("m");
    program.Key("q");
    EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
}

TEST(ProgramDisplay, TheWindowsScaleIsRememberedAndAnOptionWinsOverIt) {
    XvfbDisplay display(XvfbScreen);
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
        {"a damaged line is passed over, the others count", "scale=2\nthis is not a setting\n", {}, 900, 1280,
         nullptr},
        {"a scale out of range means 1", "scale=9\n", {}, 450, 640, "scale=9"},
        {"a remembered size between the whole factors", "sound=on\nscale=1.5\n", {}, 675, 960, "scale=1.5"},
        {"a size between as the first choice by option", nullptr, {"--scale=1.25"}, 562, 800, "scale=1.25"},
        {"a whole factor by option after a size between", "scale=1.5\n", {"--scale", "2"}, 900, 1280, "scale=2"},
        {"a scale that is no number means 1", "scale=1,5\n", {}, 450, 640, "scale=1,5"},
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
            EXPECT_EQ(after, c.settings) << "a file is left as it was when nothing was chosen";
    }
}

// The window shows the game's icon (the data folder's icon.png, given before the window opens):
// an icon pixmap in its hints, or the icon's pixels in _NET_WM_ICON, whichever the SDL library
// sets. Without that file the game says so on one line and opens and plays all the same.
TEST(ProgramDisplay, TheWindowHasTheGamesIconAndAMissingIconCostsNothingElse) {
    XvfbDisplay display(XvfbScreen);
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
    const bool said = XvfbDisplay::Poll([&folder] {
        return folder.ReadFile("out.txt").find("Unable to change the window: ") != std::string::npos;
    }, 20000);
    EXPECT_TRUE(said) << folder.ReadFile("out.txt");
    program.window = display.WaitForWindow("El Trundlebeak", 20000);
    ASSERT_FALSE(program.window.empty()) << "the window is still there";
    EXPECT_TRUE(program.WaitForGeometry(450, 640));
    program.Key("q");
    EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
}

// The reproduction of a lock-out: on a screen smaller than the frame, --fullscreen used to write
// fullscreen=on and then end with status 2, and every later start did the same. Now the start
// with --fullscreen opens a window and says so once, writes nothing, and so does a start with
// the settings remembering full screen from another screen; --window starts in a window on a
// large screen whatever the settings say, and leaves them as they are.
TEST(ProgramDisplay, AFullScreenTheScreenCannotShowNeverLocksTheGameOut) {
    struct Case {
        const char* what;
        const char* screen;
        std::vector<std::string> options;
        const char* settings;  // before and, unchanged, after
        bool toldOnce;         // "Full screen cannot be shown here" on one line
    };
    const Case cases[] = {
        {"--fullscreen on 640 x 480", "640x480x24", {"--fullscreen"}, "", true},
        {"remembered full screen on 640 x 480", "640x480x24", {}, "fullscreen=on\nscale=1\n", true},
        {"--scale 1 with remembered full screen on 640 x 480", "640x480x24", {"--scale", "1"},
         "fullscreen=on\nscale=1\n", true},
        {"--window with remembered full screen on 1920 x 1080", "1920x1080x24", {"--window"},
         "fullscreen=on\nscale=1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        folder.CopyAllAssets();
        if (c.settings[0] != '\0')
            folder.WriteFile("config/trundlebeak/settings", c.settings);
        XvfbDisplay display(c.screen);
        ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
        folder.WriteFile("lsan.supp", "leak:libX11.so\n");
        setenv("LSAN_OPTIONS", ("suppressions=" + folder.Path() + "/lsan.supp").c_str(), 1);
        Program program(display, folder, c.options);
        ASSERT_FALSE(program.window.empty()) << folder.ReadFile("out.txt");
        EXPECT_TRUE(program.WaitForGeometry(450, 640)) << folder.ReadFile("out.txt");
        program.Key("q");
        EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
        program.guard.pid = -1;
        const std::string out = folder.ReadFile("out.txt");
        size_t told = 0;
        for (size_t at = out.find("Full screen cannot be shown here"); at != std::string::npos;
             at = out.find("Full screen cannot be shown here", at + 1))
            ++told;
        EXPECT_EQ(told, c.toldOnce ? 1u : 0u) << out;
        EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings"), c.settings);
    }
}

// A first start, with no display chosen in the settings file or on the command line, on a screen
// less than 1.5 times the frame's height (960 rows) opens in full screen, says so once and
// remembers it; on a larger screen, or with a window chosen, it is the 450 x 640 window and
// nothing is said or written.
TEST(ProgramDisplay, AFirstStartOnASmallScreenOpensInFullScreenAndRemembersIt) {
    const std::string notice = "the game opens in full screen";
    struct Case {
        const char* what;
        const char* screen;
        int screenWidth, screenHeight;
        std::vector<std::string> options;
        const char* settings;  // before the run; "" for no file
        bool fullScreen;       // else the 450 x 640 window, and the file as it was
    };
    const Case cases[] = {
        {"a first start on 1280 x 800", "1280x800x24", 1280, 800, {}, "", true},
        {"a first start on 1920 x 1080", "1920x1080x24", 1920, 1080, {}, "", false},
        {"--window on 1280 x 800", "1280x800x24", 1280, 800, {"--window"}, "", false},
        {"a window remembered on 1280 x 800", "1280x800x24", 1280, 800, {}, "sound=on\nscale=1\n", false},
        {"full screen left on 1280 x 800", "1280x800x24", 1280, 800, {}, "fullscreen=off\n", false},
    };
    for (const Case& c : cases) {
        XvfbDisplay display(c.screen);
        ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
        for (const std::vector<std::string>& library : SdlLibraries()) {
            SCOPED_TRACE(std::string(c.what) + (library.empty() ? ", SDL 1.2" : ", " + library[0]));
            WorkFolder folder;
            folder.CopyAllAssets();
            PassOverSystemLibrariesLeaks(folder);
            if (c.settings[0] != '\0')
                folder.WriteFile("config/trundlebeak/settings", c.settings);
            Program program(display, folder, c.options, library);
            ASSERT_FALSE(program.window.empty()) << folder.ReadFile("out.txt");
            if (c.fullScreen)
                EXPECT_TRUE(program.WaitForGeometry(c.screenWidth, c.screenHeight)) << folder.ReadFile("out.txt");
            else
                EXPECT_TRUE(program.WaitForGeometry(450, 640)) << folder.ReadFile("out.txt");
            program.Key("q");
            EXPECT_EQ(XvfbDisplay::WaitForExit(program.pid, 20000), 0) << folder.ReadFile("out.txt");
            program.guard.pid = -1;
            const std::string out = folder.ReadFile("out.txt");
            const size_t at = out.find(notice);
            EXPECT_EQ(at != std::string::npos, c.fullScreen) << out;
            if (at != std::string::npos) {
                EXPECT_EQ(out.find(notice, at + 1), std::string::npos) << "said once\n" << out;
            }
            const std::string after = "\n" + folder.ReadFile("config/trundlebeak/settings");
            if (c.fullScreen)
                EXPECT_NE(after.find("\nfullscreen=on\n"), std::string::npos) << after;
            else
                EXPECT_EQ(after, "\n" + std::string(c.settings)) << "the file as it was";
        }
    }
}
