// The options list: choosing and changing its rows, waiting for a new key or button, and drawing it.
#include "game/screens/OptionsPanel.h"

#include "engine/input/GameKeys.h"
#include "engine/input/KeyNames.h"
#include "engine/video/WindowScale.h"
#include "game/InputBindings.h"
#include "game/MyProjectMain.h"


#include <algorithm>

namespace {

// Keeps a list of option rows, changes the chosen one, and draws the list with its values and a
// text below it. Keys come in through OnKey and pad numbers through OnPadNumber; both look first
// at the waiting flags, and otherwise OnKey moves `chosen` or acts on its row. KindOf turns a row
// number into a kind and a place among that kind, and changing, labelling and drawing all rest on
// it. New values go to `choices` and are read back from there or from the game when drawn, so the
// panel keeps no copy. Key handling doesn't draw; it sets redrawPending.
constexpr int TitleFontSize = 24;  // points
constexpr int ValueColumn = 250;   // the values' left edge, in frame pixels
constexpr int MessageLines = 4;    // rows of text kept below the list for a refusal or mistake

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

// Members are initialised in the order the class declares them, so `choices` must stay declared
// before `mistakes`, and `mistakes` before `mistakesShown`.
OptionsPanel::OptionsPanel(MyProjectMain& owner)
    : game(owner), choices(owner.Choices()), mistakes(choices.TakeSettingsMistakes()), mistakesShown(!mistakes.empty()) {}

// A message wins over the mistakes, as in Draw, but here all the mistakes are joined with spaces,
// where Draw shows one at a time.
std::string OptionsPanel::Message() const {
    if (!message.empty() || !mistakesShown)
        return message;
    std::string all;
    for (const std::string& mistake : mistakes)
        all += (all.empty() ? "" : " ") + mistake;
    return all;
}

// Five fixed rows, the key rows, the button rows, one for the defaults and, if there are mistakes,
// a last one. KindOf takes rows apart in this same order, so the two must change together.
int OptionsPanel::RowCount() const {
    return 5 + static_cast<int>(InputBindings::KeyChoices().size() + InputBindings::ButtonChoices().size()) + 1 +
           (mistakes.empty() ? 0 : 1);
}

// The first five values of Row double as row numbers, so their order in the enum is the order on
// screen. The rest is found by subtraction: with 4 keys and 3 buttons, row 10 gives 10 - 5 = 5,
// then 5 - 4 = 1, the second button. Row 12 ends at 3, equal to the button count, which is
// Defaults; row 13 ends at 4, which is Mistakes.
OptionsPanel::Row OptionsPanel::KindOf(int row, int& index) const {
    index = 0;
    if (row < 5)
        return static_cast<Row>(row);
    const int keys = static_cast<int>(InputBindings::KeyChoices().size());
    const int buttons = static_cast<int>(InputBindings::ButtonChoices().size());
    index = row - 5;
    if (index < keys)
        return Row::Keys;
    index -= keys;
    if (index < buttons)
        return Row::Buttons;
    const bool last = index > buttons;
    index = 0;
    return last ? Row::Mistakes : Row::Defaults;
}

bool OptionsPanel::OnKey(int key) {
    if (waitingForKey) {
        // The flag falls before the key is judged, so a refused key ends the waiting too.
        waitingForKey = false;
        // `key` serves only to recognise Esc; the binding needs the physical key, which the game
        // is asked for.
        if (key != Key::Escape)
            TakeKey(game.GetLastKeyPressed());
        game.redrawPending = true;
        return true;
    }
    if (waitingForButton) {
        // Other keys are swallowed, so the arrows can't move `chosen` while a button is awaited;
        // TakeButton relies on that to find the row again.
        if (key == Key::Escape)
            waitingForButton = false;
        game.redrawPending = true;
        return true;
    }
    int index = 0;
    const Row kind = KindOf(chosen, index);
    // A refusal stays in the row's value only until the next key handled here; the text below the
    // list outlives mere moving between rows.
    refusedRow = -1;
    switch (key) {
    case Key::Escape:
        return false;
    case Key::Up:
        // Adding RowCount() - 1 steps back without a negative remainder: with 14 rows, Up from row
        // 0 gives 13 % 14 = 13, the last row.
        chosen = (chosen + RowCount() - 1) % RowCount();
        break;
    case Key::Down:
        chosen = (chosen + 1) % RowCount();
        break;
    case Key::Left:
        Change(-1);
        break;
    case Key::Right:
        Change(+1);
        break;
    case Key::Enter:
        if (kind == Row::Keys || kind == Row::Buttons)
            StartWaiting();
        else if (kind == Row::Defaults)
            BackToDefaults();
        else
            Change(+1);
        break;
    default:
        return true;
    }
    game.redrawPending = true;
    return true;
}

bool OptionsPanel::OnPadNumber(int number) {
    // This comes before any look at what the button means, so B too is tried as the new button
    // instead of cancelling.
    if (waitingForButton) {
        waitingForButton = false;
        TakeButton(number);
        game.redrawPending = true;
        return true;
    }
    GamePads::Button button = GamePads::Button::A;
    if (waitingForKey && InputBindings::ButtonAt(number, choices.GetPadOrder(), &choices.GetSettings(), button) &&
        button == GamePads::Button::B) {
        waitingForKey = false;
        game.redrawPending = true;
        return true;
    }
    return false;
}

void OptionsPanel::Change(int step) {
    int index = 0;
    message.clear();
    const Row kind = KindOf(chosen, index);
    // Changing any other row puts the mistakes away; a step on their own row shows them again.
    mistakesShown = kind == Row::Mistakes;
    switch (kind) {
    case Row::Mistakes: {
        const int count = MistakeCount();
        // Adding `count` keeps the index from going negative: with 3 mistakes, left from 0 gives
        // -1 % 3 = -1, then 2. `count` can't be 0, since the row exists only when there are
        // mistakes.
        shownMistake = ((shownMistake + step) % count + count) % count;
        break;
    }
    case Row::MusicVolume:
        // SetVolumes takes both levels, so the one not being changed is passed back as it stands.
        choices.SetVolumes(choices.GetMusicVolume() + step, choices.GetEffectsVolume());
        break;
    case Row::EffectsVolume:
        choices.SetVolumes(choices.GetMusicVolume(), choices.GetEffectsVolume() + step);
        break;
    case Row::Sound:
        choices.SetMuted(!choices.IsMuted(), true);
        break;
    case Row::WindowSize: {
        // The sizes must come in rising order, with at least one entry: the loop keeps the last
        // one not above the present scale, and the step wraps by the list's length.
        const std::vector<double> sizes = WindowSizes();
        const double now = game.GetDisplayScale();
        size_t at = 0;
        for (size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i] <= now + 0.001)
                at = i;
        if (sizes.size() == 1) {
            // Only the smallest window fits (a handheld's 1280 x 800 screen): a step that stayed
            // there would do nothing, so the steps go between it and full screen.
            choices.ChooseDisplay(sizes[0], !game.IsFullScreen());
            break;
        }
        // With sizes 1, 1.5 and 2 and a scale of 1.5, `at` is 1, so left gives 1 and right gives
        // 2; from 2, right wraps to 1.
        const size_t next = step < 0 ? (at == 0 ? sizes.size() - 1 : at - 1) : (at + 1) % sizes.size();
        choices.ChooseDisplay(sizes[next], false);
        break;
    }
    case Row::FullScreen:
        choices.SwitchFullScreen();
        break;
    case Row::Keys:
    case Row::Buttons:
    case Row::Defaults:
        break;
    }
}

