#pragma once
// Date, time and number culture data of the game's cultures ("ko-KR", "en-US") and the
// invariant culture, and custom date formatting with them ("yyyy년 M월 dd일", "M/d/yyyy h:mm tt").
// Our own tables: nothing depends on the host's locale settings.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/NumberFormatInfo.h"

namespace cb::text {

// A calendar date and time of day (no time zone).
struct CivilDateTime {
    int Year = 1;
    int Month = 1;   // 1..12
    int Day = 1;     // 1..31
    int Hour = 0;    // 0..23
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

class CultureData {
public:
    std::string Name;  // "" for the invariant culture
    std::array<std::string, 12> MonthNames;
    std::array<std::string, 12> AbbreviatedMonthNames;
    std::array<std::string, 7> DayNames;  // Sunday first
    std::array<std::string, 7> AbbreviatedDayNames;
    std::string AMDesignator;
    std::string PMDesignator;
    std::string DateSeparator;
    std::string TimeSeparator;
    // Standard one-letter formats: d, D, t, T, f, F, g, G, M, Y.
    std::string ShortDatePattern, LongDatePattern, ShortTimePattern, LongTimePattern, MonthDayPattern,
        YearMonthPattern;
    // How composite formatting writes numbers in this culture ("12.5%" and "∞" in the game's
    // cultures, "12.5 %" and "Infinity" in the invariant one).
    core::NumberFormatInfo NumberFormat;

    static const CultureData& Invariant();
    static const CultureData& Korean();
    static const CultureData& English();
    // The culture of a name ("ko-KR", "en-US", "" invariant), or null.
    static const CultureData* Find(std::string_view name);

    // The date written with the custom (or one-letter standard) format; none with the reason for
    // a malformed format.
    std::optional<std::string> FormatDate(const CivilDateTime& date, std::string_view format,
                                          std::string* error = nullptr) const;
};

}  // namespace cb::text
