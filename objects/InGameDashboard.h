// The status bar across the top of the play field: level, score, super-jump notice, pause picture.
#pragma once

#include "engine/DisplayableObject.h"
#include "engine/SpriteSurface.h"

class InGameDashboard : public DisplayableObject {
public:
    static constexpr int BarHeight = 35;
    static constexpr int BarColour = 0x1A2F36;
    static constexpr int TextColour = 0xDDEEFF;
    static constexpr int NoticeColour = 0xFF4B71;

    InGameDashboard(BaseEngine* engine, int score, int level);

    // While paused, the pause picture first; then the bar, its text and the notice.
    void Draw() override;
    void Advance(int time) override;  // asks for a redraw, nothing else

    void SetScore(int value) { score = value; }
    void SetLevel(int value) { level = value; }
    void SetSuperJumpShown(bool shown) { superJumpShown = shown; }
    void SetPaused(bool value) { paused = value; }
    int GetScore() const { return score; }
    int GetLevel() const { return level; }
    bool IsSuperJumpShown() const { return superJumpShown; }
    bool IsPaused() const { return paused; }

private:
    int score = 0;  // shown as pushed by the play logic
    int level = 1;
    bool superJumpShown = false;
    bool paused = false;
    SpriteSurface pausePicture;
};