void OptionsPanel::StartWaiting() {
    int index = 0;
    message.clear();
    mistakesShown = false;
    // Only Enter on a key or button row leads here, so anything but Keys is Buttons.
    if (KindOf(chosen, index) == Row::Keys)
        waitingForKey = true;
    else
        waitingForButton = true;
}

// Tries the pressed key on the row that was waiting, which is still `chosen`. A negative key
// changes nothing and leaves no message.
void OptionsPanel::TakeKey(int physical) {
    int index = 0;
    KindOf(chosen, index);
    const InputBindings::KeyChoice choice = InputBindings::KeyChoices()[static_cast<size_t>(index)];
    if (physical < 0)
        return;
    const std::string why = InputBindings::WhyKeyRefused(choice, physical, &choices.GetSettings());
    if (!why.empty()) {
        // Said below the list, and on the row, which keeps its key.
        message = "Not taken: " + why + ".";
        refusedRow = chosen;
        refusal = KeyNames::Describe(physical) + ": refused";
        return;
    }
    choices.ChooseSetting(choice.setting, KeyNames::Of(physical));
}

// Works as TakeKey does, except that a refusal is told only below the list: refusedRow stays
// unset, so the row goes on showing its number.
void OptionsPanel::TakeButton(int number) {
    int index = 0;
    KindOf(chosen, index);
    const InputBindings::ButtonChoice choice = InputBindings::ButtonChoices()[static_cast<size_t>(index)];
    const std::string why = InputBindings::WhyButtonRefused(choice, number, choices.GetPadOrder(), &choices.GetSettings());
    if (!why.empty()) {
        message = "Not taken: " + why + ".";
        return;
    }
    choices.ChooseSetting(choice.setting, std::to_string(number));
}

