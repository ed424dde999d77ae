// The menu screen through its own class: its keys, its picture and its sound-off mark.
#include "ScreenTestSupport.h"
#include "game/screens/HighScoresScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/PlayScreen.h"

using namespace screentest;

// Each key gets a newly started game, because a key that leaves the menu would make the next
// ShownAs<MenuScreen> come back null.
TEST(MenuScreen, KeysStartAGameShowTheTableOrQuitAndNothingElse) {
    // The last flag is true just in the rows whose state is no longer Menu.
    const KeyCase cases[] = {
        {"Enter", Key::Enter, Playing, false, true},  {"h", Key::H, HighScores, false, true},
        {"Esc", Key::Escape, Menu, true, false},      {"q", Key::Q, Menu, true, false},
        {"m", Key::M, Menu, false, false},            {"p", Key::P, Menu, false, false},
        {"c", Key::C, Menu, false, false},            {"a digit", Key::Digit0 + 1, Menu, false, false},
        {"the space bar", Key::Space, Menu, false, false},
    };
    for (const KeyCase& c : cases) {
        ScreenGame s;
        MenuScreen* menu = ShownAs<MenuScreen>(s.game);
        ASSERT_NE(menu, nullptr);
        s.ExpectKey(*menu, c);
    }
    // The state alone does not tell which class is shown, so the two keys that leave the menu are
    // also checked by the screen's type.
    ScreenGame s;
    s.game.Shown().OnKey(Key::Enter);
    EXPECT_NE(ShownAs<PlayScreen>(s.game), nullptr);
    ScreenGame t;
    t.game.Shown().OnKey(Key::H);
    EXPECT_NE(ShownAs<HighScoresScreen>(t.game), nullptr);
}

namespace {

// The pixels of the top-right corner, where the sound-off mark goes.
std::vector<uint32_t> Corner(const TestGame& game) {
    // A square of side 2 * Inset + Size, read row by row, so equal indexes in two results are the
    // same pixel. With Inset 4 and Size 16 it would be 24 by 24, 576 pixels.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 2 * SoundOffMark::Inset + SoundOffMark::Size; ++y)
        for (int x = game.screenWidth - 2 * SoundOffMark::Inset - SoundOffMark::Size; x < game.screenWidth; ++x)
            pixels.push_back(harness::PixelAt(game, x, y));
    return pixels;
}

// Pixels past the end of the shorter list are not counted, so an empty list gives 0.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

}  // namespace

TEST(MenuScreen, PaintsTheHomePictureAndDrawsTheSoundOffMarkOnlyWhileMuted) {
    ScreenGame s;
    MenuScreen* menu = ShownAs<MenuScreen>(s.game);
    ASSERT_NE(menu, nullptr);
    // Black first, so a pixel other than 0 can only come from PaintBackground.
    s.game.FillBackground(0x000000);
    menu->PaintBackground();
    EXPECT_NE(harness::PixelAt(s.game, 10, 10, s.game.background), 0u) << "the home picture (or its fill)";
    s.game.CopyBackgroundArea(0, 0, s.game.screenWidth, s.game.screenHeight);
    const std::vector<uint32_t> bare = Corner(s.game);
    menu->DrawTexts();
    EXPECT_EQ(Differing(Corner(s.game), bare), 0) << "no mark with the sound on";
    // Cleared so that only SetMuted can account for the flag being set below.
    s.game.redrawPending = false;
    s.game.Choices().SetMuted(true);
    EXPECT_TRUE(s.game.redrawPending) << "the menu shows the choice at once";
    menu->DrawTexts();
    EXPECT_GT(Differing(Corner(s.game), bare), 20) << "the mark in the top-right corner";
}
