// Reading, writing and stepping the window's scale.
#include "engine/video/WindowScale.h"

#include <algorithm>
#include <cmath>

namespace {

// The scale in hundredths, 100 to 400.
long Hundredths(double scale) {
    // Rounding has no defined result for NaN or an infinity, so these become the smallest scale
    // first.
    if (!std::isfinite(scale))
        return 100;
    return std::clamp(std::lround(scale * 100.0), 100L, 400L);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> WindowScale::Read(const std::string& text) {
    if (text.empty() || !IsDigit(text[0]))
        return std::nullopt;
    // Summed in whole hundredths, so the range check is exact: "1.25" gives 100 + 20 + 5 = 125.
    long hundredths = (text[0] - '0') * 100L;
    if (text.size() > 1) {
        const size_t decimals = text.size() - 2;
        // "2." has no decimals and is refused here before text[2] is looked at.
        if (text[1] != '.' || decimals < 1 || decimals > 2 || !IsDigit(text[2]) ||
            (decimals == 2 && !IsDigit(text[3])))
            return std::nullopt;
        hundredths += (text[2] - '0') * 10L + (decimals == 2 ? text[3] - '0' : 0);
    }
    // Out of range is refused, not clamped: "0.99" gives 99 and "4.01" gives 401.
    if (hundredths < 100 || hundredths > 400)
        return std::nullopt;
    return static_cast<double>(hundredths) / 100.0;
}

std::string WindowScale::Text(double scale) {
    const long hundredths = Hundredths(scale);
    std::string text = std::to_string(hundredths / 100);
    const long part = hundredths % 100;
    if (part == 0)
        return text;
    text += '.';
    // The tenths are written even when zero, the hundredths only when not: 105 gives "1.05", 150
    // gives "1.5".
    text += static_cast<char>('0' + part / 10);
    if (part % 10 != 0)
        text += static_cast<char>('0' + part % 10);
    return text;
}

double WindowScale::Clamp(double scale) {
    return static_cast<double>(Hundredths(scale)) / 100.0;
}

bool WindowScale::IsWhole(double scale) {
    return Hundredths(scale) % 100 == 0;
}

double WindowScale::StepBelow(double scale) {
    // In hundredths, the step of 25 below: 150 gives 125, 160 gives 150.
    const long hundredths = Hundredths(scale);
    // Taking 1 off first makes an exact step move down: 400 gives 399 / 25 = 15, so 375. For 100
    // the result is 75, which the lower bound raises back to 100.
    return static_cast<double>(std::max(100L, (hundredths - 1) / 25 * 25)) / 100.0;
}
