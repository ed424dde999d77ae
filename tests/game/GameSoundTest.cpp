// What the game makes heard and when: every sound at the game clock of its event (a recorder in
// place of the player), the s key and the settings file, real audio on SDL's disk driver, and the
// program's --mute.
#include "GameTestSupport.h"
#include "game/GameSettings.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace gametest;

namespace {

// One thing the game asked its sound for, at the game clock it asked.
struct Heard {
    int clock = 0;
    std::string what;  // an effect's or a piece's file name without extension, or what was done
    bool operator==(const Heard& other) const { return clock == other.clock && what == other.what; }
    bool operator<(const Heard& other) const { return std::tie(clock, what) < std::tie(other.clock, other.what); }
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << heard.clock << " " << heard.what;
}

std::string NameOf(Sound sound) {
    const std::string file = FileNameOf(sound);
    return file.substr(0, file.find('.'));
}

// What a recorder keeps; shared with the test, since the game owns the recorder.
struct SoundLog {
    std::vector<Heard> heard;
    float balance = 0.0f;  // of the last Buzz
};

// Stands in for the player: notes every request with the game's clock. Buzz is noted when it
// starts; the balance of every call is kept.
class SoundRecorder : public SoundOutput {
public:
    SoundRecorder(std::shared_ptr<SoundLog> sharedLog, MyProjectMain& heardGame)
        : log(std::move(sharedLog)), game(heardGame) {}

    void Play(Sound effect) override { Note(NameOf(effect)); }
    void Buzz(float balance) override {
        if (!buzzing)
            Note("buzz");
        buzzing = true;
        log->balance = balance;
    }
    void StopBuzz() override {
        Note("buzz off");
        buzzing = false;
    }
    void PlayMusic(Sound tune) override { Note(NameOf(tune)); }
    void StopMusic() override { Note("music off"); }
    void PauseLoops() override { Note("hold"); }
    void ResumeLoops() override { Note("go on"); }
    void SetMuted(bool muted) override { Note(muted ? "mute" : "sound on"); }

private:
    void Note(const std::string& what) { log->heard.push_back({game.GetClock(), what}); }

    std::shared_ptr<SoundLog> log;
    MyProjectMain& game;
    bool buzzing = false;
};

// Starts the game headless and puts a recorder in its sound's place.
template <typename Game>
std::shared_ptr<SoundLog> Listen(Game& game) {
    auto log = std::make_shared<SoundLog>();
    game.SetSoundOutput(std::make_unique<SoundRecorder>(log, game));
    return log;
}

// The entries from `from` on.
std::vector<Heard> Since(const SoundLog& log, size_t from) {
    return std::vector<Heard>(log.heard.begin() + static_cast<std::ptrdiff_t>(from), log.heard.end());
}

}  // namespace

// Every state change from a key clicks; the music follows the states, held while paused; q and
// keys that change nothing are silent; s mutes and unmutes in the menu and while paused.
TEST(GameSound, KeysClickOnEveryStateChangeAndTheMusicFollowsTheStates) {
    WorkFolder folder;
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    const auto log = Listen(game);
    game.Steps(3);
    game.Press(Key::H);
    game.Steps(3);
    game.Press(Key::M);
    game.Press(Key::P);  // nothing to pause in the menu
    game.Press(Key::S);
    game.Press(Key::S);
    game.Press(Enter);
    game.Steps(2);
    game.Press(Key::P);
    game.Steps(5);       // paused: the clock stands still
    game.Press(Key::S);
    game.Press(Key::S);
    game.Press(Key::P);
    game.Steps(5);       // the hero landed at 60 and stands 50 ms: its first jump starts at 120
    game.Press(Key::P);
    game.Press(Key::M);
    game.Press(Key::H);
    game.Press(Key::Q);

    const std::vector<Heard> expected = {
        {0, "sound on"}, {0, "music-calm"},         // the output is told the choice and the menu's music
        {30, "music-calm"}, {30, "click"},          // h: the table
        {60, "music-calm"}, {60, "click"},          // m: the menu
        {60, "mute"}, {60, "sound on"},             // s, s
        {60, "music-play"}, {60, "click"},          // Enter: play
        {80, "hold"}, {80, "click"},                // p: pause
        {80, "mute"}, {80, "sound on"},             // s, s while paused
        {80, "go on"}, {80, "click"},               // p: resume
        {120, "jump"},
        {130, "hold"}, {130, "click"},              // p
        {130, "music-calm"}, {130, "click"},        // m: the menu, the game lost
        {130, "music-calm"}, {130, "click"},        // h: the table; q then quits without a sound
    };
    EXPECT_EQ(log->heard, expected);
    EXPECT_EQ(game.exitCode, 0);
    game.Shutdown();
}

