// The engine's life cycle, main loop, event dispatch, key table, step pacing and object iteration.
#include "engine/BaseEngine.h"
#include "engine/video/DisplayableObject.h"
#include "engine/input/GameKeys.h"
#include "EngineTestFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// The largest symbol a key event can carry: SDLKey values fit in 9 bits.
constexpr int LargestKeySymbol = (1 << 9) - 1;

// How RecordingEngine writes down a key press or release.
std::string Down(int key, bool held) {
    return "down " + std::to_string(key) + (held ? " held" : "");
}
// A release is expected without " held" because the engine clears the key's slot before it calls
// OnKeyUp, so the default fits the usual case.
std::string Up(int key, bool held = false) {
    return "up " + std::to_string(key) + (held ? " held" : "");
}

// An engine that writes down every hook call, in order, and ends Run after a number of passes.
class RecordingEngine : public BaseEngine {
public:
    RecordingEngine() : BaseEngine(6) {}

    std::vector<std::string> log;
    // Kept apart from the log so that tests of hook order can expect a plain "step" without
    // knowing the tick time.
    std::vector<int> advancedAt;  // the time of every AdvanceObjects call
    // Compared with passes after it has been raised to 1 or more, so -1 never matches and the loop
    // then needs a quit event or another source of an exit code.
    int passesBeforeExit = -1;    // Run ends after this many passes (never when -1)
    int exitOnKey = -1;           // OnKeyDown of this key sets exitCode to exitValue
    int exitValue = 0;
    int passes = 0;

