// Frame for frame: a seeded game driven by a scripted player through every state must show exactly
// the window it showed when the reference was recorded, after every pass of the real main loop,
// and leave the recorded score file; with its sound on, without an audio device or with broken
// sound and settings files alike, and muted the same but for the sound-off mark in its corner.
//
// The reference (fixtures/frame-sequence.txt) lists "pass checksum unmarked" whenever the window
// changed, the last the frame's checksum without the sound-off mark's corner;
// fixtures/frame-sequence-scores.txt is the score file the game leaves. To record both again
// after a deliberate change of the drawing, run the test with TRUNDLE_RECORD_FRAMES set to the
// frame fixture's path (the score file goes beside it).
#include "GameTestSupport.h"
#include "engine/video/FrameChecksum.h"
#include "game/GameSettings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace gametest;
using support::Has;

// How the game's sound is set up for a run.
enum class SoundSetUp {
    None,         // no sound output at all, as the game is built
    On,           // the engine's player on SDL's dummy audio driver, every file there
    Muted,        // the same, the settings file saying sound=off
    NoDevice,     // an audio driver that does not exist
    BrokenFiles,  // one sound file missing, one corrupt, the settings file damaged
};

namespace {

const std::string FixturePath = std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/frame-sequence.txt";
const std::string ScoresFixtureName = "frame-sequence-scores.txt";

std::string ScoresFixtureBeside(const std::string& framesPath) {
    return (std::filesystem::path(framesPath).parent_path() / ScoresFixtureName).string();
}

// A frame the window showed: the pass after which it changed, its checksum, and its checksum
// without the sound-off mark's corner.
struct RecordedFrame {
    int pass = 0;
    uint64_t whole = 0;
    uint64_t unmarked = 0;
};

// What a run of the scripted game leaves.
struct Outcome {
    std::vector<RecordedFrame> frames;  // whenever the window changed
    int finalScore = -1;
    int bestLevel = 0;
    bool sawBee = false;
    bool muted = false;     // the game's mute choice at the end
    std::string scoreFile;  // the high-score file at the end
    std::string errors;     // what the run wrote on standard error
};

// Where the sound-off mark is drawn, in the menu and in the status bar alike.
const SDL_Rect MarkCorner{450 - SoundOffMark::Inset - SoundOffMark::Size, SoundOffMark::Inset, SoundOffMark::Size,
                          SoundOffMark::Size};

void ReleaseAll(TestGame& game) {
    for (int key : {Left, Right, Space})
        if (game.IsKeyDown(key) != 0)
            PushKey(key, false);
}

// Runs the scripted game with its sound set up as asked.
Outcome PlayScriptedGame(SoundSetUp setUp) {
    Outcome outcome;
    int* finalScore = &outcome.finalScore;
    int* bestLevel = &outcome.bestLevel;
    bool* sawBee = &outcome.sawBee;
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("assets/high_scores.txt", "ann\n900\nbob\n40\n");
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", setUp == SoundSetUp::NoDevice ? "nosuchdriver" : "dummy");
    if (setUp == SoundSetUp::Muted)
        folder.WriteFile("config/trundlebeak/settings", "sound=off\n");
    if (setUp == SoundSetUp::BrokenFiles) {
        std::filesystem::remove(folder.Path() + "/assets/sounds/jump.ogg");
        folder.WriteFile("assets/sounds/fall.ogg", "OggS, then nothing a decoder could use");
        folder.WriteFile("config/trundlebeak/settings", "sound off\n\x01\x02\n");
    }
    testing::internal::CaptureStderr();
    auto owned = std::make_unique<ScriptedGame>(3u);  // a seed whose climb reaches the bees and the super jump
    ScriptedGame& game = *owned;
    game.passLimit = 30000;
    EXPECT_EQ(game.StartHeadless(), 0);
    if (setUp != SoundSetUp::None) {
        game.Choices().UseSettings(GameSettings::Make());
        game.OpenSound();
    }

    std::vector<RecordedFrame>& frames = outcome.frames;
    enum Phase { Menu1, Table, Menu2, Climb, PauseHere, Resume, Name, Over, Second, Last, Done };
    int phase = Menu1;
    int phaseStart = 0;
    int games = 0;
    const int nameKeys[] = {Key::C, Backspace, Backspace, Key::ForCharacter('k'), Key::ForCharacter('i'),
                            Key::ForCharacter('w'), Key::ForCharacter('i'), Key::ForCharacter('7'), Enter};
    size_t nameKey = 0;

    game.script = [&](ScriptedGame& g, int pass) {
        // From the first drawn frame on: before it the window holds whatever the SDL library
        // left there (the classic library's software mouse pointer on the dummy driver, nothing
        // with sdl12-compat).
        const FrameChecksum::Pair sums = FrameChecksum::WholeAndLeavingOut(g, MarkCorner);
        if (pass > 0 && (frames.empty() || frames.back().whole != sums.whole))
            frames.push_back(RecordedFrame{pass, sums.whole, sums.leavingOut});
        if (g.GetState() == Playing && g.GetLevel() > *bestLevel)
            *bestLevel = g.GetLevel();
        if (g.GetState() == Playing)
            for (int i = 0; i < BeeCount; ++i)
                *sawBee = *sawBee || g.Bee(i)->IsActive();

        const int t = pass - phaseStart;
        auto next = [&](int p) {
            phase = p;
            phaseStart = pass;
        };
        switch (phase) {
        case Menu1:
            if (t == 4) { PushTap(Key::H); next(Table); }
            break;
        case Table:
            if (t == 6) { PushTap(Key::M); next(Menu2); }
            break;
        case Menu2:
            if (t == 3) { PushTap(Enter); next(Climb); }
            break;
        case Climb:
        case Second:
            if (g.GetState() == Playing) {
                if (phase == Climb)
                    SteerUpward(g);
                else if (t == 30)
                    PushKey(Right, true);  // the second game ends quickly, sideways off its pebbles
                if (phase == Climb && games == 0 && g.GetScore() >= 150 && phaseStart >= 0) {
                    ReleaseAll(g);
                    PushTap(Key::P);
                    next(PauseHere);
                }
            } else if (g.GetState() == GameOver) {
                ReleaseAll(g);
                *finalScore = g.GetScore();
                ++games;
                next(phase == Climb ? Name : Last);
            }
            break;
        case PauseHere:
            if (t == 20) { PushTap(Key::P); next(Resume); }
            break;
        case Resume:
            // Back to the climb for good: the pause has been seen once.
            phase = Climb;
            phaseStart = -1000000;
            break;
        case Name:
            if (t >= 3 && nameKey < sizeof nameKeys / sizeof nameKeys[0])
                PushTap(nameKeys[nameKey++]);
            else if (nameKey == sizeof nameKeys / sizeof nameKeys[0] && t > 15) {
                PushTap(Enter);  // saves and plays again
                next(Second);
            }
            break;
        case Last:
            if (t == 5) { PushTap(Key::H); next(Over); }
            break;
        case Over:
            if (t == 5) { PushTap(Key::Q); next(Done); }
            break;
        default:
            break;
        }
    };
    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_FALSE(game.hitLimit) << "the scripted game did not reach its end";
    EXPECT_EQ(phase, Done);
    game.Shutdown();
    outcome.muted = game.Choices().IsMuted();
    owned.reset();  // the sound closes with the game
    outcome.errors = testing::internal::GetCapturedStderr();
    outcome.scoreFile = folder.ReadFile("assets/high_scores.txt");
    return outcome;
}

// The frames of the reference, in order.
std::vector<RecordedFrame> RecordedFrames() {
    std::ifstream in(FixturePath);
    EXPECT_TRUE(in) << "missing fixture " << FixturePath;
    std::vector<RecordedFrame> reference;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        RecordedFrame frame;
        words >> frame.pass >> std::hex >> frame.whole >> frame.unmarked;
        EXPECT_TRUE(words) << "a damaged line in " << FixturePath << ": " << line;
        reference.push_back(frame);
    }
    return reference;
}

