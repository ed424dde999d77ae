// The play field's status bar: the pause picture when paused, the strip, level and score, notice.
#include "objects/InGameDashboard.h"

#include "engine/BaseEngine.h"

#include <algorithm>
#include <cstdio>

InGameDashboard::InGameDashboard(BaseEngine* owner, int startScore, int startLevel)
    : DisplayableObject(owner), score(startScore), level(startLevel) {
    PlaceAt(0, 0, engine->screenWidth, BarHeight);
    // A missing pause picture only means that pausing shows no picture.
    pausePicture.LoadFile(engine->GetDataFolder().Picture("bg-pause.jpg").c_str());
}

void InGameDashboard::Draw() {
    // Drawn first, so the strip and its texts cover its top rows. Without a picture there is
    // no size to draw, and nothing is drawn for it.
    if (paused && pausePicture.IsLoaded())
        pausePicture.Blit(engine->screen, 0, 0, x, y, pausePicture.GetWidth(), pausePicture.GetHeight());

    engine->FillRect(x, y, x + width - 1, y + height - 1, BarColour);

    char text[40];  // room for the words and two ints of any value
    std::snprintf(text, sizeof text, "Level: %d, Score: %d", level, score);
    engine->DrawText(x + 10, y + 10, text, TextColour);

    if (superJumpShown)
        engine->DrawText(engine->screenWidth - 200, y, "Super Jump Available", NoticeColour);
    if (soundOff)
        soundOffMark.DrawTopRight(*engine, x + width, y);

    if (!playbackLabel.empty()) {
        FontEntry* font = engine->DataFont(LabelFontSize);
        const int top = engine->screenHeight - LabelHeight;
        const int right = std::min(LabelMaxWidth, engine->TextWidth(playbackLabel.c_str(), font) + 2 * LabelPadding);
        engine->FillRect(0, top, right - 1, engine->screenHeight - 1, BarColour);
        engine->DrawText(LabelPadding, top + 2, playbackLabel.c_str(), TextColour, font);
    }

    RecordDrawnArea();
}

void InGameDashboard::ShowPlayback(const std::string& label) {
    playbackLabel = label;
    // Without that picture the game's own is taken again: pausing still shows a pause picture.
    if (!pausePicture.LoadFile(engine->GetDataFolder().Picture("bg-pause-replay.jpg").c_str()))
        pausePicture.LoadFile(engine->GetDataFolder().Picture("bg-pause.jpg").c_str());
}

void InGameDashboard::Advance(int /*time*/) {
    RequestRedraw();
}
