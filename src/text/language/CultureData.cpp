/*
 * Holds the date names, patterns and number symbols of three cultures, and writes dates with them.
 * Each culture is built on first request and then shared as a constant; Find picks one by name.
 * FormatDate first turns a one-letter standard format into the culture's own pattern, then walks
 * the pattern from left to right, replacing runs of specifier letters with date parts and copying
 * other characters. A bad date or pattern ends the call with no result and a reason for callers
 * that pass an error string.
 */
#include "text/language/CultureData.h"

#include <chrono>

namespace cb::text {
namespace {

// NumberFormat is not set here and keeps the defaults of its type.
CultureData MakeInvariant() {
    CultureData c;
    c.Name = "";
    c.MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                    "July",    "August",   "September", "October", "November", "December"};
    c.AbbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    c.DayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    c.AbbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    c.AMDesignator = "AM";
    c.PMDesignator = "PM";
    c.DateSeparator = "/";
    c.TimeSeparator = ":";
    c.ShortDatePattern = "MM/dd/yyyy";
    c.LongDatePattern = "dddd, dd MMMM yyyy";
    c.ShortTimePattern = "HH:mm";
    c.LongTimePattern = "HH:mm:ss";
    c.MonthDayPattern = "MMMM dd";
    c.YearMonthPattern = "yyyy MMMM";
    return c;
}

// Both game cultures write percentages and non-finite values alike.
constexpr core::NumberFormatInfo kGameNumbers{"%", "∞", "-∞", "NaN"};

CultureData MakeEnglish() {
    // Names, designators and separators come from the invariant culture; only the number symbols
    // and patterns are replaced.
    CultureData c = MakeInvariant();
    c.Name = "en-US";
    c.NumberFormat = kGameNumbers;
    c.ShortDatePattern = "M/d/yyyy";
    c.LongDatePattern = "dddd, MMMM d, yyyy";
    c.ShortTimePattern = "h:mm tt";
    c.LongTimePattern = "h:mm:ss tt";
    c.MonthDayPattern = "MMMM d";
    c.YearMonthPattern = "MMMM yyyy";
    return c;
}

CultureData MakeKorean() {
    // Starts from an empty object, not from the invariant culture, so a field added to CultureData
    // must be set here as well.
    CultureData c;
    c.Name = "ko-KR";
    c.NumberFormat = kGameNumbers;
    for (int i = 0; i < 12; ++i) {
        c.MonthNames[static_cast<size_t>(i)] = std::to_string(i + 1) + "월";
        // Months are numbered, "1월" to "12월", and the short form is the same text.
        c.AbbreviatedMonthNames[static_cast<size_t>(i)] = c.MonthNames[static_cast<size_t>(i)];
    }
    c.DayNames = {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"};
    c.AbbreviatedDayNames = {"일", "월", "화", "수", "목", "금", "토"};
    c.AMDesignator = "오전";
    c.PMDesignator = "오후";
    c.DateSeparator = "-";
    c.TimeSeparator = ":";
    c.ShortDatePattern = "yyyy-MM-dd";
    c.LongDatePattern = "yyyy년 M월 d일 dddd";
    c.ShortTimePattern = "tt h:mm";
    c.LongTimePattern = "tt h:mm:ss";
    c.MonthDayPattern = "M월 d일";
    c.YearMonthPattern = "yyyy년 M월";
    return c;
}

// Pads with zeros to at least width digits and never cuts: (7, 2) gives "07", (2024, 3) gives
// "2024". The sign is not counted in the width.
std::string Padded(int value, size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    while (digits.size() < width) digits.insert(digits.begin(), '0');
    return value < 0 ? "-" + digits : digits;
}

int DayOfWeek(const CivilDateTime& d) {
    using namespace std::chrono;
    const year_month_day ymd{year{d.Year}, month{static_cast<unsigned>(d.Month)}, day{static_cast<unsigned>(d.Day)}};
    // c_encoding counts from Sunday = 0, which is why both day name arrays must begin with Sunday.
    return static_cast<int>(weekday{sys_days{ymd}}.c_encoding());
}

}  // namespace

const CultureData& CultureData::Invariant() {
    static const CultureData c = MakeInvariant();
    return c;
}
const CultureData& CultureData::Korean() {
    static const CultureData c = MakeKorean();
    return c;
}
const CultureData& CultureData::English() {
    static const CultureData c = MakeEnglish();
    return c;
}

// Names must match exactly, and the empty name means the invariant culture. Other names give null,
// so callers need to check the result.
const CultureData* CultureData::Find(std::string_view name) {
    if (name == "ko-KR") return &Korean();
    if (name == "en-US") return &English();
    if (name.empty()) return &Invariant();
    return nullptr;
}

std::optional<std::string> CultureData::FormatDate(const CivilDateTime& date, std::string_view format,
                                                   std::string* error) const {
    const auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // The month indexes the name arrays as Month - 1, so it has to be in range before the loop.
    // The day is not checked against the length of its month.
    if (date.Month < 1 || date.Month > 12 || date.Day < 1 || date.Day > 31) return fail("date out of range");
    // With "G", 5 March 2024 14:07:09 becomes "3/5/2024 2:07:09 PM" in English and "2024-03-05 오후
    // 2:07:09" in Korean.
    if (format.empty()) format = "G";
    std::string expanded;
    if (format.size() == 1) {
        switch (format[0]) {
            case 'd': expanded = ShortDatePattern; break;
            case 'D': expanded = LongDatePattern; break;
            case 't': expanded = ShortTimePattern; break;
            case 'T': expanded = LongTimePattern; break;
            case 'f': expanded = LongDatePattern + " " + ShortTimePattern; break;
            case 'F': expanded = LongDatePattern + " " + LongTimePattern; break;
            case 'g': expanded = ShortDatePattern + " " + ShortTimePattern; break;
            case 'G': expanded = ShortDatePattern + " " + LongTimePattern; break;
            case 'm': case 'M': expanded = MonthDayPattern; break;
            case 'y': case 'Y': expanded = YearMonthPattern; break;
            // The quotes keep ":" literal, so this form does not change with the culture's
            // separators.
            case 's': expanded = "yyyy'-'MM'-'dd'T'HH':'mm':'ss"; break;
            case 'u': expanded = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"; break;
            default: return fail(std::string("unknown standard date format '") + format[0] + "'");
        }
        // format is only a view, so expanded is declared outside this block to stay alive through
        // the loop below.
        format = expanded;
    }

    std::string out;
    const size_t n = format.size();
    for (size_t i = 0; i < n;) {
        const char c = format[i];
        // The length of a run of equal letters selects the form: "d" gives 5, "dd" 05, "ddd" the
        // short day name and "dddd" the full one.
        size_t run = 1;
        while (i + run < n && format[i + run] == c) ++run;
        switch (c) {
            case 'd':
                if (run == 1) out += std::to_string(date.Day);
                else if (run == 2) out += Padded(date.Day, 2);
                else if (run == 3) out += AbbreviatedDayNames[static_cast<size_t>(DayOfWeek(date))];
                else out += DayNames[static_cast<size_t>(DayOfWeek(date))];
                i += run;
                break;
            case 'M':
                if (run <= 2) out += Padded(date.Month, run);
                else if (run == 3) out += AbbreviatedMonthNames[static_cast<size_t>(date.Month - 1)];
                else out += MonthNames[static_cast<size_t>(date.Month - 1)];
                i += run;
                break;
            case 'y':
                // One or two letters show the year within its century: 2005 is "5" for "y" and
                // "05" for "yy". Longer runs show the full year, padded to the run.
                if (run <= 2) out += Padded(date.Year % 100, run);
                else out += Padded(date.Year, run);
                i += run;
                break;
            case 'h': {
                // Midnight and noon both show as 12, and 13 shows as 1.
                const int h12 = date.Hour % 12 == 0 ? 12 : date.Hour % 12;
                out += Padded(h12, run >= 2 ? 2 : 1);
                i += run;
                break;
            }
            case 'H': out += Padded(date.Hour, run >= 2 ? 2 : 1); i += run; break;
            case 'm': out += Padded(date.Minute, run >= 2 ? 2 : 1); i += run; break;
            case 's': out += Padded(date.Second, run >= 2 ? 2 : 1); i += run; break;
            case 'f':
            case 'F': {
                if (run > 7) return fail("too many fraction digits");
                // Milliseconds fill three digits and zeros the other four, hence the limit of
                // seven. Cutting to the run truncates without rounding: 45 ms gives "0450000", so
                // "ff" shows "04".
                std::string digits = Padded(date.Millisecond, 3) + "0000";
                digits.resize(run);
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    // When "F" leaves no digits, the point already written goes too: "s.FFF" at 5
                    // s and 0 ms shows "5".
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                i += run;
                break;
            }
            case 't': {
                const std::string& designator = date.Hour < 12 ? AMDesignator : PMDesignator;
                if (run == 1) {
                    // The first character of the designator (whole code point).
                    size_t len = 1;
                    if (!designator.empty()) {
                        const unsigned char b = static_cast<unsigned char>(designator[0]);
                        // The leading UTF-8 byte tells the length of the character. "오전" starts
                        // with a three-byte one, so "t" shows "오" and not a broken byte.
                        len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
                    }
                    out += designator.substr(0, len);
                } else {
                    out += designator;
                }
                i += run;
                break;
            }
            case 'z':
            case 'K':
            case 'g':
                // No time zone or era is shown in the game's texts.
                i += run;
                break;
            // Unquoted ":" and "/" stand for the culture's separators, so "/" comes out as "-" in
            // Korean.
            case ':': out += TimeSeparator; ++i; break;
            case '/': out += DateSeparator; ++i; break;
            case '\'':
            case '"': {
                // Only the same quote character closes the text, so the other kind can appear
                // inside it.
                const size_t close = format.find(c, i + 1);
                if (close == std::string_view::npos) return fail("unterminated quoted text in the date format");
                out += format.substr(i + 1, close - i - 1);
                i = close + 1;
                break;
            }
            case '\\':
                if (i + 1 >= n) return fail("a date format cannot end with '\\'");
                out += format[i + 1];
                i += 2;
                break;
            case '%':
                // "%d": the following letter on its own as a custom pattern.
                if (i + 1 >= n || format[i + 1] == '%') return fail("misplaced '%' in the date format");
                // Only the "%" is skipped; the letter is handled on the next pass. At two
                // characters "%d" misses the standard formats above, so it gives the day number,
                // while "d" gives the short date.
                ++i;
                break;
            default:
                // Advances by one byte. The bytes of a multi-byte character such as "년" are all
                // above the ASCII range, match no case and are copied in order.
                out += c;
                ++i;
                break;
        }
    }
    return out;
}

}  // namespace cb::text
