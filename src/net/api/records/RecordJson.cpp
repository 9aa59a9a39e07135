#include "net/api/records/RecordJson.h"

#include <cstdio>

#include "platform/io/Base64.h"

namespace cb::net::api {

NetJsonSettings& NetJsonSettings::Default() {
    static NetJsonSettings settings;
    return settings;
}

void NetJsonLenientRequired::Install() {
    if (NetJsonSettings::Default().Contract != JsonContract::LenientRequired) {
        NetJsonSettings::Default().Contract = JsonContract::LenientRequired;
    }
}

bool NetJsonLenientRequired::IsInstalled() {
    return NetJsonSettings::Default().Contract == JsonContract::LenientRequired;
}

void NetJsonLenientRequired::ResetForTesting() {
    NetJsonSettings::Default().Contract = JsonContract::Default;
}

void JsonExtensionData::SetText(std::string name, std::string_view text) {
    Members.Set(std::move(name), JsonValue{detail::Compact(Json(std::string(text)))});
}

void JsonExtensionData::SetJson(std::string name, std::string json) {
    Members.Set(std::move(name), JsonValue{detail::Compact(Json::parse(json))});
}

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int64_t& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

bool IsLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int64_t DaysInMonth(int64_t y, int64_t m) {
    static constexpr int64_t Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : Days[m - 1];
}

}  // namespace

std::optional<DateTimeOffset> DateTimeOffset::ParseIso(std::string_view text) {
    int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!Digits(text, 0, 4, y) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, mo) || text[7] != '-' ||
        !Digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != 't') || !Digits(text, 11, 2, h) || text[13] != ':' ||
        !Digits(text, 14, 2, mi) || text[16] != ':' || !Digits(text, 17, 2, s)) {
        return std::nullopt;
    }
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    std::size_t at = 19;
    int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int32_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (digits < 7) fraction = fraction * 10 + (text[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0) return std::nullopt;
        for (int32_t i = digits; i < 7; ++i) fraction *= 10;
    }
    int64_t offset = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int64_t sign = text[at] == '-' ? -1 : 1;
        int64_t oh = 0, om = 0;
        if (!Digits(text, at + 1, 2, oh)) return std::nullopt;
        std::size_t next = at + 3;
        if (next < text.size() && text[next] == ':') ++next;
        if (!Digits(text, next, 2, om) || oh > 14 || om > 59) return std::nullopt;
        offset = sign * (oh * 60 + om);
        at = next + 2;
    } else {
        return std::nullopt;  // a time without its offset is not a point in time
    }
    if (at != text.size()) return std::nullopt;
    const int64_t localSeconds = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    DateTimeOffset out;
    out.UnixTicks = (localSeconds - offset * 60) * TicksPerSecond + fraction;
    out.OffsetMinutes = static_cast<int32_t>(offset);
    return out;
}

std::string DateTimeOffset::ToIso() const {
    const int64_t local = UnixTicks + static_cast<int64_t>(OffsetMinutes) * 60 * TicksPerSecond;
    const int64_t days = FloorDiv(local, 86400 * TicksPerSecond);
    const int64_t rest = local - days * 86400 * TicksPerSecond;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    const int64_t seconds = rest / TicksPerSecond;
    int64_t fraction = rest % TicksPerSecond;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    std::string out = buffer;
    if (fraction != 0) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(fraction));
        std::string text = digits;
        while (!text.empty() && text.back() == '0') text.pop_back();
        out += "." + text;
    }
    const int32_t magnitude = OffsetMinutes < 0 ? -OffsetMinutes : OffsetMinutes;
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", OffsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return out + buffer;
}

namespace detail {

void Fail(std::string_view where, std::string_view why) {
    throw JsonReadError(std::string(where) + ": " + std::string(why));
}

std::string Compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool Lenient() {
    return NetJsonSettings::Default().Contract == JsonContract::LenientRequired;
}

int64_t ReadInteger(const Json& value, std::string_view where, int64_t min, int64_t max) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(max)) Fail(where, "integer out of range");
        return static_cast<int64_t>(number);
    }
    if (!value.is_number_integer()) Fail(where, "expected an integer");
    const auto number = value.get<int64_t>();
    if (number < min || number > max) Fail(where, "integer out of range");
    return number;
}

std::vector<uint8_t> ReadBytes(const Json& value, std::string_view where) {
    if (!value.is_string()) Fail(where, "expected Base64 text");
    auto bytes = platform::io::Base64::Decode(value.get<std::string>());
    if (!bytes) Fail(where, "not Base64");
    return std::move(*bytes);
}

std::string WriteBytes(const std::vector<uint8_t>& bytes) {
    return platform::io::Base64::Encode(bytes);
}

DateTimeOffset ReadDate(const Json& value, std::string_view where) {
    if (!value.is_string()) Fail(where, "expected an ISO 8601 date");
    const auto date = DateTimeOffset::ParseIso(value.get<std::string>());
    if (!date) Fail(where, "not an ISO 8601 date with offset");
    return *date;
}

JsonValue ReadFree(const Json& value) {
    return JsonValue{Compact(value)};
}

Json WriteFree(const JsonValue& value) {
    try {
        return Json::parse(value.Json);
    } catch (const Json::exception&) {
        throw JsonReadError("extension member: not JSON text");
    }
}

}  // namespace detail

}  // namespace cb::net::api
