// The player's choices on an engine without a window: the settings file's mistakes told by line, what the game writes never called one, unknown lines kept.
#include "engine/input/GameKeys.h"
#include "game/InputBindings.h"
#include "game/PlayerChoices.h"
#include "tests/support/BareGameEngine.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The choices a settings file holding `content` gives on an engine that never opens a window,
// with what they told on standard error.
struct Chosen {
    BareGameEngine engine;
    SoundOutput output;
    PlayerChoices choices {engine, output, [] {}};
    std::vector<std::string> printed;

    Chosen(const WorkFolder& folder, const std::string& content) {
        folder.WriteFile("settings", content);
        testing::internal::CaptureStderr();
        choices.UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
        printed = support::LinesOf(testing::internal::GetCapturedStderr());
    }
};

}  // namespace

// Every line of the file that names no setting of this game, or whose value is refused, is told
// once by its own number and why; a name that differs from one the game knows by capitals or a
// slip of typing says which was meant.
TEST(PlayerChoices, EachMistakenLineOfTheSettingsIsToldByItsNumber) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> told;  // a part of each mistake, in order
    };
    const Case cases[] = {
        {"unknown name", "sound=on\nvolum.music=3\n", {"line 2: \"volum.music=3\" is not a setting of this game: "}},
        {"wrong capitals", "Key.Left=up\n", {"line 1: \"Key.Left=up\" is not a setting of this game (did you mean \"key.left\"?)"}},
        {"wrong capitals of a volume", "# mine\nMUSIC-VOLUME=3\n", {"line 2: \"MUSIC-VOLUME=3\" is not a setting of this game (did you mean \"music-volume\"?)"}},
        {"misspelt", "musik-volume=3\n", {"line 1: \"musik-volume=3\" is not a setting of this game (did you mean \"music-volume\"?)"}},
        {"misspelt, one slip", "sond=off\n", {"(did you mean \"sound\"?)"}},
        {"a word of a longer name", "key.jump=up\n", {"line 1: \"key.jump=up\" is not a setting of this game (did you mean \"key.superjump\"?)"}},
        {"near several names: none meant", "pad.c=3\n", {"line 1: \"pad.c=3\" is not a setting of this game: the line is kept"}},
        {"two bad lines of one key", "key.left=q\nsound=on\nkey.left=enter\n",
         {"line 1: \"key.left=q\" refused", "line 3: \"key.left=enter\" refused"}},
        {"a bad line before a good one", "key.left=q\nkey.left=keypad 4\n", {"line 1: \"key.left=q\" refused (q is a letter"}},
        {"two bad lines of one button", "pad.a=x\npad.a=300\n",
         {"line 1: \"pad.a=x\" refused (a button number", "line 2: \"pad.a=300\" refused (a button number"}},
        {"two bad volumes", "music-volume=11\nmusic-volume=loud\n",
         {"line 1: music-volume=11 is not a volume from 0 to 10 (line 2 gives it)",
          "line 2: music-volume=loud is not a volume from 0 to 10: using 10"}},
        {"a bad volume before a good one", "effects-volume=-1\neffects-volume=4\n",
         {"line 1: effects-volume=-1 is not a volume from 0 to 10 (line 2 gives it)"}},
    };
    WorkFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chosen chosen(folder, c.content);
        const std::vector<std::string> mistakes = chosen.choices.TakeSettingsMistakes();
        ASSERT_EQ(mistakes.size(), c.told.size()) << ::testing::PrintToString(mistakes);
        for (size_t i = 0; i < mistakes.size(); ++i) {
            EXPECT_EQ(mistakes[i].rfind("Settings file " + folder.Path() + "/settings: ", 0), 0u) << mistakes[i];
            EXPECT_NE(mistakes[i].find(c.told[i]), std::string::npos) << mistakes[i];
        }
        EXPECT_EQ(chosen.printed, mistakes) << "each told on standard error too";
    }
}

// Which of several lines of one setting counts stays the last one's, good or refused.
TEST(PlayerChoices, TheLastLineOfASettingStillGivesItsValue) {
    WorkFolder folder;
    {
        Chosen chosen(folder, "key.left=q\nkey.left=keypad 4\nmusic-volume=loud\nmusic-volume=3\n");
        EXPECT_EQ(chosen.engine.Input().KeyOf(SDLK_KP4), Key::Left);
        EXPECT_EQ(chosen.choices.GetMusicVolume(), 3);
    }
    {
        Chosen chosen(folder, "key.left=keypad 4\nkey.left=q\nmusic-volume=3\nmusic-volume=loud\n");
        EXPECT_NE(chosen.engine.Input().KeyOf(SDLK_KP4), Key::Left) << "the last line, refused, leaves the default";
        EXPECT_EQ(chosen.choices.GetMusicVolume(), SoundOutput::FullVolume);
    }
}

// Whatever the game writes into the file, and every line a player may write as the README says,
// reads back without a word.
TEST(PlayerChoices, AFileOfTheGamesOwnLinesSaysNothing) {
    WorkFolder folder;
    {
        Chosen chosen(folder, "");
        chosen.choices.SetVolumes(3, 7);
        chosen.choices.SetMuted(true, true);
        int function = 2;
        for (const InputBindings::KeyChoice& choice : InputBindings::KeyChoices())
            chosen.choices.ChooseSetting(choice.setting, "f" + std::to_string(function++));
        int button = 20;
        for (const InputBindings::ButtonChoice& choice : InputBindings::ButtonChoices())
            chosen.choices.ChooseSetting(choice.setting, std::to_string(button++));
    }
    const std::string written = folder.ReadFile("settings");
    Chosen again(folder, written + "scale=1.5\nfullscreen=on\nfullscreen-sharp=on\n");
    EXPECT_TRUE(again.choices.TakeSettingsMistakes().empty()) << written;
    EXPECT_TRUE(again.printed.empty()) << ::testing::PrintToString(again.printed);
    EXPECT_EQ(again.choices.GetEffectsVolume(), 7);
    EXPECT_TRUE(again.choices.IsMuted());
}

// A line the game does not know is told, and still kept in its place when the file is saved: a
// later version may know it.
TEST(PlayerChoices, AnUnknownLineIsKeptOnSave) {
    WorkFolder folder;
    Chosen chosen(folder, "# mine\nKey.Left=up\nvolum.music=3\nmusic-volume=2\n");
    EXPECT_EQ(chosen.choices.TakeSettingsMistakes().size(), 2u);
    chosen.choices.SetVolumes(4, 5);
    EXPECT_EQ(folder.ReadFile("settings"),
              "# mine\nKey.Left=up\nvolum.music=3\nmusic-volume=4\neffects-volume=5\n");
}
