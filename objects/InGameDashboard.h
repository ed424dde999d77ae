// The status bar across the top of the play field: level, score, super-jump notice, pause picture.
#pragma once

#include "engine/video/DisplayableObject.h"
#include "engine/video/SpriteSurface.h"
#include "objects/SoundOffMark.h"

#include <string>

class InGameDashboard : public DisplayableObject {
public:
    static constexpr int BarHeight = 35;
    static constexpr int BarColour = 0x1A2F36;
    static constexpr int TextColour = 0xDDEEFF;
    static constexpr int NoticeColour = 0xFF4B71;

    InGameDashboard(BaseEngine* engine, int score, int level);

    static constexpr int LabelHeight = 18;    // the playback's label, in the bottom-left corner:
    static constexpr int LabelPadding = 6;    // a strip this much wider than its text on each side,
    static constexpr int LabelMaxWidth = 300; // and never wider than this
    static constexpr int LabelFontSize = 11;  // points

    // While paused, the pause picture first; then the bar, its text and the notice; the
    // sound-off mark at the bar's right end while the sound is off; the label of a playback.
    void Draw() override;
    void Advance(int time) override;  // asks for a redraw, nothing else

    void SetScore(int value) { score = value; }
    void SetLevel(int value) { level = value; }
    void SetSuperJumpShown(bool shown) { superJumpShown = shown; }
    void SetPaused(bool value) { paused = value; }
    void SetSoundOff(bool off) { soundOff = off; }
    // A game being watched: the label drawn in the bottom-left corner ("" for none), and the
    // pause picture of a playback ("bg-pause-replay.jpg") instead of the game's own.
    void ShowPlayback(const std::string& label);
    int GetScore() const { return score; }
    int GetLevel() const { return level; }
    bool IsSuperJumpShown() const { return superJumpShown; }
    bool IsPaused() const { return paused; }
    bool IsSoundOffShown() const { return soundOff; }

private:
    int score = 0;  // shown as pushed by the play logic
    int level = 1;
    bool superJumpShown = false;
    bool paused = false;
    bool soundOff = false;
    std::string playbackLabel;  // "" unless a game is being watched
    SpriteSurface pausePicture;
    SoundOffMark soundOffMark;
};