void OptionsPanel::BackToDefaults() {
    message.clear();
    mistakesShown = false;
    choices.SetVolumes(SoundOutput::FullVolume, SoundOutput::FullVolume);
    if (choices.IsMuted())
        choices.SetMuted(!choices.IsMuted(), true);
    // Unlike TakeKey, this doesn't ask whether a key is refused: if two rows had swapped keys, the
    // first default would still belong to the other row and be turned down.
    for (const InputBindings::KeyChoice& choice : InputBindings::KeyChoices())
        choices.ChooseSetting(choice.setting, KeyNames::Of(choice.defaultKey));
    for (const InputBindings::ButtonChoice& choice : InputBindings::ButtonChoices())
        choices.ChooseSetting(choice.setting, std::to_string(GamePads::ButtonNumber(choice.button, choices.GetPadOrder())));
    // The display stays as it is: a pad player in full screen would otherwise be left with a
    // small window in a corner of the screen, out of reach of the pad.
    message = "Every option is back as it was at first.";
}

std::vector<double> OptionsPanel::WindowSizes() const {
    return game.GetScalesThatFit();
}

std::string OptionsPanel::LabelOf(int row) const {
    int index = 0;
    switch (KindOf(row, index)) {
    case Row::MusicVolume:
        return "music volume";
    case Row::EffectsVolume:
        return "effects volume";
    case Row::Sound:
        return "sound";
    case Row::WindowSize:
        return "window size";
    case Row::FullScreen:
        return "full screen";
    case Row::Keys:
        return std::string("key: ") + InputBindings::KeyChoices()[static_cast<size_t>(index)].label;
    case Row::Buttons:
        return std::string("pad ") + InputBindings::ButtonChoices()[static_cast<size_t>(index)].label;
    case Row::Mistakes:
        return "file mistakes";
    case Row::Defaults:
        break;
    }
    return "back to defaults";
}

std::string OptionsPanel::ValueOf(int row) const {
    int index = 0;
    // Comes before the kind is looked at, so the refusal hides the row's own value. With
    // refusedRow at -1 no row matches.
    if (row == refusedRow)
        return refusal;
    switch (KindOf(row, index)) {
    case Row::Mistakes:
        return "< " + std::to_string(shownMistake + 1) + " of " + std::to_string(MistakeCount()) + " >";
    case Row::MusicVolume:
        return "< " + std::to_string(choices.GetMusicVolume()) + " >";
    case Row::EffectsVolume:
        return "< " + std::to_string(choices.GetEffectsVolume()) + " >";
    case Row::Sound:
        return OnOff(!choices.IsMuted());
    case Row::WindowSize:
        return WindowScale::Text(game.GetDisplayScale()) + "x";
    case Row::FullScreen:
        return OnOff(game.IsFullScreen());
    case Row::Keys:
        // The waiting flag names no row, so the test on `chosen` keeps the prompt off the other
        // key rows.
        if (row == chosen && waitingForKey)
            return "press a key";
        return KeyNames::Of(InputBindings::KeyOf(InputBindings::KeyChoices()[static_cast<size_t>(index)],
                                                 &choices.GetSettings()));
    case Row::Buttons:
        if (row == chosen && waitingForButton)
            return "press a button";
        return "button " + std::to_string(InputBindings::ButtonOf(InputBindings::ButtonChoices()[static_cast<size_t>(index)],
                                                                    choices.GetPadOrder(), &choices.GetSettings()));
    case Row::Defaults:
        break;
    }
    return "";
}

