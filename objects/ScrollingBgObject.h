// A window-sized sky picture; the play field stacks two and scrolls them down.
#pragma once

#include "engine/video/DisplayableObject.h"
#include "engine/video/SpriteSurface.h"

class ScrollingBgObject : public DisplayableObject {
public:
    // At (0, 0), the window's size. Prints "Main background image not loaded" (no line end)
    // when the picture is missing.
    explicit ScrollingBgObject(BaseEngine* engine);

    void Draw() override;
    void Advance(int time) override;  // asks for a redraw, nothing else

private:
    SpriteSurface sprite;
};
