// The name entry box: the keys it takes, its initial text and its drawing while editing or not.
#include "engine/input/GameKeys.h"
#include "scores/TextInputObject.h"
#include "ScoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Key::Backspace;
using Key::Enter;

namespace {
// The longest text the box holds, going by the cases below: ten letters and nine digits. A longer
// initial text is cut to it, and a letter typed after it is dropped.
const std::string Nineteen = "abcdefghij123456789";

// The keys that type these digits and letters.
std::vector<int> Typing(const std::string& text) {
    // Keeps the order of the characters, one key code for each, so an empty text gives no keys at
    // all.
    std::vector<int> keys;
    for (char c : text)
        keys.push_back(Key::ForCharacter(c));
    return keys;
}
}  // namespace

TEST(TextInputObject, TakesItsBoxAndACopyOfTheInitialText) {
    struct Case {
        const char* initial;
        std::string shown;
    };
    // A null initial text counts as an empty one. The last text has 23 characters and is cut after
    // the nineteenth, which drops "0XYZ" from its end.
    const Case cases[] = {
        {"trund", "trund"},
        {"Bob Smith!", "Bob Smith!"},  // shown as given, even what typing cannot produce
        {"", ""},
        {nullptr, ""},
        {"abcdefghij1234567890XYZ", "abcdefghij123456789"},
    };
    BaseEngine engine(6);
    for (const Case& c : cases) {
        const TextInputObject box(&engine, c.initial, 105, 445, 240, 45);
        EXPECT_EQ(std::string(box.GetText()), c.shown);
        EXPECT_FALSE(box.IsEditing());
        EXPECT_EQ(box.x, 105);
        EXPECT_EQ(box.y, 445);
        // The previous position starts equal to the current one, not at zero, so a new box does
        // not look as if it had just moved.
        EXPECT_EQ(box.previousX, 105);
        EXPECT_EQ(box.previousY, 445);
        EXPECT_EQ(box.width, 240);
        EXPECT_EQ(box.height, 45);
    }
}

TEST(TextInputObject, HandlesDigitsLettersBackspaceAndEnter) {
    struct Case {
        const char* what;
        std::string initial;
        std::vector<int> keys;
        std::string text;
        bool editing;
    };
    // Typing does not depend on editing: after Enter a letter is still added, and only the editing
    // flag stays off. Escape restores a saved text rather than undoing one key: "ab" becomes
    // "abz", then "ab", then "a", and Escape brings back "ab". Once Enter has ended editing,
    // Escape leaves "abc" alone. On the full box Backspace goes from nineteen characters to
    // eighteen, so the z fits again.
    const Case cases[] = {
        {"digits and letters, ends of both ranges", "", Typing("09azm5"), "09azm5", true},
        {"full box ignores more", Nineteen, Typing("z0"), Nineteen, true},
        {"backspace on a full box", Nineteen, {Backspace, Key::Z}, "abcdefghij12345678z", true},
        {"backspace on an empty box", "", {Backspace, Backspace}, "", true},
        {"delete everything", "ab", {Backspace, Backspace, Backspace}, "", true},
        {"enter ends editing and keeps the text", "ab", {Enter}, "ab", false},
        {"keys after enter still reach the box", "ab", {Enter, Key::C}, "abc", false},
        {"esc puts back the text editing started with", "ab", {Key::Z, Backspace, Backspace, Key::Escape}, "ab", false},
        {"esc when not editing does nothing", "ab", {Enter, Key::C, Key::Escape}, "abc", false},
        {"other keys do nothing",
         "x",
         // Next to the digits and letters, codes SDL never sends (upper case), the keypad's
         // digits, other keys, and codes outside the table.
         {SDLK_SLASH, SDLK_COLON, SDLK_BACKQUOTE, Key::Z + 1, Key::A - 32, Key::Z - 32, SDLK_SPACE,
          SDLK_MINUS, SDLK_PERIOD, 0, SDLK_TAB, SDLK_DELETE, SDLK_KP0, SDLK_KP9, SDLK_UP,
          SDLK_RSHIFT, SDLK_LSHIFT, Key::Last, -1, Key::Last * 3},
         "x",
         true},
    };
    BaseEngine engine(6);
    for (const Case& c : cases) {
        TextInputObject box(&engine, c.initial.c_str(), 30, 435, 225, 40);
        // A box starts with editing off, so it is turned on here, before any key. The text it
        // holds at this moment is the one Escape goes back to.
        box.SetEditing(true);
        for (int key : c.keys)
            box.HandleKey(key);
        EXPECT_EQ(std::string(box.GetText()), c.text) << c.what;
        EXPECT_EQ(box.IsEditing(), c.editing) << c.what;
    }
}

TEST(TextInputObject, AsksForARedrawOnlyWhenItsTextOrEditingChanges) {
    BaseEngine engine(6);
    struct Case {
        const char* what;
        std::string initial;
        bool editing;
        // Each action runs once on a fresh box, so no case depends on what another one did.
        std::function<void(TextInputObject&)> act;
        bool redraw;
    };
    const Case cases[] = {
        {"a step", "a", true, [](TextInputObject& box) { box.Advance(10); }, false},
        {"a letter typed", "a", true, [](TextInputObject& box) { box.HandleKey(Key::Z); }, true},
        {"a letter on a full box", Nineteen, true, [](TextInputObject& box) { box.HandleKey(Key::Z); }, false},
        {"backspace", "a", true, [](TextInputObject& box) { box.HandleKey(Backspace); }, true},
        {"backspace on an empty box", "", true, [](TextInputObject& box) { box.HandleKey(Backspace); }, false},
        {"enter ends editing", "a", true, [](TextInputObject& box) { box.HandleKey(Enter); }, true},
        {"enter when not editing", "a", false, [](TextInputObject& box) { box.HandleKey(Enter); }, false},
        {"another key", "a", true, [](TextInputObject& box) { box.HandleKey(SDLK_SLASH); }, false},
        {"editing starts", "a", false, [](TextInputObject& box) { box.SetEditing(true); }, true},
        {"editing already on", "a", true, [](TextInputObject& box) { box.SetEditing(true); }, false},
    };
    for (const Case& c : cases) {
        TextInputObject box(&engine, c.initial.c_str(), 30, 435, 225, 40);
        box.SetEditing(c.editing);
        // The flag belongs to the engine, which all the cases share, and turning editing on in the
        // line above sets it too. Without this reset the cases that expect no redraw would fail on
        // a request left from the preparation.
        engine.redrawPending = false;
        c.act(box);
        EXPECT_EQ(engine.redrawPending, c.redraw) << c.what;
    }
}

