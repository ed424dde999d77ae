// Straight-line motion between two points at a fixed speed, shared by sliding pebbles and bees.
#pragma once

// All values are window pixels and game-clock milliseconds, in 32-bit integer arithmetic.
class PathMotion {
public:
    // A new path from (fromX, fromY) at `time` to (toX, toY) `duration` ms later; the current
    // point is the start.
    void Start(int time, int duration, int newFromX, int newFromY, int newToX, int newToY);
    // Sets the current point: the from point up to startTime, the to point from endTime on,
    // and in between from + (time - startTime) * (to - from) / (endTime - startTime),
    // product first, the division truncating toward zero.
    void UpdatePosition(int time);
    // Swaps the two ends and moves the time window on by its own length (a turn at the end).
    void Reverse();
    // Back-and-forth motion: the position at this time, turning once when the end is reached.
    // Returns the new currentX.
    int Follow(int time);

    int startTime = 0;  // game time at the from point
    int endTime = 0;    // game time at the to point
    int fromX = 0;
    int fromY = 0;
    int toX = 0;
    int toY = 0;
    int currentX = 0;   // last position computed by UpdatePosition
    int currentY = 0;
};
