#pragma once
// Localized dates: the date and date-time formats of the current language ("Code.Common.
// DateFormat", "Code.Common.DateTimeFormat") with Korean fallbacks, written in the culture of
// the current display language after conversion to the device's local time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/language/CultureData.h"

namespace cb::text {

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

// A point in time as the callers hold it: wall-clock fields counted like Unix time (seconds
// plus milliseconds from 1970-01-01 00:00 of its own clock), and whether that clock is UTC,
// local or unspecified.
struct DateTimeValue {
    std::chrono::sys_time<std::chrono::milliseconds> Wall{};
    DateTimeKind Kind = DateTimeKind::Utc;

    static DateTimeValue FromUtc(std::chrono::system_clock::time_point utc);
    static DateTimeValue FromFields(int year, int month, int day, int hour, int minute, int second,
                                    DateTimeKind kind);
    CivilDateTime Fields() const;
};

class DateText {
public:
    static constexpr std::string_view DateKey = "Code.Common.DateFormat";
    static constexpr std::string_view DateFallback = "yyyy년 M월 dd일";
    static constexpr std::string_view DateTimeKey = "Code.Common.DateTimeFormat";
    static constexpr std::string_view DateTimeFallback = "M월 d일 HH:mm";

    static const CultureData& CurrentCulture();
    static std::string FormatDate(const DateTimeValue& date);
    static std::string FormatDateTime(const DateTimeValue& date);
    // The date in local time with the custom format. A malformed format is logged and the
    // date is written with fallbackFormat instead (when given; else in the culture's "G").
    static std::string Format(const DateTimeValue& date, std::string_view format, const CultureData& culture,
                              std::string_view fallbackFormat = {});
    // A local date stays; any other is taken as UTC and converted to the device's local time.
    static DateTimeValue ToLocal(const DateTimeValue& date);

    // The device's offset from UTC at a UTC instant. Defaults to the host's time zone; tests set
    // a fixed one. An empty function restores the default.
    using UtcOffsetProvider = std::function<std::chrono::seconds(std::chrono::sys_seconds)>;
    static void SetUtcOffsetProvider(UtcOffsetProvider provider);
};

}  // namespace cb::text
