// The button order of a web page's pads: the browser's standard layout.
#include "engine/input/GamePads.h"

GamePads::Order GamePads::DetectOrder() {
    return Order::BrowserStandard;
}
