// A moment of the calendar clock (UTC), read from the system and written in ISO 8601's forms.
#pragma once

#include <ctime>
#include <string>

struct CalendarMoment {
    timespec time{};

    static CalendarMoment Now();
    // 20261217T153012.345Z: the basic form to the millisecond, fit for a file name.
    std::string Stamp() const;
    // 2026-12-17T15:30:12Z: the extended form to the second.
    std::string Text() const;
    // The same moment `ms` milliseconds later.
    CalendarMoment Later(int ms) const;
};
