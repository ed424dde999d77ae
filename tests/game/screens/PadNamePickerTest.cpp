// Picking a name with a pad alone: the character offered, the keys handed to the name box under its rules, and the end of the picking with the box's editing.
#include "engine/BaseEngine.h"
#include "engine/input/GameKeys.h"
#include "game/screens/PadNamePicker.h"
#include "scores/TextInputObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Button = GamePads::Button;

// A name box holding "trund", not yet editing, on an engine that is never started.
struct PickerBox {
    BaseEngine engine{6};
    TextInputObject box{&engine, "trund", 30, 435, 225, 40};
    PadNamePicker picker;
};

}  // namespace

// Up and down run through a to z, then 0 to 9, round at both ends; every Start offers a again.
TEST(PadNamePicker, UpAndDownOfferEveryLetterAndDigitRoundAtBothEnds) {
    PickerBox p;
    p.picker.Start(p.box);
    EXPECT_EQ(p.picker.Offered(), 'a');
    std::string offered;
    for (size_t i = 0; i < std::strlen(PadNamePicker::Characters); ++i) {
        offered += p.picker.Offered();
        EXPECT_TRUE(p.picker.OnKey(Key::Down));
    }
    EXPECT_EQ(offered, "abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(p.picker.Offered(), 'a') << "down from 9 comes back to a";
    EXPECT_TRUE(p.picker.OnKey(Key::Up));
    EXPECT_EQ(p.picker.Offered(), '9') << "up from a goes to 9";
    p.picker.OnKey(Key::Up);
    p.picker.OnPad(Button::Start);  // ends the editing and the picking
    p.picker.Start(p.box);
    EXPECT_EQ(p.picker.Offered(), 'a');
    EXPECT_STREQ(p.box.GetText(), "trund") << "choosing types nothing";
}

// A or the right arrow adds the character offered, X or the left arrow removes the last: the
// box's own keys, so its rules hold (at most 19 characters, nothing to remove from an empty box).
TEST(PadNamePicker, AddsAndRemovesThroughTheNameBoxsOwnKeys) {
    PickerBox p;
    p.picker.Start(p.box);
    EXPECT_TRUE(p.box.IsEditing());
    p.picker.OnKey(Key::Down);
    p.picker.OnKey(Key::Down);  // c
    EXPECT_TRUE(p.picker.OnPad(Button::A));
    EXPECT_TRUE(p.picker.OnKey(Key::Right));
    EXPECT_STREQ(p.box.GetText(), "trundcc");
    EXPECT_TRUE(p.picker.OnPad(Button::X));
    EXPECT_STREQ(p.box.GetText(), "trundc");
    EXPECT_TRUE(p.picker.OnKey(Key::Left));
    EXPECT_STREQ(p.box.GetText(), "trund");
    for (int i = 0; i < 30; ++i)
        p.picker.OnPad(Button::A);
    EXPECT_EQ(std::string(p.box.GetText()), "trund" + std::string(14, 'c')) << "19 characters at most";
    for (int i = 0; i < 30; ++i)
        p.picker.OnPad(Button::X);
    EXPECT_STREQ(p.box.GetText(), "");
    EXPECT_TRUE(p.picker.IsActive());
    EXPECT_TRUE(p.box.IsEditing());
}

// Start ends the picking keeping the name, as Enter does; B ends it putting back the name the
// box had, as Esc does; either way the box no longer edits and the picker lets it go.
TEST(PadNamePicker, StartKeepsTheNameAndBPutsItBack) {
    const struct {
        Button button;
        const char* name;
    } cases[] = {{Button::Start, "trundb"}, {Button::B, "trund"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PickerBox p;
        p.picker.Start(p.box);
        p.picker.OnKey(Key::Down);
        p.picker.OnPad(Button::A);
        ASSERT_STREQ(p.box.GetText(), "trundb");
        EXPECT_TRUE(p.picker.OnPad(c.button));
        EXPECT_STREQ(p.box.GetText(), c.name);
        EXPECT_FALSE(p.box.IsEditing());
        EXPECT_FALSE(p.picker.IsActive());
        EXPECT_FALSE(p.picker.OnKey(Key::Down)) << "an ended picker takes no key";
        EXPECT_STREQ(p.box.GetText(), c.name);
    }
}

// While it picks, every button is the picker's (those without a use change nothing); of the
// keyboard's keys it takes the arrows only, the rest being the box's own typing.
TEST(PadNamePicker, TakesEveryButtonButOnlyTheArrowsOfTheKeyboard) {
    PickerBox p;
    EXPECT_FALSE(p.picker.IsActive());
    EXPECT_FALSE(p.picker.OnKey(Key::Up)) << "not picking: nothing is taken";
    p.picker.Start(p.box);
    for (const Button button : {Button::Y, Button::Back, Button::Guide, Button::LeftShoulder}) {
        EXPECT_TRUE(p.picker.OnPad(button));
        EXPECT_STREQ(p.box.GetText(), "trund");
        EXPECT_TRUE(p.picker.IsActive());
    }
    for (const int key : {static_cast<int>(Key::Enter), static_cast<int>(Key::Escape), static_cast<int>(Key::Backspace),
                          Key::ForCharacter('x'), static_cast<int>(Key::Space)})
        EXPECT_FALSE(p.picker.OnKey(key)) << key;
    EXPECT_STREQ(p.box.GetText(), "trund") << "keys not taken are not typed by the picker";
}

// The hints name the character offered.
TEST(PadNamePicker, TheHintsNameTheCharacterOffered) {
    PickerBox p;
    p.picker.Start(p.box);
    p.picker.OnKey(Key::Up);
    const std::vector<PadHints::Hint> hints = p.picker.Hints();
    ASSERT_EQ(hints.size(), 5u);
    EXPECT_EQ(hints[0].glyph, PadHints::Glyph::DPad);
    EXPECT_EQ(hints[0].words, "letter: 9");
    EXPECT_EQ(hints[1].glyph, PadHints::Glyph::A);
    EXPECT_EQ(hints[1].words, "add 9");
}