// A game ends with a sting or a fall; the game-over screen follows 600 ms of game time later
// with the fanfare for a new best or the plain end, unless the player has left it by then.
TEST(GameSound, AGameEndsWithStingOrFallThenTheFanfareOrThePlainEnd) {
    enum class Loss { Fall, Sting };
    struct Case {
        const char* name;
        const char* scores;  // the score file before the game; null: none
        Loss loss;
        int leaveAt;         // game clock at which m leaves the game-over screen; -1: stays
        std::vector<Heard> expected;
    };
    const Case cases[] = {
        {"a fall with the best beaten", nullptr, Loss::Fall, -1,
         {{10, "fall"}, {10, "music off"}, {610, "new-best"}}},
        {"a fall below the best", "ann\n900\n", Loss::Fall, -1,
         {{10, "fall"}, {10, "music off"}, {610, "game-over"}}},
        {"a sting with the best beaten", nullptr, Loss::Sting, -1,
         {{10, "sting"}, {10, "music off"}, {610, "new-best"}}},
        {"a sting below the best", "ann\n900\n", Loss::Sting, -1,
         {{10, "sting"}, {10, "music off"}, {610, "game-over"}}},
        {"leaving before the end sound", nullptr, Loss::Fall, 300,
         {{10, "fall"}, {10, "music off"}, {300, "music-calm"}, {300, "click"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        if (c.scores != nullptr)
            folder.WriteFile("assets/high_scores.txt", c.scores);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        const auto log = Listen(game);
        game.Press(Enter);  // at game clock 0: the hero stands on its pebble until 50
        const size_t mark = log->heard.size();
        if (c.loss == Loss::Fall) {
            game.Hero()->MoveTo(game.Hero()->GetX(), game.screenHeight + 60);
        } else {
            // A bee flies in from the right edge at the height of the hero's body.
            game.Hero()->MoveTo(game.screenWidth - 50, 300);
            game.Bee(0)->Activate(SDL_Rect{0, 370, 0, 0});
        }
        game.StepOnce();
        ASSERT_EQ(game.GetState(), GameOver);
        for (int i = 0; i < 100; ++i) {
            if (game.GetClock() == c.leaveAt)
                game.Press(Key::M);
            game.StepOnce();
        }
        EXPECT_EQ(Since(*log, mark), c.expected);
        game.Shutdown();
    }
}

// Each character typed into the name box ticks (s too, which types there); Backspace, a full box
// and Enter ending the editing do not; the score's entry pops when it gets in and is written.
TEST(GameSound, TypingTicksPerCharacterAndASavedScorePops) {
    struct Case {
        const char* name;
        std::string scores;  // the score file before; "" : none
        bool tempBlocked;    // the score file cannot be written
        bool saved;
    };
    std::string tenBest;
    for (int i = 0; i < 10; ++i)
        tenBest += "best\n" + std::to_string(1000 + i) + "\n";
    const Case cases[] = {
        {"a score that gets in", "", false, true},
        {"a score below the ten best", tenBest, false, false},
        {"a score that gets in but cannot be written", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        if (!c.scores.empty())
            folder.WriteFile("assets/high_scores.txt", c.scores);
        if (c.tempBlocked)  // a folder where the file should be: it can be neither read nor written
            std::filesystem::create_directory(folder.Path() + "/" + WorkFolder::ScoreFile);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        const auto log = Listen(game);
        game.Press(Enter);
        game.SetScore(42);
        game.ChangeState(GameOver);
        const size_t mark = log->heard.size();

        game.Press(Key::C);  // editing starts: no state change, no click
        for (char typed : std::string("ks7"))
            game.Press(Key::ForCharacter(typed));
        EXPECT_FALSE(game.Choices().IsMuted()) << "s is a letter while the box edits";
        game.Press(Backspace);
        std::vector<Heard> expected(3, Heard{0, "type-tick"});
        // "trundks" is left: twelve more characters fill the box's nineteen, a thirteenth is refused.
        for (int i = 0; i < 13; ++i)
            game.Press(Key::ForCharacter('a'));
        expected.insert(expected.end(), 12, Heard{0, "type-tick"});
        ASSERT_EQ(std::string(game.NameBox()->GetText()).size(), 19u);
        game.Press(Enter);  // ends the editing
        game.Press(Enter);  // enters the score and plays again
        if (c.saved)
            expected.push_back({0, "saved"});
        expected.push_back({0, "music-play"});
        expected.push_back({0, "click"});
        EXPECT_EQ(Since(*log, mark), expected);
        game.Shutdown();
    }
}

// A seeded climb by the steering player, to the super jump and the bees: every jump, super jump,
// arming in flight, level up, the super jump's arrival and the buzz coming into view and going
// is heard at the clock the game shows it happened, and the buzz on the bee's side.
TEST(GameSound, ASeededClimbIsHeardEventForEvent) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(3u);
    game.passLimit = 20000;
    ASSERT_EQ(game.StartHeadless(), 0);
    const auto log = Listen(game);

    std::vector<Heard> expected;
    HeroMotion motion = HeroMotion::Standing;
    bool armed = false;
    bool available = false;
    int level = 1;
    bool inView = false;
    bool playing = false;
    int lossClock = -1;
    int sideChecks = 0;
    game.script = [&](ScriptedGame& g, int pass) {
        if (pass == 3)
            PushTap(Enter);
        if (g.GetState() == GameOver && playing) {
            lossClock = g.GetClock();
            if (inView)
                expected.push_back({lossClock, "buzz off"});
            playing = false;
            g.exitCode = 0;
            return;
        }
        if (g.GetState() != Playing)
            return;
        playing = true;
        // What the last step did, as the game shows it.
        const int clock = g.GetClock();
        const HeroObject& hero = *g.Hero();
        if (motion == HeroMotion::Standing && hero.GetMotion() != HeroMotion::Standing)
            expected.push_back({clock, hero.IsSuperJumpArmed() ? "super-jump" : "jump"});
        else if (hero.IsSuperJumpArmed() && !armed)
            expected.push_back({clock, "super-jump-armed"});
        if (g.GetLevel() > level)
            expected.push_back({clock, "level-up"});
        if (hero.IsSuperJumpAvailable() && !available)
            expected.push_back({clock, "super-jump-available"});
        int seen = 0;
        int beeCentre = 0;
        for (int i = 0; i < BeeCount; ++i) {
            const SDL_Rect box = g.Bee(i)->GetBox();
            if (g.Bee(i)->IsActive() && box.y + box.h > 0 && box.y < g.screenHeight) {
                ++seen;
                beeCentre = box.x + box.w / 2;
            }
        }
        if ((seen > 0) != inView)
            expected.push_back({clock, seen > 0 ? "buzz" : "buzz off"});
        if (seen == 1 && std::abs(beeCentre - g.screenWidth / 2) > 40) {
            EXPECT_EQ(log->balance > 0.0f, beeCentre > g.screenWidth / 2) << "at clock " << clock;
            ++sideChecks;
        }
        motion = hero.GetMotion();
        armed = hero.IsSuperJumpArmed();
        available = hero.IsSuperJumpAvailable();
        level = g.GetLevel();
        inView = seen > 0;
        SteerUpward(g);
    };
    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_FALSE(game.hitLimit);
    ASSERT_GT(lossClock, 0) << "the climb should end in a lost game";

    // The play's own sounds, in the order of their clocks.
    const std::vector<std::string> playSounds = {"jump", "super-jump", "super-jump-armed", "level-up",
                                                 "super-jump-available", "buzz", "buzz off"};
    std::vector<Heard> heard;
    std::vector<Heard> atLoss;
    for (const Heard& h : log->heard) {
        if (std::find(playSounds.begin(), playSounds.end(), h.what) != playSounds.end())
            heard.push_back(h);
        if (h.clock == lossClock)
            atLoss.push_back(h);
    }
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
    // The climb is worth checking only when it showed all of it.
    for (const char* needed : {"jump", "super-jump", "level-up", "super-jump-available", "buzz", "buzz off"})
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [needed](const Heard& h) { return h.what == needed; }))
            << "the climb never showed " << needed;
    EXPECT_GT(sideChecks, 10);
    // The loss itself: a sting or a fall, and the music stops.
    const auto count = [&atLoss](const std::string& what) {
        return std::count_if(atLoss.begin(), atLoss.end(), [&what](const Heard& h) { return h.what == what; });
    };
    EXPECT_EQ(count("sting") + count("fall"), 1);
    EXPECT_EQ(count("music off"), 1);
    game.Shutdown();
}

// s writes the choice into the settings file, a later game starts with it, and a mute for one run
// (the program's --mute) leaves the file alone.
TEST(GameSound, TheSKeysChoiceIsRememberedAndAMuteForOneRunIsNot) {
    WorkFolder folder;
    ASSERT_EQ(GameSettings::DefaultPath(), folder.SettingsPath());
    {
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Choices().UseSettings(GameSettings::Make());
        EXPECT_FALSE(game.Choices().IsMuted()) << "no file: sound on";
        game.Press(Key::S);
        EXPECT_TRUE(game.Choices().IsMuted());
        EXPECT_NE(folder.ReadFile("config/trundlebeak/settings").find("\nsound=off\n"), std::string::npos);
        game.Shutdown();
    }
    {
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Choices().UseSettings(GameSettings::Make());
        const auto log = Listen(game);
        EXPECT_TRUE(game.Choices().IsMuted());
        ASSERT_FALSE(log->heard.empty());
        EXPECT_EQ(log->heard.front().what, "mute") << "the output is muted before it plays anything";
        game.Press(Key::S);
        EXPECT_FALSE(game.Choices().IsMuted());
        EXPECT_NE(folder.ReadFile("config/trundlebeak/settings").find("\nsound=on\n"), std::string::npos);
        game.Shutdown();
    }
    const std::string before = folder.ReadFile("config/trundlebeak/settings");
    {
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Choices().UseSettings(GameSettings::Make());
        game.Choices().SetMuted(true);
        EXPECT_TRUE(game.Choices().IsMuted());
        game.Steps(5);
        game.Shutdown();
    }
    EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings"), before);
}

// The real player on SDL's disk driver: the stream is silent until the hero's first jump and
// carries the jump after it; muted, the next jump is not heard.
TEST(GameSound, OnTheDiskDriverAJumpIsHeardAndAMutedJumpIsNot) {
    WorkFolder folder;
    folder.CopyAllAssets();
    // Only the jump, so that anything heard is the jump.
    std::filesystem::remove_all(folder.Path() + "/assets/sounds");
    folder.CopySounds({"jump.ogg"});
    DiskAudio disk(folder.Path() + "/out.raw");
    const size_t second = DiskAudio::BytesPerSecond;

    testing::internal::CaptureStderr();
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.OpenSound();
    game.Press(Enter);
    game.Steps(5);  // the hero landed at 0 and stands until its first jump, due in the next step
    ASSERT_EQ(game.Hero()->GetMotion(), HeroMotion::Standing);
    ASSERT_TRUE(disk.WaitForSize(second / 5));
    const size_t beforeJump = disk.Size();
    game.StepOnce();
    ASSERT_EQ(game.Hero()->GetJumpStartTime(), game.GetClock()) << "the jump began in this step";
    ASSERT_TRUE(disk.WaitForSize(beforeJump + second));
    EXPECT_EQ(DiskAudio::Peak(disk.Samples(0, beforeJump)), 0) << "nothing before the jump";
    EXPECT_GT(DiskAudio::Peak(disk.Samples(beforeJump, beforeJump + second)), 3000) << "the jump";

    game.Press(Key::S);
    int steps = 0;
    for (; steps < 1000 && game.Hero()->GetJumpStartTime() != game.GetClock(); ++steps)
        game.StepOnce();
    ASSERT_LT(steps, 1000) << "the hero should jump again";
    const size_t mutedJump = disk.Size();
    ASSERT_TRUE(disk.WaitForSize(mutedJump + second));
    EXPECT_EQ(DiskAudio::Peak(disk.Samples(mutedJump, mutedJump + second)), 0) << "the muted jump";
    game.Shutdown();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("music-play.ogg"), std::string::npos) << "the missing files are named";
}