std::string RecordedScoreFile() {
    std::ifstream scores(ScoresFixtureBeside(FixturePath), std::ios::binary);
    EXPECT_TRUE(scores) << "missing fixture " << ScoresFixtureBeside(FixturePath);
    std::ostringstream bytes;
    bytes << scores.rdbuf();
    return bytes.str();
}

// The script must reach what it is meant to show, or the comparison proves little.
void ExpectTheWholeScript(const Outcome& run) {
    EXPECT_GE(run.bestLevel, 5) << "the player should climb to the super jump";
    EXPECT_TRUE(run.sawBee);
    EXPECT_GT(run.finalScore, 0);
}

// The run shows the recorded frames, in the same passes, and leaves the recorded score file.
void ExpectTheRecordedRun(const Outcome& run) {
    const std::vector<RecordedFrame>& frames = run.frames;
    ExpectTheWholeScript(run);
    EXPECT_EQ(run.scoreFile, RecordedScoreFile());

    const std::vector<RecordedFrame> reference = RecordedFrames();
    ASSERT_FALSE(reference.empty());
    for (size_t i = 0; i < reference.size() && i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].pass, reference[i].pass) << "the window changed at another pass (frame " << i << ")";
        ASSERT_EQ(frames[i].whole, reference[i].whole) << "a different window after pass " << frames[i].pass;
        ASSERT_EQ(frames[i].unmarked, reference[i].unmarked) << "frame " << i;
    }
    EXPECT_EQ(frames.size(), reference.size());
}

}  // namespace

