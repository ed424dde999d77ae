// Straight-line motion between two points: position by game time, and the turn at an end.
#include "objects/PathMotion.h"

#include <utility>

void PathMotion::Start(int time, int duration, int newFromX, int newFromY, int newToX, int newToY) {
    startTime = time;
    endTime = time + duration;
    fromX = newFromX;
    fromY = newFromY;
    toX = newToX;
    toY = newToY;
    currentX = newFromX;
    currentY = newFromY;
}

void PathMotion::UpdatePosition(int time) {
    if (time <= startTime) {
        currentX = fromX;
        currentY = fromY;
        return;
    }
    if (time >= endTime) {
        currentX = toX;
        currentY = toY;
        return;
    }
    // Here startTime < time < endTime, so the divisor is positive. The product comes first so
    // that slow paths still move by whole pixels; it stays far below 2^31 for window-sized paths.
    const int elapsed = time - startTime;
    const int duration = endTime - startTime;
    currentX = fromX + (elapsed * (toX - fromX)) / duration;
    currentY = fromY + (elapsed * (toY - fromY)) / duration;
}

int PathMotion::Follow(int time) {
    UpdatePosition(time);
    if (time >= endTime) {
        Reverse();
        UpdatePosition(time);
    }
    return currentX;
}

void PathMotion::Reverse() {
    std::swap(fromX, toX);
    std::swap(fromY, toY);
    const int oldStart = startTime;
    startTime = endTime;
    endTime = 2 * endTime - oldStart;
}
