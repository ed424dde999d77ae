// The window's scale as the player gives it and the settings file keeps it: whole factors and the sizes between them.
#pragma once

#include <optional>
#include <string>

// A scale is a number from 1 to 4 in hundredths: 1, 2, 3 and 4 show every frame pixel as a block
// of whole pixels; any other (1.5: a 675 x 960 window for the 450 x 640 frame) shows the frame at
// that size with each window pixel the average of the frame pixels it covers. The sizes a window
// is offered in, and reduced to when it would not fit the desktop, are the steps: every quarter
// from 1 to 4.
class WindowScale {
public:
    static constexpr double Smallest = 1.0;
    static constexpr double Largest = 4.0;
    static constexpr double Step = 0.25;

    // Reads a scale written as a whole number from 1 to 4, or with a point and one or two
    // decimals ("2", "1.5", "1.25", "2.00"); nothing else (no sign, no spaces, no comma, no
    // exponent), and nothing outside 1 to 4.
    static std::optional<double> Read(const std::string& text);
    // The shortest text Read takes back as the same scale: "2", "1.5", "1.25".
    static std::string Text(double scale);
    // The scale taken into 1 to 4 and to its nearest hundredth.
    static double Clamp(double scale);
    // Whether the scale is one of the whole factors.
    static bool IsWhole(double scale);
    // The largest step below the scale (1 for a scale of 1.25 or less).
    static double StepBelow(double scale);
};
