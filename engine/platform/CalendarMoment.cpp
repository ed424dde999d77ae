// The calendar clock read and written in ISO 8601's basic and extended forms.
#include "engine/platform/CalendarMoment.h"

#include <cstdio>

namespace {

// The moment's second in UTC, broken into its fields.
tm InUtc(const timespec& time) {
    tm utc{};
    const time_t seconds = time.tv_sec;
    // The reentrant form fills the caller's own tm, where gmtime would share one static buffer
    // between calls.
    gmtime_r(&seconds, &utc);
    return utc;
}

}  // namespace

CalendarMoment CalendarMoment::Now() {
    CalendarMoment now;
    clock_gettime(CLOCK_REALTIME, &now.time);
    return now;
}

std::string CalendarMoment::Stamp() const {
    const tm utc = InUtc(time);
    char text[40] = "";
    // tm counts years from 1900 and months from 0, hence the additions. Milliseconds are cut, not
    // rounded: 345999999 ns gives 345.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(time.tv_nsec / 1000000));
    return text;
}

std::string CalendarMoment::Text() const {
    const tm utc = InUtc(time);
    char text[40] = "";
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

CalendarMoment CalendarMoment::Later(int ms) const {
    CalendarMoment later = *this;
    // Whole seconds are carried so that the nanoseconds stay below one second: 900 ms plus 250 ms
    // makes 1150000000 ns, which adds 1 second and leaves 150000000.
    long nanoseconds = later.time.tv_nsec + static_cast<long>(ms) * 1000000L;
    later.time.tv_sec += static_cast<time_t>(nanoseconds / 1000000000L);
    later.time.tv_nsec = nanoseconds % 1000000000L;
    return later;
}
