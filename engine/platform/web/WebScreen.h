// The page's screen: the engine's finished frame copied onto the page's canvas.
#pragma once

// The screen surface is memory (engine/platform/web/WebSurfaces.cpp); SDL's updates of it only mark it
// changed, and the page's frame callback shows it once per browser frame, whatever number of
// passes drew on it in between.
class WebScreen {
public:
    // Copies the screen onto the canvas when something was drawn or updated since the last copy.
    static void ShowIfChanged();
    // Something was drawn on the screen or an update of it was asked for.
    static void MarkChanged();
};