// The program itself, on the dummy video driver and the disk audio driver, stopped once a second
// of its sound has been written: the menu's music is heard unless --mute or the settings file
// says otherwise, and --mute never writes the settings file.
TEST(GameSound, TheProgramIsHeardUnlessMutedByOptionOrSettings) {
    struct Case {
        const char* name;
        bool muteOption;
        const char* settings;  // the settings file before; null: none
        bool heard;
    };
    const Case cases[] = {
        {"nothing said", false, nullptr, true},
        {"--mute", true, nullptr, false},
        {"the settings say sound=off", false, "sound=off\n", false},
        {"--mute over settings saying sound=on", true, "sound=on\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.CopyAllAssets();
        if (c.settings != nullptr)
            folder.WriteFile("config/trundlebeak/settings", c.settings);
        DiskAudio disk(folder.Path() + "/out.raw");
        std::vector<std::string> command{TRUNDLE_PROGRAM};
        if (c.muteOption)
            command.push_back("--mute");
        const pid_t child = childprocess::Start(
            {command, "", {"SDL_VIDEODRIVER=dummy"}, "program-output.txt", "program-errors.txt"});
        ASSERT_GE(child, 0);
        ProgramGuard guard{child};
        size_t written = DiskAudio::BytesPerSecond + DiskAudio::BytesPerSecond / 2;
        bool wrote = disk.WaitForSize(written);
        int peak = wrote ? DiskAudio::Peak(disk.Samples(DiskAudio::BytesPerSecond / 2, written)) : 0;
        // The driver writes the stream about 4.6 times faster than real time, so that its first
        // second and a half takes a third of a second: a busy machine may not have started the
        // menu's music by then. The program to be heard is listened to a second of stream at a
        // time, for up to 30 s of it.
        while (c.heard && wrote && peak <= 1000 && written < 30 * DiskAudio::BytesPerSecond) {
            wrote = disk.WaitForSize(written + DiskAudio::BytesPerSecond);
            peak = std::max(peak, DiskAudio::Peak(disk.Samples(written, written + DiskAudio::BytesPerSecond)));
            written += DiskAudio::BytesPerSecond;
        }
        kill(child, SIGTERM);  // SDL turns it into a quit request: the program ends normally
        const childprocess::Outcome ended = childprocess::WaitFor(child, 10000);
        ASSERT_TRUE(wrote) << folder.ReadFile("program-errors.txt");
        EXPECT_TRUE(ended.exited && ended.status == 0) << "status " << ended.status;
        if (c.heard)
            EXPECT_GT(peak, 1000);
        else
            EXPECT_EQ(peak, 0);
        if (c.settings != nullptr)
            EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings"), c.settings);
        else
            EXPECT_FALSE(folder.Exists("config")) << "nothing written without the s key";
    }
}
