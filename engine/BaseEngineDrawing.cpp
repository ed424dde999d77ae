// The engine's drawing pass, update-rectangle pool and drawing primitives.
#include "engine/BaseEngine.h"

#include "engine/video/DisplayableObject.h"
#include "engine/video/SurfaceLock.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Runs the drawing pass and supplies the primitives that paint into surfaces. Render uses up a
// pending request, locks the screen if its surface demands that, redraws either everything or just
// the changes, and unlocks before the result is shown in the window. Blits made during the pass
// drop the lock and take it back, steered by screenLocked. After a partial pass the objects report
// their rectangles into a pool of limited size, and running out of it turns the update into a
// whole-frame one.
bool BaseEngine::ScreenNeedsLock() const {
    return screen != nullptr && SDL_MUSTLOCK(screen);
}

// SDL does not allow blits on a locked surface, so a blit within a pass sits between this call and
// RelockAfterBlit. While screenLocked is false both do nothing.
void BaseEngine::UnlockForBlit() {
    if (screenLocked && ScreenNeedsLock())
        SurfaceLock::Unlock(screen);
}

void BaseEngine::RelockAfterBlit() {
    if (screenLocked && ScreenNeedsLock())
        SurfaceLock::Lock(screen);
}

// Releasing the hold turns a frame that Render skipped into a pending whole redraw. If none was
// skipped, it requests nothing.
void BaseEngine::HoldDrawing(bool hold) {
    drawingHeld = hold;
    if (!hold && heldFrame) {
        heldFrame = false;
        redrawPending = true;
        wholeRedraw = true;
    }
}

void BaseEngine::DrawHeldFrame() {
    if (!heldFrame)
        return;
    const bool held = drawingHeld;
    // Lifts the hold for a single Render; the earlier setting is put back afterwards, so drawing
    // that was held stays held.
    HoldDrawing(false);
    Render();
    drawingHeld = held;
}

void BaseEngine::Render() {
    if (!redrawPending)
        return;
    // Cleared before drawing starts, so a request raised during the pass survives for the next
    // Render.
    redrawPending = false;
    if (drawingHeld) {
        heldFrame = true;
        return;
    }

    const bool whole = wholeRedraw;
    if (whole)
        wholeRedraw = false;

    if (ScreenNeedsLock()) {
        screenLocked = true;
        if (SurfaceLock::Lock(screen) < 0) {
            // The pass is dropped; the request is used up until something asks again.
            screenLocked = false;
            return;
        }
    }
    if (whole)
        RedrawWhole();
    else
        RedrawChanged();
    // SDL must not update the window from a locked surface, so the lock ends before anything is
    // shown.
    if (ScreenNeedsLock())
        SurfaceLock::Unlock(screen);
    screenLocked = false;

    if (whole) {
        ShowWholeFrame(false);
        return;
    }

    CollectUpdateRects();
    // A count equal to the capacity is NextUpdateRect's mark that the pool ran out, so the
    // rectangles are incomplete and the whole window is shown.
    if (updateRectCount >= updateRectCapacity) {
        ShowWholeFrame(true);
    } else {
        // SDL does not clip the rectangles it is given: keep only the parts inside the window.
        std::vector<SDL_Rect> visible;
        visible.reserve(static_cast<size_t>(updateRectCount));
        for (int i = 0; i < updateRectCount; ++i) {
            const SDL_Rect& r = updateRects[i];
            const int left = std::max<int>(r.x, 0);
            const int top = std::max<int>(r.y, 0);
            const int right = std::min<int>(r.x + r.w, screenWidth);
            const int bottom = std::min<int>(r.y + r.h, screenHeight);
            // A rectangle wholly outside fails this test; its negative size would otherwise wrap
            // in Uint16. With x = -10 and w = 30, left is 0 and right is 20, leaving a part 20
            // wide.
            if (right > left && bottom > top)
                visible.push_back(SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top),
                                           static_cast<Uint16>(right - left),
                                           static_cast<Uint16>(bottom - top)});
        }
        if (!visible.empty())
            ShowInWindow(visible.data(), static_cast<int>(visible.size()));
    }
    updateRectCount = 0;
}

void BaseEngine::ShowWholeFrame(bool asZeroSize) {
    if (window.IsDirect()) {
        // SDL reads a rectangle of size 0 at (0, 0) as the whole window too.
        if (asZeroSize)
            SDL_UpdateRect(screen, 0, 0, 0, 0);
        else
            SDL_UpdateRect(screen, 0, 0, screenWidth, screenHeight);
        return;
    }
    const SDL_Rect all{0, 0, static_cast<Uint16>(screenWidth), static_cast<Uint16>(screenHeight)};
    window.Present(&all, 1);
}