TEST(TextInputObjectDraw, EditingShowsTheWhiteFieldTheHintAndTheText) {
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_TRUE(scoretest::StartWithFont(folder, engine)) << "no TrueType font to draw with";
    const int x = 105, y = 445, w = 240, h = 45;
    TextInputObject box(&engine, "trund", x, y, w, h);
    box.SetEditing(true);

    scoretest::ClearScreen(engine, 0x000000);
    box.Draw();
    // Copied now because the expected picture is later drawn on the same screen. The pixel checks
    // that follow read the screen itself, so they must stay ahead of the next ClearScreen.
    const std::vector<uint32_t> drawn = harness::Pixels(engine);

    // The field covers exactly the box: its corners are white, the pixels just outside are not.
    EXPECT_EQ(harness::PixelAt(engine, x, y), 0xFFFFFFu);
    // The last pixel inside the box is at 105 + 240 - 1 = 344 and 445 + 45 - 1 = 489.
    EXPECT_EQ(harness::PixelAt(engine, x + w - 1, y + h - 1), 0xFFFFFFu);
    // Four strips, above, left, right and below, cover all of the 450 by 640 screen outside the
    // box. The right and bottom bounds are not counted themselves, or the strip above would
    // include the field's first row.
    EXPECT_EQ(harness::CountColour(engine, 0xFFFFFF, 0, 0, 450, y), 0);
    EXPECT_EQ(harness::CountColour(engine, 0xFFFFFF, 0, y, x, 640), 0);
    EXPECT_EQ(harness::CountColour(engine, 0xFFFFFF, x + w, y, 450, 640), 0);
    EXPECT_EQ(harness::CountColour(engine, 0xFFFFFF, x, y + h, x + w, 640), 0);
    EXPECT_GT(harness::CountColour(engine, 0x001111, x + 10, y + 10, x + w, y + h), 0);
    // The hint starts 50 rows below the top of the box, at 495, while the field ends at 489. Its
    // grey must appear in the twenty rows from there and nowhere higher.
    EXPECT_GT(harness::CountColour(engine, 0x666666, x, y + 50, 450, y + 70), 0);
    EXPECT_EQ(harness::CountColour(engine, 0x666666, 0, 0, 450, y + 50), 0);

    // The whole picture: the field, the 11-point hint below it and the text inside it.
    scoretest::ClearScreen(engine, 0x000000);
    // FillRect takes the last pixel of the area, not a size, hence the - 1. The field has to be
    // filled before the text is drawn, or it would cover the text.
    engine.FillRect(x, y, x + w - 1, y + h - 1, 0xFFFFFF);
    engine.DrawText(x, y + 50, "Press enter to save changes", 0x666666,
                    engine.fonts.GetFont("assets/smileymonster.ttf", 11));
    engine.DrawText(x + 10, y + 10, "trund", 0x001111);
    EXPECT_TRUE(drawn == harness::Pixels(engine)) << "the box differs from the expected picture";

    // The rectangle is given as a corner and a size, so the width and height are compared without
    // the - 1 used for the fill.
    SDL_Rect area{};
    box.GetUpdateRect(&area);
    EXPECT_EQ(area.x, x);
    EXPECT_EQ(area.y, y);
    EXPECT_EQ(area.w, w);
    EXPECT_EQ(area.h, h);
    engine.Shutdown();
}

TEST(TextInputObjectDraw, NotEditingShowsOnlyTheText) {
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_TRUE(scoretest::StartWithFont(folder, engine)) << "no TrueType font to draw with";
    TextInputObject box(&engine, "bob", 30, 435, 225, 40);
    box.SetEditing(true);
    // Editing is switched on and then ended by Enter, so this also shows that the field and the
    // hint go away again, not just that a new box lacks them.
    box.HandleKey(Enter);

    scoretest::ClearScreen(engine, 0x000000);
    box.Draw();
    const std::vector<uint32_t> drawn = harness::Pixels(engine);
    EXPECT_EQ(harness::CountColour(engine, 0xFFFFFF, 0, 0, 450, 640), 0);
    EXPECT_EQ(harness::CountColour(engine, 0x666666, 0, 0, 450, 640), 0);

    scoretest::ClearScreen(engine, 0x000000);
    engine.DrawText(40, 445, "bob", 0x001111);
    // Makes sure that some text was really drawn. Two blank screens would pass the comparison
    // below as well. The area is the box without its margin of ten: 30 + 225 = 255 and 435 + 40 =
    // 475.
    EXPECT_GT(harness::CountColour(engine, 0x001111, 40, 445, 255, 475), 0);
    EXPECT_TRUE(drawn == harness::Pixels(engine)) << "the text differs from the expected picture";
    engine.Shutdown();
}
