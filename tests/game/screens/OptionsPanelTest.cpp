// The options list on its own: choosing rows round the list, volumes and sound changed and written at once, a pad button waited for and refused or taken, and everything back to the defaults.
#include "tests/game/screens/ScreenTestSupport.h"
#include "engine/files/Settings.h"
#include "game/InputBindings.h"
#include "game/screens/OptionsPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace screentest;

namespace {

// The rows of the list, by their place in it.
constexpr int MusicRow = 0;
constexpr int EffectsRow = 1;
constexpr int SoundRow = 2;
constexpr int FirstKeyRow = 5;

// A started game whose choices are kept in the work folder's file "settings".
struct PanelGame : ScreenGame {
    PanelGame() { game.Choices().UseSettings(std::make_unique<Settings>(SettingsFile())); }
    std::string SettingsFile() const { return folder.Path() + "/settings"; }
    std::string Written() const { return "\n" + folder.ReadFile("settings"); }
    int Button(GamePads::Button button) {
        return GamePads::ButtonNumber(button, game.Choices().GetPadOrder());
    }
};

void ChooseRow(OptionsPanel& panel, int row) {
    while (panel.Chosen() != row)
        panel.OnKey(Key::Down);
}

}  // namespace

// Up and down go round every row, one step a key, from the first to the last and back; a key
// without a use in the list is taken and changes nothing; Esc leaves the list.
TEST(OptionsPanel, UpAndDownGoRoundEveryRowAndEscLeaves) {
    PanelGame p;
    OptionsPanel panel(p.game);
    const int rows = panel.RowCount();
    EXPECT_EQ(rows, 5 + static_cast<int>(InputBindings::KeyChoices().size() + InputBindings::ButtonChoices().size()) + 1);
    EXPECT_EQ(panel.Chosen(), 0);
    EXPECT_TRUE(panel.OnKey(Key::Up));
    EXPECT_EQ(panel.Chosen(), rows - 1) << "up from the first row is the last";
    EXPECT_TRUE(panel.OnKey(Key::Down));
    EXPECT_EQ(panel.Chosen(), 0) << "down from the last row is the first";
    for (int row = 1; row <= rows; ++row) {
        panel.OnKey(Key::Down);
        EXPECT_EQ(panel.Chosen(), row % rows);
    }
    const std::string before = p.folder.ReadFile("settings");
    for (const int key : {static_cast<int>(Key::H), static_cast<int>(Key::Space), static_cast<int>(Key::P)}) {
        EXPECT_TRUE(panel.OnKey(key));
        EXPECT_EQ(panel.Chosen(), 0);
    }
    EXPECT_EQ(p.folder.ReadFile("settings"), before) << "keys without a use change nothing";
    EXPECT_FALSE(panel.OnKey(Key::Escape));
}

// Left and right change a volume one step at a time within 0 to the full volume, Enter or right
// switches the sound; each change is in the settings file at once.
TEST(OptionsPanel, VolumesStopAtTheirEndsAndEveryChangeIsWrittenAtOnce) {
    PanelGame p;
    OptionsPanel panel(p.game);
    PlayerChoices& choices = p.game.Choices();
    ChooseRow(panel, MusicRow);
    for (int i = 0; i < 3; ++i)
        panel.OnKey(Key::Left);
    EXPECT_EQ(choices.GetMusicVolume(), SoundOutput::FullVolume - 3);
    EXPECT_NE(p.Written().find("\nmusic-volume=7\n"), std::string::npos) << p.Written();
    for (int i = 0; i < 2 * SoundOutput::FullVolume; ++i)
        panel.OnKey(Key::Left);
    EXPECT_EQ(choices.GetMusicVolume(), 0);
    EXPECT_NE(p.Written().find("\nmusic-volume=0\n"), std::string::npos) << p.Written();
    for (int i = 0; i < 2 * SoundOutput::FullVolume; ++i)
        panel.OnKey(Key::Right);
    EXPECT_EQ(choices.GetMusicVolume(), SoundOutput::FullVolume);
    EXPECT_EQ(choices.GetEffectsVolume(), SoundOutput::FullVolume) << "the other volume stays";

    ChooseRow(panel, EffectsRow);
    panel.OnKey(Key::Left);
    EXPECT_EQ(choices.GetEffectsVolume(), SoundOutput::FullVolume - 1);
    EXPECT_NE(p.Written().find("\neffects-volume=9\n"), std::string::npos) << p.Written();

    ChooseRow(panel, SoundRow);
    panel.OnKey(Key::Enter);
    EXPECT_TRUE(choices.IsMuted());
    EXPECT_NE(p.Written().find("\nsound=off\n"), std::string::npos) << p.Written();
    panel.OnKey(Key::Right);
    EXPECT_FALSE(choices.IsMuted());
    EXPECT_NE(p.Written().find("\nsound=on\n"), std::string::npos) << p.Written();
}

