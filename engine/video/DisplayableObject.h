// Base of every on-screen object: position, drawn box, erasing and the area its last draw changed.
#pragma once

#include <SDL.h>

class BaseEngine;

class DisplayableObject {
public:
    explicit DisplayableObject(BaseEngine* owner) : engine(owner) {}
    virtual ~DisplayableObject() = default;
    DisplayableObject(const DisplayableObject&) = delete;
    DisplayableObject& operator=(const DisplayableObject&) = delete;

    // Paints the drawn box in magenta (pixels outside the window are skipped), then records the area.
    virtual void Draw();
    // Restores the background under the box where the object was last drawn.
    virtual void EraseFromScreen();
    // Writes the last drawn area into the rectangle, each value cut to its 16-bit field.
    virtual void GetUpdateRect(SDL_Rect* rect);
    // One step of the game clock (ms); the base object does nothing.
    virtual void Advance(int time);

    void MoveTo(int newX, int newY) { x = newX; y = newY; }
    // Places a new object: its position (also as the previous one, so that its first draw
    // covers only its box) and the size of its drawn box.
    void PlaceAt(int left, int top, int boxWidth, int boxHeight) {
        x = previousX = left;
        y = previousY = top;
        width = boxWidth;
        height = boxHeight;
    }
    int GetX() const { return x; }
    int GetY() const { return y; }

    // A window coordinate as a box holds it: cut to SDL_Rect's signed 16-bit field, wrapping
    // round like every box coordinate of the game.
    static Sint16 BoxCoordinate(int value) { return static_cast<Sint16>(value); }
    // The object's box: its position cut to 16 bits, and its drawn size.
    SDL_Rect GetBox() const {
        return SDL_Rect{BoxCoordinate(x), BoxCoordinate(y), static_cast<Uint16>(width),
                        static_cast<Uint16>(height)};
    }
    // A part of the box (a body, a landing strip): offset from the box's corner, the sums cut
    // to 16 bits like the box's own.
    SDL_Rect GetInnerBox(int offsetX, int offsetY, int innerWidth, int innerHeight) const {
        const SDL_Rect box = GetBox();
        return SDL_Rect{BoxCoordinate(box.x + offsetX), BoxCoordinate(box.y + offsetY),
                        static_cast<Uint16>(innerWidth), static_cast<Uint16>(innerHeight)};
    }
    // Moves the object down by the distance (negative moves it up).
    void ShiftDown(int distance) { y += distance; }

    // Makes the drawn area the smallest rectangle holding the box at the previous and at the
    // current position, then makes the current position the previous one.
    void RecordDrawnArea();

    // The area that the last draw changed: empty until the first draw.
    int drawnX = 0;
    int drawnY = 0;
    int drawnWidth = 0;
    int drawnHeight = 0;

    BaseEngine* engine;  // not owned

    int x = -1;            // left edge of the object, window pixels
    int y = -1;            // top edge, window pixels, growing downward
    int previousX = -1;    // x at the last RecordDrawnArea
    int previousY = -1;    // y at the last RecordDrawnArea
    int drawOffsetX = 0;   // from x to the left edge of the drawn box
    int drawOffsetY = 0;   // from y to the top edge of the drawn box
    int width = 10;        // drawn box width
    int height = 10;       // drawn box height

protected:
    // The advance of objects that only need the window drawn again every step.
    void RequestRedraw();
};