void OptionsPanel::Draw() {
    const int right = game.screenWidth - Left - 1;
    const int bottom = game.screenHeight - Top - 1;
    // The larger rectangle goes first; the second covers all of it but a rim 3 pixels wide.
    game.FillRect(Left - 3, Top - 3, right + 3, bottom + 3, Outline);
    game.FillRect(Left, Top, right, bottom, Background);
    game.DrawText(Left + 20, Top + 10, "Options", Outline, game.DataFont(TitleFontSize));
    const int firstRow = Top + 52;
    for (int row = 0; row < RowCount(); ++row) {
        const int y = firstRow + row * RowHeight;
        // Filled before the texts, which would otherwise be hidden. It runs from y - 3 to y + 19,
        // just short of where the next row's would begin.
        if (row == chosen)
            game.FillRect(Left + 8, y - 3, right - 8, y + RowHeight - 5, Highlight);
        game.DrawText(Left + 20, y, LabelOf(row).c_str(), MyProjectMain::TextColour, game.defaultFont);
        game.DrawText(ValueColumn, y, ValueOf(row).c_str(), row == refusedRow ? ProblemColour : MyProjectMain::TextColour,
                      game.defaultFont);
    }
    // Follows the row count, so each added row pushes the text down and leaves it less room above
    // the hints.
    const int messageTop = firstRow + RowCount() * RowHeight + 4;
    const std::vector<PadHints::Hint> padHints = {
        {PadHints::Glyph::DPad, "up, down: choose"}, {PadHints::Glyph::A, "set"},
        {PadHints::Glyph::DPad, "left, right: change"}, {PadHints::Glyph::B, "back"}};
    // The pad's hints need an area 62 pixels high, the keyboard's only one line of text. The
    // wrapped text ends at least 4 pixels above either.
    const int hintTop = game.IsPadInHand() ? bottom - 66 : bottom - 26;
    if (!message.empty())
        DrawWrapped(message, messageTop, hintTop - 4, ProblemColour);
    else if (mistakesShown)
        DrawWrapped(mistakes[static_cast<size_t>(shownMistake)], messageTop, hintTop - 4, ProblemColour);
    if (game.IsPadInHand())
        hints.Draw(game, padHints, {Left + 8, hintTop, right - Left - 15, 62, Background, 2});
    else
        game.DrawText(Left + 20, hintTop, "arrows: choose, change   Enter: set   Esc: back", 0x4A5A60, game.defaultFont);
    *game.NextUpdateRect() = SDL_Rect{0, 0, static_cast<Uint16>(game.screenWidth), static_cast<Uint16>(game.screenHeight)};
}

// Gathers words until the next would make the line too wide, then draws the line and starts
// another with that word. With room for "one two" but not "one two three", the loop draws "one
// two" and the last step draws "three". Text past `bottom` or MessageLines is left out.
void OptionsPanel::DrawWrapped(const std::string& text, int y, int bottom, int colour) {
    const int width = game.screenWidth - 2 * (Left + 20);
    const int lineHeight = 18;
    std::string line;
    size_t at = 0;
    int lines = 0;
    while (at <= text.size() && y + lineHeight <= bottom && lines < MessageLines) {
        size_t end = text.find(' ', at);
        // For the last word `end` is the text's size, so `at` lands one past it and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        // An empty line takes any word, so a word wider than the panel is drawn whole, not split.
        if (!line.empty() && game.TextWidth(longer.c_str(), game.defaultFont) > width) {
            game.DrawText(Left + 20, y, line.c_str(), colour, game.defaultFont);
            y += lineHeight;
            ++lines;
            line = word;
        } else {
            line = longer;
        }
        at = end + 1;
    }
    if (!line.empty() && y + lineHeight <= bottom && lines < MessageLines)
        game.DrawText(Left + 20, y, line.c_str(), colour, game.defaultFont);
}