// Enter on a button's row waits for a button: one another row has is refused with the reason
// shown and the row keeps its own; a free one is taken, written, and plays as that button at
// once. Esc stops waiting; a key's row stops waiting for its key with B too.
TEST(OptionsPanel, AButtonWaitedForIsRefusedWhenTakenAndKeptWhenFree) {
    PanelGame p;
    OptionsPanel panel(p.game);
    const int aRow = FirstKeyRow + static_cast<int>(InputBindings::KeyChoices().size());
    ASSERT_STREQ(InputBindings::ButtonChoices()[0].setting, "pad.a");
    EXPECT_FALSE(panel.OnPadNumber(p.Button(GamePads::Button::A))) << "not waiting: the button gives its keys";

    ChooseRow(panel, aRow);
    panel.OnKey(Key::Enter);
    EXPECT_TRUE(panel.IsWaiting());
    EXPECT_TRUE(panel.OnKey(Key::Left)) << "a key does not end the wait for a button";
    EXPECT_TRUE(panel.IsWaiting());
    const int b = p.Button(GamePads::Button::B);
    EXPECT_TRUE(panel.OnPadNumber(b));
    EXPECT_FALSE(panel.IsWaiting());
    EXPECT_EQ(panel.Message(), "Not taken: button " + std::to_string(b) + " is already B: back.");
    EXPECT_EQ(p.Written().find("\npad.a="), std::string::npos) << "the row keeps its own";

    const int free = 20;  // a button number no row has
    panel.OnKey(Key::Enter);
    EXPECT_TRUE(panel.OnPadNumber(free));
    EXPECT_EQ(panel.Message(), "");
    EXPECT_NE(p.Written().find("\npad.a=" + std::to_string(free) + "\n"), std::string::npos) << p.Written();
    GamePads::Button button = GamePads::Button::B;
    EXPECT_TRUE(InputBindings::ButtonAt(free, p.game.Choices().GetPadOrder(), &p.game.Choices().GetSettings(), button));
    EXPECT_EQ(button, GamePads::Button::A);

    panel.OnKey(Key::Enter);
    EXPECT_TRUE(panel.OnKey(Key::Escape));
    EXPECT_FALSE(panel.IsWaiting()) << "Esc stops waiting";
    ChooseRow(panel, FirstKeyRow);
    panel.OnKey(Key::Enter);
    EXPECT_TRUE(panel.IsWaiting());
    EXPECT_TRUE(panel.OnPadNumber(b));
    EXPECT_FALSE(panel.IsWaiting()) << "B stops waiting for a key";
    panel.OnKey(Key::Enter);
    EXPECT_TRUE(panel.OnKey(Key::Escape));
    EXPECT_FALSE(panel.IsWaiting());
    EXPECT_EQ(p.Written().find("\nkey.left="), std::string::npos) << "no key was chosen";
}

// The last row puts every option back as a new player has them, and says so.
TEST(OptionsPanel, BackToDefaultsPutsEveryOptionBackAndSaysSo) {
    PanelGame p;
    OptionsPanel panel(p.game);
    PlayerChoices& choices = p.game.Choices();
    ChooseRow(panel, MusicRow);
    panel.OnKey(Key::Left);
    ChooseRow(panel, EffectsRow);
    panel.OnKey(Key::Left);
    panel.OnKey(Key::Left);
    ChooseRow(panel, SoundRow);
    panel.OnKey(Key::Enter);
    ChooseRow(panel, FirstKeyRow + static_cast<int>(InputBindings::KeyChoices().size()));
    panel.OnKey(Key::Enter);
    panel.OnPadNumber(20);
    ASSERT_TRUE(choices.IsMuted());
    ASSERT_NE(p.Written().find("\npad.a="), std::string::npos);

    panel.OnKey(Key::Down);
    while (panel.Chosen() != panel.RowCount() - 1)
        panel.OnKey(Key::Down);
    panel.OnKey(Key::Enter);
    EXPECT_EQ(panel.Message(), "Every option is back as it was at first.");
    EXPECT_EQ(choices.GetMusicVolume(), SoundOutput::FullVolume);
    EXPECT_EQ(choices.GetEffectsVolume(), SoundOutput::FullVolume);
    EXPECT_FALSE(choices.IsMuted());
    const std::string written = p.Written();
    for (const char* line : {"\nmusic-volume=10\n", "\neffects-volume=10\n", "\nsound=on\n", "\nkey.left=left\n",
                             "\nkey.right=right\n", "\nkey.superjump=space\n", "\nkey.pause=p\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " in " << written;
    EXPECT_NE(written.find("\npad.a=" + std::to_string(p.Button(GamePads::Button::A)) + "\n"), std::string::npos)
        << written;
    GamePads::Button button = GamePads::Button::B;
    EXPECT_FALSE(InputBindings::ButtonAt(20, choices.GetPadOrder(), &choices.GetSettings(), button))
        << "the chosen button is no longer A";
}
