/*
 * Turns timestamps into date text for the player: a value is shifted to local time, split into
 * calendar fields and written with a culture's patterns. The offset comes from a bound provider
 * or, with none bound, from the host's time zone. The current language is read again for each text
 * in the current culture, so a language switch shows in the next one.
 */
#include "text/language/DateText.h"

#include <ctime>

#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "text/language/DisplayLanguage.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationManager.h"

namespace cb::text {
namespace {

// The result is signed, positive east of UTC, and includes any daylight saving in force at that
// instant. When the conversion fails the offset is zero, so times show as UTC.
std::chrono::seconds HostOffset(std::chrono::sys_seconds utc) {
    const std::time_t t = static_cast<std::time_t>(utc.time_since_epoch().count());
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::chrono::seconds(0);
    return std::chrono::seconds(local.tm_gmtoff);
}

// Unbound: the host's own zone.
using OffsetPoint = StaticAccessPoint<"DateText.UtcOffset", DateText::UtcOffsetProvider>;

}  // namespace

DateTimeValue DateTimeValue::FromUtc(std::chrono::system_clock::time_point utc) {
    return DateTimeValue{std::chrono::floor<std::chrono::milliseconds>(utc), DateTimeKind::Utc};
}

DateTimeValue DateTimeValue::FromFields(int year, int month, int day, int hour, int minute, int second,
                                        DateTimeKind kind) {
    using namespace std::chrono;
    // A day past the month's end rolls over: 2023-02-30 becomes 1 February plus 29 days, 2 March.
    // The month must be 1..12 for a defined result.
    const sys_days days{year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}}};
    return DateTimeValue{time_point_cast<milliseconds>(days + hours{hour} + minutes{minute} + seconds{second}), kind};
}

CivilDateTime DateTimeValue::Fields() const {
    using namespace std::chrono;
    // Floor rather than truncation keeps the time of day non-negative before 1970: a Wall of -1 ms
    // gives 1969-12-31 23:59:59.999.
    const auto days = floor<std::chrono::days>(Wall);
    const year_month_day ymd{days};
    const hh_mm_ss<milliseconds> time{Wall - days};
    CivilDateTime c;
    c.Year = static_cast<int>(ymd.year());
    c.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    c.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    c.Hour = static_cast<int>(time.hours().count());
    c.Minute = static_cast<int>(time.minutes().count());
    c.Second = static_cast<int>(time.seconds().count());
    c.Millisecond = static_cast<int>(time.subseconds().count());
    return c;
}

void DateText::SetUtcOffsetProvider(UtcOffsetProvider provider) {
    OffsetPoint::Bind(std::move(provider));
}

DateTimeValue DateText::ToLocal(const DateTimeValue& date) {
    if (date.Kind == DateTimeKind::Local) return date;
    // Whole seconds serve only the offset lookup; the sum uses date.Wall, so milliseconds survive.
    // With an offset of 32400 s, 20:00 on 3 May becomes 05:00 on 4 May.
    const auto wall = std::chrono::floor<std::chrono::seconds>(date.Wall);
    const auto offset = OffsetPoint::IsBound() ? OffsetPoint::Get()(wall) : HostOffset(wall);
    return DateTimeValue{date.Wall + offset, DateTimeKind::Local};
}

const CultureData& DateText::CurrentCulture() {
    return DisplayLanguage::CultureOfResolved(LocalizationManager::CurrentLanguage());
}

std::string DateText::Format(const DateTimeValue& date, std::string_view format, const CultureData& culture,
                             std::string_view fallbackFormat) {
    const CivilDateTime fields = ToLocal(date).Fields();
    std::string error;
    if (auto text = culture.FormatDate(fields, format, &error)) return *text;
    log::Warning("[DateText] 날짜 서식 오류 ('" + std::string(format) + "'): " + error);
    // A fallback equal to the failed format would only fail again. That is the case when the key
    // had no entry, and the date then goes straight to "G".
    if (!fallbackFormat.empty() && fallbackFormat != format) {
        if (auto text = culture.FormatDate(fields, fallbackFormat)) return *text;
    }
    return culture.FormatDate(fields, "G").value_or(std::string());
}

std::string DateText::FormatDate(const DateTimeValue& date) {
    return Format(date, LocalizeOrValue(DateKey, DateFallback), CurrentCulture(), DateFallback);
}

std::string DateText::FormatDateTime(const DateTimeValue& date) {
    return Format(date, LocalizeOrValue(DateTimeKey, DateTimeFallback), CurrentCulture(), DateTimeFallback);
}

}  // namespace cb::text