void BaseEngine::ShowInWindow(SDL_Rect* areas, int count) {
    if (window.IsDirect())
        SDL_UpdateRects(screen, count, areas);
    else
        window.Present(areas, count);
}

void BaseEngine::RedrawWhole() {
    CopyWholeBackground();
    DrawTexts();
    DrawObjects();
}

// Erasing comes first, as it would otherwise take away what was just drawn. Objects follow the
// texts and so end up on top of them.
void BaseEngine::RedrawChanged() {
    EraseObjects();
    DrawTexts();
    DrawObjects();
}

void BaseEngine::DrawTexts() {}

// Hands out slots 0 to capacity - 2, one per call. The next call sets the count to the capacity,
// and from then on callers share slot 0 merely as somewhere to write. With a capacity of 5, four
// calls get their own slot and the fifth overflows.
SDL_Rect* BaseEngine::NextUpdateRect() {
    if (updateRectCount < updateRectCapacity - 1)
        return &updateRects[updateRectCount++];
    updateRectCount = updateRectCapacity;
    return &updateRects[0];
}

void BaseEngine::CollectUpdateRects() {
    for (DisplayableObject* object : objects)
        object->GetUpdateRect(NextUpdateRect());
}

void BaseEngine::FillBackground(int colour) {
    SDL_Rect rect{0, 0, static_cast<Uint16>(screenWidth), static_cast<Uint16>(screenHeight)};
    SDL_FillRect(background, &rect, static_cast<Uint32>(colour));
}

void BaseEngine::CopyWholeBackground() {
    CopyBackgroundArea(0, 0, screenWidth, screenHeight);
}

void BaseEngine::CopyBackgroundArea(int x, int y, int width, int height) {
    SDL_Rect rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(width),
                  static_cast<Uint16>(height)};
    SDL_Rect target = rect;  // SDL writes the clipped rectangle back into the destination
    UnlockForBlit();
    SDL_BlitSurface(background, &rect, screen, &target);
    RelockAfterBlit();
}

void BaseEngine::FillRect(int x1, int y1, int x2, int y2, int colour, SDL_Surface* surface) {
    if (surface == nullptr)
        surface = screen;
    if (surface == nullptr || surface->pixels == nullptr || surface->format->BytesPerPixel != 4)
        return;
    // Both corners are inclusive and may come in either order.
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    // Clamp to the window first: the result is the same as testing every pixel, without the
    // cost of visiting those outside. A target smaller than the window is also kept to its own
    // size and row stride, so that no write lands outside its pixels.
    const int stride = surface->pitch / 4;
    const int left = std::max(x1, 0);
    // With x1 = -5 and x2 = 3, columns 0 to 3 are filled. An area wholly outside leaves right
    // below left, so the loops write nothing.
    const int right = std::min({x2, pixelsPerRow - 1, stride - 1});
    const int top = std::max(y1, 0);
    const int bottom = std::min({y2, screenHeight - 1, surface->h - 1});
    for (int row = top; row <= bottom; ++row) {
        uint32_t* line = pixels + row * stride;
        for (int column = left; column <= right; ++column)
            line[column] = static_cast<uint32_t>(colour);
    }
}

int BaseEngine::TextWidth(const char* text, FontEntry* font) const {
    if (font == nullptr)
        font = defaultFont;
    int width = 0;
    int height = 0;
    if (font == nullptr || font->handle == nullptr || text == nullptr || TTF_SizeText(font->handle, text, &width, &height) != 0)
        return 0;
    return width;
}

void BaseEngine::DrawText(int x, int y, const char* text, int colour, FontEntry* font,
                          SDL_Surface* surface) {
    if (surface == nullptr)
        surface = screen;
    if (font == nullptr)
        font = defaultFont;
    UnlockForBlit();
    if (font != nullptr && font->handle != nullptr && text != nullptr) {
        // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0.
        SDL_Color sdlColour{static_cast<Uint8>((colour >> 16) & 0xFF),
                            static_cast<Uint8>((colour >> 8) & 0xFF),
                            static_cast<Uint8>(colour & 0xFF), 0};
        SDL_Surface* rendered = TTF_RenderText_Solid(font->handle, text, sdlColour);
        if (rendered != nullptr) {
            // The blit takes its size from the source surface, so the zero width and height here
            // do not matter.
            SDL_Rect target{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
            SDL_BlitSurface(rendered, nullptr, surface, &target);
            SDL_FreeSurface(rendered);
        }
    }
    RelockAfterBlit();
}