    void OnKeyDown(int key) override {
        // The key table is asked from inside the hook, so the entry shows whether the engine had
        // already updated it. A code without a slot is logged as a press that is not held.
        log.push_back(Down(key, IsKeyDown(key) != 0));
        if (key == exitOnKey)
            exitCode = exitValue;
    }
    void OnKeyUp(int key) override {
        log.push_back(Up(key, IsKeyDown(key) != 0));
    }
    void OnMouseMove(int x, int y) override {
        log.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void OnMouseDown(int button, int x, int y) override {
        log.push_back("press " + std::to_string(button) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void OnMouseUp(int button, int x, int y) override {
        log.push_back("release " + std::to_string(button) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    int CreateObjects() override {
        log.push_back("create");
        // The base version still runs after the entry is made, here and in the other overrides
        // that forward, so the recording adds to the engine's behaviour and does not replace it.
        return BaseEngine::CreateObjects();
    }
    void PaintBackground() override {
        log.push_back("paint");
        BaseEngine::PaintBackground();
    }
    void OnShutdown() override { log.push_back("shutdown"); }
    void Step() override {
        log.push_back("step");
        BaseEngine::Step();
    }
    void AdvanceObjects(int time) override {
        advancedAt.push_back(time);
        BaseEngine::AdvanceObjects(time);
    }
    void Render() override {
        log.push_back("render");
        BaseEngine::Render();
        // The count is raised before the comparison, so passesBeforeExit = 1 ends the loop after
        // the first Render. An exitCode of -1 means keep running, so storing 0 is enough to stop,
        // and by then the pass has already done its step check and its rendering.
        if (++passes == passesBeforeExit)
            exitCode = 0;
    }
};

// Starts a recording engine on the dummy driver with an empty event queue and an empty log.
void StartQuietly(RecordingEngine& engine) {
    ASSERT_EQ(harness::StartEngine(engine), 0);
    // The SDL queue belongs to the whole process, so events left over from start-up or from an
    // earlier test would be dispatched in the first pass and put unexpected entries in the log.
    DrainEvents();
    // Start itself logs "create" and "paint". Dropping them lets each test compare the log with
    // only what its own calls cause.
    engine.log.clear();
}

// Tick times handed out one per call, the last one repeated.
std::function<int()> TickTable(std::vector<int> times) {
    // The position is shared through a pointer because std::function may be copied, and all copies
    // must go on from the same place. It also lets the lambda, whose call operator is const,
    // advance it.
    auto index = std::make_shared<size_t>(0);
    return [times, index] {
        // The index is capped at the last element, so {40, 45, 50} gives 40, 45, 50, 50 and so on.
        // The table must hold at least one time, since size() - 1 has no meaning for an empty one.
        const int now = times[std::min(*index, times.size() - 1)];
        ++*index;
        return now;
    };
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start, Shutdown and the destructor

TEST(BaseEngineStart, OpensTheWindowAndBackgroundAndPreparesTheGame) {
    WorkFolder folder;
    RecordingEngine engine;
    ASSERT_EQ(harness::StartEngine(engine), 0);

    ASSERT_NE(engine.screen, nullptr);
    EXPECT_EQ(engine.screen->w, 450);
    EXPECT_EQ(engine.screen->h, 640);
    EXPECT_EQ(engine.screen->format->BitsPerPixel, 32);
    EXPECT_EQ(engine.screenWidth, 450);
    EXPECT_EQ(engine.screenHeight, 640);
    // SDL gives the pitch in bytes and a 32-bit pixel takes 4 of them. The value is checked
    // against the pitch and not the width of 450, because a surface row may carry padding.
    EXPECT_EQ(engine.pixelsPerRow, engine.screen->pitch / 4);

    ASSERT_NE(engine.background, nullptr);
    EXPECT_EQ(engine.background->w, 450);
    EXPECT_EQ(engine.background->h, 640);
    EXPECT_EQ(engine.background->format->BitsPerPixel, 32);
    // These masks put red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, which is why a
    // colour can be written as 0xRRGGBB, such as 0xFFFF00 for yellow.
    EXPECT_EQ(engine.background->format->Rmask, 0x00FF0000u);
    EXPECT_EQ(engine.background->format->Gmask, 0x0000FF00u);
    EXPECT_EQ(engine.background->format->Bmask, 0x000000FFu);
    // The base background is yellow, painted by PrepareGame after the objects were made.
    EXPECT_EQ(harness::CountColour(engine, 0xFFFF00, 0, 0, 450, 640, engine.background), 450 * 640);
    EXPECT_EQ(engine.log, (std::vector<std::string>{"create", "paint"}));

    char* title = nullptr;
    char* icon = nullptr;
    // SDL hands back pointers to strings it keeps itself, so neither may be freed here.
    SDL_WM_GetCaption(&title, &icon);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "El Trundlebeak");

    EXPECT_NE(engine.keyTable, nullptr);
    // The font system is ready although no default font is open; the two are set up separately.
    EXPECT_TRUE(engine.fonts.IsReady());
    EXPECT_EQ(engine.defaultFont, nullptr);
    EXPECT_TRUE(engine.redrawPending);
    EXPECT_TRUE(engine.wholeRedraw);
    engine.Shutdown();
}

TEST(BaseEngineStart, OpensTheDefaultFontAtOnce) {
    WorkFolder folder;
    const std::string font = CopyFontInto(folder);
    if (font.empty())
        GTEST_SKIP() << "no TrueType font on this system";
    // The last argument 0 keeps a driver already chosen in the environment; "dummy" is used only
    // when none is set.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    BaseEngine engine(6);
    // Capturing has to begin before Start, because the line about loading the font is printed
    // during that call.
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine.Start("El Trundlebeak", 450, 640, font.c_str(), 14), 0);
    std::fflush(stdout);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Loading font: 14 point " + font + "\n");
    ASSERT_NE(engine.defaultFont, nullptr);
    EXPECT_NE(engine.defaultFont->handle, nullptr);
    EXPECT_EQ(engine.defaultFont->pointSize, 14);
    EXPECT_EQ(engine.defaultFont->path, font);
    engine.Shutdown();
}

TEST(BaseEngineStart, AnEmptyFontPathLeavesNoDefaultFont) {
    WorkFolder folder;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    BaseEngine engine(6);
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine.Start("El Trundlebeak", 450, 640, "", 14), 0);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(engine.defaultFont, nullptr);
    // The count shows that no font entry was made at all, not merely that the default pointer is
    // null.
    EXPECT_EQ(engine.fonts.GetCount(), 0);
    engine.Shutdown();
}

namespace {

// What a Start that ran in a child process left behind.
struct StartOutcome {
    // Keeps this value when the child did not end cleanly or left no summary, so that neither
    // expected result, 1 or 2, can match by accident.
    int result = -99;
    std::string errorOutput;   // everything written to standard error
    std::string sdlError;      // SDL_GetError() right after Start
    std::string summary;       // what was set up
};

// Runs Start in a forked child, so that its atexit handlers and SDL state stay out of this
// process. The video driver and the window size are the child's.
StartOutcome StartInChild(const char* driver, int width, int height) {
    // The child cannot hand its variables back, so it leaves two files for the parent: the text
    // sent to standard error and a summary. Both have relative paths, so parent and child must
    // share the same current folder.
    const pid_t child = childprocess::Fork(
        [&]() -> int {
            SDL_Quit();  // forget any video this process had opened before the fork
            // Here the last argument is 1, so the driver given by the test replaces whatever the
            // environment already names.
            setenv("SDL_VIDEODRIVER", driver, 1);
            const int errorFile = open("child-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Descriptor 2 is redirected before the engine starts, so that the messages Start
            // writes to standard error land in the file.
            dup2(errorFile, 2);
            RecordingEngine engine;
            const int result = engine.Start("El Trundlebeak", width, height, nullptr, 16);
            std::fflush(stderr);
            // Copied at once, because later SDL calls may replace the error text, and the tests
            // compare it word for word with the printed message.
            const std::string sdlError = SDL_GetError();
            char* title = nullptr;
            char* icon = nullptr;
            SDL_WM_GetCaption(&title, &icon);
            std::string hooks;
            // Each entry is followed by a comma, so a run in which no hook was called ends in a
            // bare "hooks=".
            for (const auto& entry : engine.log)
                hooks += entry + ",";
            // The summary has three lines, in the order in which the parent reads them: the
            // result, the SDL error and the state. The last has no line end, so the parent can
            // compare it without trimming. The error text must fit on one line, or the state would
            // be read from the wrong place.
            FILE* out = std::fopen("child-summary.txt", "w");
            std::fprintf(out, "%d\n%s\nscreen=%d keys=%d ready=%d caption=%s hooks=%s", result,
                         sdlError.c_str(), engine.screen != nullptr, engine.keyTable != nullptr,
                         engine.fonts.IsReady(), title != nullptr ? title : "(none)", hooks.c_str());
            // Closing writes out the buffered text. It must come before _exit, which does not
            // flush stdio streams.
            std::fclose(out);
            _exit(0);  // as it stands: the engine is not torn down, so nothing more is written
        },
        0);
    StartOutcome outcome;
    const childprocess::Outcome ended = childprocess::WaitFor(child, -1);
    if (!ended.exited || ended.status != 0)
        return outcome;
    FILE* in = std::fopen("child-summary.txt", "r");
    if (in == nullptr)
        return outcome;
    char line[1024] = {};
    if (std::fgets(line, sizeof line, in) != nullptr)
        outcome.result = std::atoi(line);
    if (std::fgets(line, sizeof line, in) != nullptr) {
        outcome.sdlError = line;
        // fgets keeps the line end, and the child writes one even after an empty error, so there
        // is a character to remove: "\n" becomes an empty string.
        outcome.sdlError.pop_back();  // the line end
    }
    if (std::fgets(line, sizeof line, in) != nullptr)
        outcome.summary = line;
    std::fclose(in);
    FILE* errors = std::fopen("child-stderr.txt", "r");
    if (errors != nullptr) {
        // Pieces are joined until the end of the file, so extra messages or a line longer than the
        // buffer still show up in the comparison.
        while (std::fgets(line, sizeof line, errors) != nullptr)
            outcome.errorOutput += line;
        std::fclose(errors);
    }
    return outcome;
}

}  // namespace

TEST(BaseEngineStart, AVideoSystemThatCannotStartReturnsOneWithNothingSetUp) {
    WorkFolder folder;
    const StartOutcome outcome = StartInChild("no-such-video-driver", 450, 640);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_FALSE(outcome.sdlError.empty());
    EXPECT_EQ(outcome.errorOutput, "Unable to init SDL: " + outcome.sdlError + "\n");
    // With SDL itself not started, none of the later stages ran: the fonts are not ready and there
    // is no caption. When only the video mode fails, the fonts are ready and the caption is set,
    // which shows that both come before the check of the window.
    EXPECT_EQ(outcome.summary, "screen=0 keys=0 ready=0 caption=(none) hooks=");
}

TEST(BaseEngineStart, NoVideoModeReturnsTwoWithoutKeyTableOrGame) {
    WorkFolder folder;
    // The dummy driver refuses a window without height.
    const StartOutcome outcome = StartInChild("dummy", 450, 0);
    EXPECT_EQ(outcome.result, 2);
    EXPECT_FALSE(outcome.sdlError.empty());
    EXPECT_EQ(outcome.errorOutput, "Unable to set up video: " + outcome.sdlError + "\n");
    // The caption was set before the failure was noticed; the game was never prepared.
    EXPECT_EQ(outcome.summary, "screen=0 keys=0 ready=1 caption=El Trundlebeak hooks=");
}

TEST(BaseEngineLifeCycle, ShutdownCallsItsHookAndReleasesTheKeyTable) {
    WorkFolder folder;
    RecordingEngine engine;
    StartQuietly(engine);
    // A key is held down first, so that the 0 read after Shutdown comes from the released table
    // and not from a key that was never pressed.
    harness::PushKey(SDLK_LEFT, true);
    engine.passesBeforeExit = 1;
    engine.Run();
    ASSERT_EQ(engine.IsKeyDown(SDLK_LEFT), 1);
    engine.log.clear();
    engine.Shutdown();
    EXPECT_EQ(engine.log, (std::vector<std::string>{"shutdown"}));
    EXPECT_EQ(engine.keyTable, nullptr);
    // After Shutdown there is no table to look in, and the question must still get the answer 0.
    EXPECT_EQ(engine.IsKeyDown(SDLK_LEFT), 0);
}

namespace {
// Counts its own destruction.
class CountedObject : public DisplayableObject {
public:
    // The counter is borrowed and is written in the destructor, so it must outlive the object.
    CountedObject(BaseEngine* owner, int* destroyed) : DisplayableObject(owner), counter(destroyed) {}
    ~CountedObject() override { ++*counter; }
    void Draw() override {}

private:
    int* counter;
};
}  // namespace

TEST(BaseEngineLifeCycle, TheEngineOnlyBorrowsItsObjects) {
    WorkFolder folder;
    int destroyed = 0;
    // The objects are declared outside the block that holds the engine, with no owner. When the
    // count is read, both Shutdown and the engine's destructor have run while the objects are
    // still alive, so any deletion by the engine would show.
    CountedObject a(nullptr, &destroyed), b(nullptr, &destroyed), c(nullptr, &destroyed);
    {
        BaseEngine engine(6);
        ASSERT_EQ(harness::StartEngine(engine), 0);
        engine.SetObjects({&a, &b, &c});
        EXPECT_EQ(engine.GetObjectCount(), 3);
        EXPECT_EQ(engine.GetObject(1), &b);
        engine.Shutdown();
    }
    EXPECT_EQ(destroyed, 0) << "the objects belong to whoever built them";
}

// ---------------------------------------------------------------------------------------------
// The main loop and event dispatch

TEST(BaseEngineRun, ABurstOfEventsCallsTheHooksInQueueOrderThenStepsAndRenders) {
    WorkFolder folder;
    RecordingEngine engine;
    StartQuietly(engine);
    // This key goes down and up within one burst. Its press is still expected as held, which holds
    // only if each event changes the table and calls its hook before the next event is taken.
    harness::PushKey(SDLK_a, true);
    harness::PushKey(SDLK_a, false);
    harness::PushKey(SDLK_b, true);
    PushMotion(12, 34);
    PushButton(SDL_MOUSEBUTTONDOWN, 1, 5, 6);
    PushButton(SDL_MOUSEBUTTONUP, 3, 449, 639);
    harness::PushKey(Key::Last, true);
    // Key::Last is the last code with a slot, so this one lies just past the table: its press
    // reaches the hook but is logged as not held. The largest symbol checks the same for a release
    // far outside.
    harness::PushKey(Key::Last + 1, true);
    harness::PushKey(LargestKeySymbol, false);
    engine.passesBeforeExit = 1;

    EXPECT_EQ(engine.Run(), 0);

    // The key table changes before the hook runs; codes past the table reach the hooks only.
    const std::vector<std::string> expected{
        Down(SDLK_a, true), Up(SDLK_a), Down(SDLK_b, true), "move 12 34", "press 1 5 6",
        "release 3 449 639", Down(Key::Last, true), Down(Key::Last + 1, false), Up(LargestKeySymbol),
        "step", "render"};
    EXPECT_EQ(engine.log, expected);
    EXPECT_EQ(engine.IsKeyDown(SDLK_a), 0);
    EXPECT_EQ(engine.IsKeyDown(SDLK_b), 1);
    EXPECT_EQ(engine.IsKeyDown(Key::Last), 1);
    // Move, press and release each keep their own position. The three events use different points,
    // so a value stored in the wrong pair of fields would be noticed.
    EXPECT_EQ(engine.mouseMoveX, 12);
    EXPECT_EQ(engine.mouseMoveY, 34);
    EXPECT_EQ(engine.mouseDownX, 5);
    EXPECT_EQ(engine.mouseDownY, 6);
    EXPECT_EQ(engine.mouseUpX, 449);
    EXPECT_EQ(engine.mouseUpY, 639);
    engine.Shutdown();
}

TEST(BaseEngineRun, KeyTableAnswersOnlyForCodesInsideIt) {
    WorkFolder folder;
    RecordingEngine engine;
    StartQuietly(engine);
    harness::PushKey(0, true);
    harness::PushKey(Key::Last, true);
    engine.passesBeforeExit = 1;
    engine.Run();
    struct Case {
        int key;
        int held;
    };
    // Only the two ends of the table are pressed. Their neighbours 1 and Key::Last - 1 must read
    // 0, which catches an index off by one, and the codes outside, down to INT_MIN and up to
    // INT_MAX, must be answered without a look into the table.
    const Case cases[] = {{0, 1}, {1, 0}, {Key::Last - 1, 0}, {Key::Last, 1}, {Key::Last + 1, 0},
                          {-1, 0}, {-(Key::Last + 1), 0}, {INT_MIN, 0}, {INT_MAX, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(engine.IsKeyDown(c.key), c.held) << "key " << c.key;
    engine.Shutdown();
}

TEST(BaseEngineRun, QuitInMidBurstEndsAtOnceAndLeavesTheRestQueued) {
    WorkFolder folder;
    RecordingEngine engine;
    StartQuietly(engine);
    harness::PushKey(SDLK_a, true);
    PushQuit();
    harness::PushKey(SDLK_b, true);
    // A limit, so that the test still ends and fails on the log if the quit request is passed
    // over.
    engine.passesBeforeExit = 5;

    EXPECT_EQ(engine.Run(), 0);

    // Neither "step" nor "render" appears: a quit leaves the pass in the middle of its event
    // handling.
    EXPECT_EQ(engine.log, (std::vector<std::string>{Down(SDLK_a, true)}));
    // A quit does not touch exitCode, so the loop ended because of the event and not through the
    // code.
    EXPECT_EQ(engine.exitCode, -1);
    EXPECT_EQ(engine.IsKeyDown(SDLK_b), 0);
    SDL_Event left{};
    ASSERT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_KEYDOWN);
    EXPECT_EQ(left.key.keysym.sym, SDLK_b);
    engine.Shutdown();
}

TEST(BaseEngineRun, ExitCodeSetByAHookFinishesThePassAndAlwaysReturnsZero) {
    // Every value other than -1 must stop the loop. The -2 shows that the test is for "not -1" and
    // not for "zero or more".
    for (const int value : {0, 7, -2, INT_MAX}) {
        WorkFolder folder;
        RecordingEngine engine;
        StartQuietly(engine);
        engine.exitOnKey = SDLK_q;
        engine.exitValue = value;
        harness::PushKey(SDLK_q, true);
        // Queued behind the key that sets the exit code, to show that the rest of the burst is
        // still dispatched before the loop ends.
        harness::PushKey(SDLK_b, true);

        EXPECT_EQ(engine.Run(), 0) << "exit code " << value;

        const std::vector<std::string> expected{Down(SDLK_q, true), Down(SDLK_b, true), "step", "render"};
        EXPECT_EQ(engine.log, expected) << "exit code " << value;
        EXPECT_EQ(engine.exitCode, value);
        engine.Shutdown();
    }
}

TEST(BaseEngineRun, ExitCodeSetBeforeRunMakesNoPass) {
    WorkFolder folder;
    RecordingEngine engine;
    StartQuietly(engine);
    int reads = 0;
    engine.SetTickSource([&reads] { return ++reads; });
    engine.exitCode = 0;
    EXPECT_EQ(engine.Run(), 0);
    EXPECT_TRUE(engine.log.empty());
    // The tick source was never asked, so the exit code is looked at before the clock is read.
    EXPECT_EQ(reads, 0);
    engine.Shutdown();
}

// A host that calls the engine pass by pass (a browser page) gets from each call what one turn
// of Run's loop does, without the wait, and is told when the loop is over.
TEST(BaseEngineRun, OnePassAtATimeDoesWhatALoopTurnDoesAndSaysWhenTheLoopIsOver) {
    struct Case {
        const char* what;
        bool quit;             // a quit request waits in the queue
        int exitOnKey;         // a key whose hook sets exitCode; 0 for none
        bool goesOn;           // what the pass returns
        bool passed;           // the pass stepped and rendered
    };
    const Case cases[] = {
        {"a plain pass", false, 0, true, true},
        {"a quit request", true, 0, false, false},
        {"an exit code set by a hook", false, SDLK_q, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        RecordingEngine engine;
        StartQuietly(engine);
        int waits = 0;
        // Counts the calls and returns at once, so a wait inside RunPass would be seen without
        // costing any time.
        engine.SetWaiter([&waits](int) { ++waits; });
        engine.SetTickSource(TickTable({20}));
        if (c.quit)
            PushQuit();
        if (c.exitOnKey != 0) {
            engine.exitOnKey = c.exitOnKey;
            engine.exitValue = 3;
            harness::PushKey(c.exitOnKey, true);
        }
        EXPECT_EQ(engine.RunPass(), c.goesOn);
        // This holds for the quit case too, so the clock is read even in a pass that a quit cuts
        // short.
        EXPECT_EQ(engine.tickTime, 20);
        const bool stepped = std::find(engine.log.begin(), engine.log.end(), "step") != engine.log.end();
        const bool rendered = std::find(engine.log.begin(), engine.log.end(), "render") != engine.log.end();
        EXPECT_EQ(stepped, c.passed);
        EXPECT_EQ(rendered, c.passed);
        EXPECT_EQ(waits, 0);  // the host paces the passes, never the engine
        // The quit case is left out because a quit leaves exitCode at -1. The repeated call checks
        // the stop that comes from a set exitCode, which lasts.
        if (!c.goesOn && !c.quit) {
            // Over: another call does nothing.
            engine.log.clear();
            EXPECT_FALSE(engine.RunPass());
            EXPECT_TRUE(engine.log.empty());
        }
        engine.Shutdown();
    }
}

// ---------------------------------------------------------------------------------------------
// Step pacing

struct PacingCase {
    const char* name;
    std::vector<int> ticks;        // tick time of each pass
    std::vector<int> steppedAt;    // tick times of the passes that step
    std::vector<int> waitedFor;    // the due tick the loop waits for after each pass but the last
};

// GoogleTest finds this by the namespace of its argument, so it must stay in the same namespace as
// PacingCase. With it, a failure prints the case's name and not the bytes of the struct.
void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.name; }

class BaseEnginePacing : public testing::TestWithParam<PacingCase> {};

TEST_P(BaseEnginePacing, StepsAtMostOncePerTenMillisecondsWithoutCatchingUp) {
    const PacingCase& c = GetParam();
    WorkFolder folder;
    RecordingEngine engine;
    StartQuietly(engine);
    engine.SetTickSource(TickTable(c.ticks));
    std::vector<int> waits;
    // Notes the due tick and returns at once, so the sequences run on made-up time and no test
    // really waits.
    engine.SetWaiter([&waits](int dueTick) { waits.push_back(dueTick); });
    // One pass for each tick in the table, so every listed time is used once and the repetition of
    // the last one never comes into play.
    engine.passesBeforeExit = static_cast<int>(c.ticks.size());

    EXPECT_EQ(engine.Run(), 0);

    EXPECT_EQ(engine.passes, static_cast<int>(c.ticks.size()));
    EXPECT_EQ(engine.advancedAt, c.steppedAt);
    EXPECT_EQ(waits, c.waitedFor) << "after a pass the loop waits for the next step, never after the last";
    // The next step is due 10 after the tick that really stepped, not 10 after the time it was
    // due. Without any step it stays at its starting value of 0.
    EXPECT_EQ(engine.nextStepTime, c.steppedAt.empty() ? 0 : c.steppedAt.back() + 10);
    EXPECT_EQ(engine.tickTime, c.ticks.back());
    EXPECT_EQ(engine.GetClock(), c.ticks.back());
    engine.Shutdown();
}

// A pass steps when its tick has reached nextStepTime, which starts at 0 and then becomes that
// tick plus 10. In the first case 0 steps and sets 10, so 4 and 9 only wait; 10 steps and sets 20;
// 35 steps once and sets 45, not 30; 40 and 44 wait and 45 steps. Eight passes give seven waits,
// since the last is not followed by one.
INSTANTIATE_TEST_SUITE_P(
    TickSequences, BaseEnginePacing,
    testing::Values(
        PacingCase{"MissedStepsAreNotMadeUp", {0, 4, 9, 10, 35, 40, 44, 45}, {0, 10, 35, 45},
                   {10, 10, 10, 20, 45, 45, 45}},
        PacingCase{"EveryTenMilliseconds", {0, 10, 20, 30}, {0, 10, 20, 30}, {10, 20, 30}},
        PacingCase{"ManyPassesWithinOneStep", {100, 100, 101, 109, 109, 110}, {100, 110},
                   {110, 110, 110, 110, 110}},
        PacingCase{"NegativeTimesWaitForZero", {-20, -1, 0, 5, 9, 10}, {0, 10}, {0, 0, 10, 10, 10}},
        PacingCase{"TimeGoingBackWaits", {50, 30, 59, 60}, {50, 60}, {60, 60, 60}}),
    [](const testing::TestParamInfo<PacingCase>& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// Iteration over the objects

enum class Operation { Draw, Erase, Advance };

// Stands outside the unnamed namespace, next to Operation, so that GoogleTest can find it through
// its argument.
void PrintTo(Operation operation, std::ostream* out) {
    *out << (operation == Operation::Draw ? "Draw" : operation == Operation::Erase ? "Erase" : "Advance");
}

namespace {

// Writes its name into a shared log on each operation; one of them may run an action instead.
class LoggingObject : public DisplayableObject {
public:
    // The log and the counter are borrowed and may be shared by several objects, so both must
    // outlive each of them.
    LoggingObject(BaseEngine* owner, std::string objectName, std::vector<std::string>* sharedLog,
                  int* destroyed)
        : DisplayableObject(owner), name(std::move(objectName)), log(sharedLog), counter(destroyed) {}
    ~LoggingObject() override { ++*counter; }

    void Draw() override { Happen("draw"); }
    void EraseFromScreen() override { Happen("erase"); }
    void Advance(int time) override { Happen("advance " + std::to_string(time)); }

    // Runs after the log entry, when set. Held outside the object, since it may delete the object.
    const std::function<void()>* action = nullptr;

private:
    // The action has to stay the last thing done here: it may have destroyed this object, and then
    // no member may be read any more.
    void Happen(const std::string& what) {
        log->push_back(name + " " + what);
        if (action != nullptr)
            (*action)();
    }

    std::string name;
    std::vector<std::string>* log;
    int* counter;
};

void RunOperation(BaseEngine& engine, Operation operation) {
    switch (operation) {
    case Operation::Draw: engine.DrawObjects(); break;
    case Operation::Erase: engine.EraseObjects(); break;
    case Operation::Advance: engine.AdvanceObjects(7); break;
    }
}

// The 7 must match the time that RunOperation passes to AdvanceObjects, since the tests compare
// the full text of the entry.
std::string OperationWord(Operation operation) {
    switch (operation) {
    case Operation::Draw: return "draw";
    case Operation::Erase: return "erase";
    default: return "advance 7";
    }
}

}  // namespace

class BaseEngineIteration : public testing::TestWithParam<Operation> {};

TEST_P(BaseEngineIteration, VisitsEveryObjectInOrderAndClearsTheChangeFlag) {
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    std::vector<std::string> log;
    int destroyed = 0;
    LoggingObject a(&engine, "A", &log, &destroyed), b(&engine, "B", &log, &destroyed),
        c(&engine, "C", &log, &destroyed);
    engine.SetObjects({&a, &b, &c});
    // Raised by hand, so that the 0 checked afterwards is the work of the operation itself.
    engine.objectsChanged = 1;
    RunOperation(engine, GetParam());
    const std::string word = OperationWord(GetParam());
    EXPECT_EQ(log, (std::vector<std::string>{"A " + word, "B " + word, "C " + word}));
    EXPECT_EQ(engine.objectsChanged, 0);
    engine.Shutdown();
}

TEST_P(BaseEngineIteration, StopsRightAfterTheObjectThatReplacedTheList) {
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    std::vector<std::string> log;
    int destroyed = 0;
    // The first three objects live on the heap so that they can be freed while the engine is still
    // going through the list. The three that replace them belong to the test and live to its end.
    auto a = std::make_unique<LoggingObject>(&engine, "A", &log, &destroyed);
    auto b = std::make_unique<LoggingObject>(&engine, "B", &log, &destroyed);
    auto c = std::make_unique<LoggingObject>(&engine, "C", &log, &destroyed);
    LoggingObject d(&engine, "D", &log, &destroyed), e(&engine, "E", &log, &destroyed),
        f(&engine, "F", &log, &destroyed);
    engine.SetObjects({a.get(), b.get(), c.get()});
    // B replaces the whole list and frees the old objects (itself included), the way the game
    // changes state.
    const std::function<void()> replaceList = [&] {
        // The old list is dropped and the new one put in place before anything is freed, so the
        // engine never holds a pointer to a deleted object. B goes last, while its own method is
        // still running; the function it runs survives because it belongs to the test.
        engine.DestroyObjects();
        engine.SetObjects({&d, &e, &f});
        a.reset();
        c.reset();
        b.reset();
    };
    b->action = &replaceList;
    RunOperation(engine, GetParam());
    const std::string word = OperationWord(GetParam());
    // C is freed by now and must not be touched, and the new objects must wait for the next round.
    // The engine therefore has to notice the change after each object, before it takes another
    // pointer.
    EXPECT_EQ(log, (std::vector<std::string>{"A " + word, "B " + word}));
    EXPECT_EQ(destroyed, 3);
    // The flag raised during the visit is still set, so an operation must not clear it on the way
    // out after a replacement.
    EXPECT_EQ(engine.objectsChanged, 1);
    EXPECT_EQ(engine.GetObject(0), &d);
    engine.Shutdown();
}

TEST_P(BaseEngineIteration, AnEmptyListDoesNothingButClearTheFlag) {
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    // Starts at 1 to show that the flag is cleared even when there is no object to visit.
    engine.objectsChanged = 1;
    RunOperation(engine, GetParam());
    EXPECT_EQ(engine.objectsChanged, 0);
    EXPECT_EQ(engine.GetObjectCount(), 0);
    engine.Shutdown();
}

// GoogleTest allows only letters, digits and underscores in these names, so each operation is
// given as a plain word.
INSTANTIATE_TEST_SUITE_P(Operations, BaseEngineIteration,
                         testing::Values(Operation::Draw, Operation::Erase, Operation::Advance),
                         [](const testing::TestParamInfo<Operation>& test) {
                             switch (test.param) {
                             case Operation::Draw: return std::string("Draw");
                             case Operation::Erase: return std::string("Erase");
                             default: return std::string("Advance");
                             }
                         });

TEST(BaseEngineObjects, DestroyObjectsForgetsTheListWithoutFreeingItsObjects) {
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    int destroyed = 0;
    CountedObject a(&engine, &destroyed), b(&engine, &destroyed);
    engine.SetObjects({&a, &b});
    // Lowered by hand, so that the 1 found after DestroyObjects can only come from that call. The
    // same is done again below for CreateObjects.
    engine.objectsChanged = 0;
    engine.DestroyObjects();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(engine.GetObjectCount(), 0);
    EXPECT_EQ(engine.objectsChanged, 1);
    // The base CreateObjects only empties the list.
    engine.SetObjects({&a});
    engine.objectsChanged = 0;
    EXPECT_EQ(engine.CreateObjects(), 0);
    EXPECT_EQ(engine.GetObjectCount(), 0);
    EXPECT_EQ(engine.objectsChanged, 1);
    EXPECT_EQ(destroyed, 0);
    engine.Shutdown();
}

TEST(BaseEngineObjects, AStepAdvancesTheObjectsWithTheTickTime) {
    WorkFolder folder;
    RecordingEngine engine;
    StartQuietly(engine);
    std::vector<std::string> log;
    int destroyed = 0;
    LoggingObject a(&engine, "A", &log, &destroyed), b(&engine, "B", &log, &destroyed);
    engine.SetObjects({&a, &b});
    // The first step comes at 40 and makes the next one due at 50, so the pass at 45 advances
    // nothing and the one at 50 advances again. Within a pass both objects are advanced before
    // either is drawn.
    engine.SetTickSource(TickTable({40, 45, 50}));
    engine.passesBeforeExit = 3;
    engine.Run();
    // Render draws the objects too, on the first pass only (nothing asks again afterwards).
    const std::vector<std::string> expected{"A advance 40", "B advance 40", "A draw", "B draw",
                                            "A advance 50", "B advance 50"};
    EXPECT_EQ(log, expected);
    engine.Shutdown();
}