TEST(FrameSequence, AScriptedGameThroughEveryStateShowsTheRecordedWindowAfterEveryPass) {
    const Outcome run = PlayScriptedGame(SoundSetUp::None);
    if (const char* record = std::getenv("TRUNDLE_RECORD_FRAMES")) {
        std::ofstream out(record);
        for (const RecordedFrame& frame : run.frames)
            out << frame.pass << ' ' << std::hex << frame.whole << ' ' << frame.unmarked << std::dec << '\n';
        std::ofstream(ScoresFixtureBeside(record), std::ios::binary) << run.scoreFile;
        GTEST_SKIP() << "recorded " << run.frames.size() << " frames into " << record;
    }
    ExpectTheRecordedRun(run);
}

// Sound changes nothing the game shows or writes, whatever state the sound is in; what is wrong
// with it is said once, on standard error. One case a set-up, each playing the scripted game in a
// process of its own, so that they run side by side.
struct SoundCase {
    const char* name;  // the case's name in the test list
    SoundSetUp setUp;
};

// The case as the test list shows it.
void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameSequenceSound : public testing::TestWithParam<SoundCase> {};

TEST_P(FrameSequenceSound, ShowsAndWritesTheSame) {
    switch (GetParam().setUp) {
    case SoundSetUp::On: {
        SCOPED_TRACE("sound on");
        const Outcome soundOn = PlayScriptedGame(SoundSetUp::On);
        ExpectTheRecordedRun(soundOn);
        EXPECT_FALSE(soundOn.muted);
        EXPECT_EQ(soundOn.errors, "");
        break;
    }
    case SoundSetUp::Muted: {
        // Muted, the menu and the status bar show the sound-off mark in their corner: the
        // windows change in the same passes as with the sound on (which shows the recorded
        // frames, the case above) and are the same outside that corner.
        SCOPED_TRACE("muted by the settings file");
        const Outcome run = PlayScriptedGame(SoundSetUp::Muted);
        ExpectTheWholeScript(run);
        const std::vector<RecordedFrame> reference = RecordedFrames();
        ASSERT_EQ(run.frames.size(), reference.size());
        int marked = 0;
        for (size_t i = 0; i < run.frames.size(); ++i) {
            ASSERT_EQ(run.frames[i].pass, reference[i].pass) << "frame " << i;
            ASSERT_EQ(run.frames[i].unmarked, reference[i].unmarked) << "frame " << i;
            marked += run.frames[i].whole != reference[i].whole ? 1 : 0;
        }
        EXPECT_GT(marked, 1000) << "the menu's and the play's frames carry the mark";
        EXPECT_LT(static_cast<size_t>(marked), run.frames.size()) << "the table's and game over's do not";
        EXPECT_EQ(run.scoreFile, RecordedScoreFile());
        EXPECT_TRUE(run.muted);
        EXPECT_EQ(run.errors, "");
        break;
    }
    case SoundSetUp::NoDevice: {
        SCOPED_TRACE("no audio device");
        const Outcome run = PlayScriptedGame(SoundSetUp::NoDevice);
        ExpectTheRecordedRun(run);
        const std::vector<std::string> lines = support::LinesOf(run.errors);
        ASSERT_EQ(lines.size(), 1u) << run.errors;
        EXPECT_EQ(lines[0].rfind("Sound is off: ", 0), 0u) << lines[0];
        break;
    }
    case SoundSetUp::BrokenFiles: {
        SCOPED_TRACE("a missing and a corrupt sound file, a damaged settings file");
        const Outcome run = PlayScriptedGame(SoundSetUp::BrokenFiles);
        ExpectTheRecordedRun(run);
        EXPECT_FALSE(run.muted) << "a damaged settings file means the defaults: sound on";
        const std::vector<std::string> lines = support::LinesOf(run.errors);
        ASSERT_EQ(lines.size(), 2u) << run.errors;
        const std::string& sounds = Has(lines[0], "sounds") ? lines[0] : lines[1];
        const std::string& settings = Has(lines[0], "sounds") ? lines[1] : lines[0];
        EXPECT_TRUE(Has(sounds, "assets/sounds/jump.ogg")) << sounds;
        EXPECT_TRUE(Has(sounds, "assets/sounds/fall.ogg")) << sounds;
        EXPECT_FALSE(Has(sounds, "level-up")) << sounds;
        EXPECT_EQ(settings.rfind("Settings file ", 0), 0u) << settings;
        EXPECT_TRUE(Has(settings, "damaged")) << settings;
        break;
    }
    case SoundSetUp::None:
        FAIL() << "the game without sound is the case above";
    }
}

INSTANTIATE_TEST_SUITE_P(OnMutedWithoutADeviceOrWithBrokenFiles, FrameSequenceSound,
                         testing::Values(SoundCase{"SoundOn", SoundSetUp::On},
                                         SoundCase{"MutedBySettings", SoundSetUp::Muted},
                                         SoundCase{"NoAudioDevice", SoundSetUp::NoDevice},
                                         SoundCase{"BrokenSoundAndSettingsFiles", SoundSetUp::BrokenFiles}),
                         [](const testing::TestParamInfo<SoundCase>& each) { return std::string(each.param.name); });
