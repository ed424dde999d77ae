// The score table's rows and replay marks, its picture and its keys.
#include "game/screens/HighScoresScreen.h"

#include "engine/input/GameKeys.h"
#include "game/MyProjectMain.h"
#include "game/Replay.h"
#include "scores/LeaderBoard.h"
#include "scores/ScoreEntry.h"


#include <array>
#include <cstdio>
#include <string>
#include <utility>

// Shows the score table and starts playback of the games kept for its rows. BuildObjects fills the
// table, adds this run's unsaved scores and then matches replay files to rows; digit keys and the
// pad both end in PlayRow, which reads the matched file and checks it against the entry before
// handing it to the game. The row chosen with the pad is shared by OnKey, OnPad and DrawTexts.
void HighScoresScreen::BuildObjects() {
    LeaderBoard& table = Table();
    table.Load();
    table.SortOnce();
    for (const ScoreEntry& unsaved : UnsavedScores())
        table.ShowUnsaved(unsaved, UnsavedReason());
    // Matching comes after the unsaved scores are added, so that index i here means the same row
    // as in the table on screen.
    tableReplays = ReplayShelf(game.GetDataFolder()).Match(table);
    std::array<bool, LeaderBoard::EntryCount> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = !tableReplays[i].path.empty();
    table.SetReplayRows(rows);
    game.SetObjects({&table});
}

void HighScoresScreen::PaintBackground() {
    PaintPicture(0xC0B399, "bg-highscore.jpg");
}

void HighScoresScreen::OnKey(int key) {
    const char character = Key::CharacterOf(key);
    if (character >= '0' && character <= '9') {
        // Rows count from 0: key 1 gives row 0, key 9 gives row 8 and key 0 gives row 9.
        PlayRow(key == Key::Digit0 ? 9 : key - Key::Digit0 - 1);  // the keys 1 to 9, then 0
        return;
    }
    switch (key) {
    case Key::Up:
    case Key::Down:
        // The pad's way to a row; the keyboard has a key for each.
        if (game.IsPadInHand()) {
            const int rows = LeaderBoard::EntryCount;
            // The first press picks row 0 in either direction; later ones wrap around. With ten
            // rows, Up from row 0 gives (0 + 9) % 10 = 9 and Down from row 9 gives 10 % 10 = 0.
            // Adding rows - 1 keeps the value from going negative.
            chosenRow = chosenRow < 0 ? 0 : (chosenRow + (key == Key::Up ? rows - 1 : 1)) % rows;
            game.redrawPending = true;
        }
        break;
    case Key::Enter:
        Go(GameState::Playing);
        break;
    case Key::M:
    case Key::Escape:  // back out of where the player is: here, to the menu
        Go(GameState::Menu);
        break;
    case Key::Q:
        game.exitCode = 0;
        break;
    default:
        break;
    }
}

void HighScoresScreen::PlayRow(int row) {
    const ReplayFolder::Stored& file = tableReplays[static_cast<size_t>(row)];
    if (file.path.empty())
        return;
    Replay replay;
    std::string message;
    const Replay::Refusal refusal = Replay::Load(file.path, replay, message);
    // A file that loads must still fit its row: the score has to be equal, and the name too unless
    // the replay has none. A replay of 300 points is refused on a row with 420.
    const ScoreEntry& entry = Table().GetEntry(row);
    std::string notice;
    if (refusal != Replay::Refusal::None) {
        std::printf("Replay \"%s\" cannot be played: %s\n", file.shownName.c_str(), message.c_str());
        notice = std::string("Replay ") + std::to_string(row + 1) + " cannot be played: " + Replay::Explain(refusal);
    } else if (replay.score != entry.GetScore() || (!replay.name.empty() && replay.name != entry.GetName())) {
        std::printf("Replay \"%s\" cannot be played: it holds the game of %s with %d points\n",
                    file.shownName.c_str(), replay.name.empty() ? "someone" : replay.name.c_str(), replay.score);
        notice = "Replay " + std::to_string(row + 1) + " belongs to another entry";
    }
    if (!notice.empty()) {
        Table().SetNotice(notice);
        game.redrawPending = true;
        return;
    }
    game.WatchReplay(std::move(replay), ReplayPlayer::AtEnd::BackToTable, row);
}

void HighScoresScreen::DrawOver() {
    // Over the picture's key panel.
    hints.Draw(game,
               {{PadHints::Glyph::DPad, "choose a row"},
                {PadHints::Glyph::X, "watch its replay"},
                {PadHints::Glyph::A, "play"},
                {PadHints::Glyph::B, "menu"}},
               {66, 500, 318, 106, 0xF3F1EC, 2});
}

bool HighScoresScreen::OnPad(GamePads::Button button) {
    if (button != GamePads::Button::X)
        return false;
    // Playing the first row by default leaves chosenRow at -1, so no frame appears.
    PlayRow(chosenRow < 0 ? 0 : chosenRow);
    return true;
}

void HighScoresScreen::DrawTexts() {
    if (chosenRow < 0)
        return;
    // A frame around the chosen row's replay mark, where the mark is or would be.
    const SDL_Rect box = Table().MarkerBox(chosenRow);
    // The frame stands four pixels off on each side. For a box at x 100 with width 20, whose last
    // column is 119, left is 96 and right is 123.
    const int left = box.x - 4;
    const int top = box.y - 4;
    const int right = box.x + box.w + 3;
    const int bottom = box.y + box.h + 3;
    const int colour = 0x1A2F36;
    game.FillRect(left, top, right, top + 1, colour);
    game.FillRect(left, bottom - 1, right, bottom, colour);
    game.FillRect(left, top, left + 1, bottom, colour);
    game.FillRect(right - 1, top, right, bottom, colour);
}
