#pragma once
// What every API record is made of, without the JSON library: the presence marker of a
// member, the ordered text-keyed map, the extension members of a record (AdditionalProperties),
// a free JSON value, a date with its offset and the name table of an enumeration.
//
// A record lists its members once, in its static Members(visitor, record) template, as
// v("jsonName", record.Field, Presence::...). RecordJson.h reads, writes and expands records
// into query pairs from that one list.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb::net::api {

// The member markers of the backend's API document.
//   Required:         always written, null included; read: present and not null.
//   NonNull:          left out when null; read: may be absent, never null.
//   Optional:         left out when null; read: may be absent or null.
//   PresentMayBeNull: always written; read: present, may be null.
// Under the lenient reading (NetJsonLenientRequired::Install) Required and NonNull read as
// Optional, and a JSON null for a plain value (number, flag, enumeration, date) leaves it as it
// was; PresentMayBeNull keeps its rule.
enum class Presence { Required, NonNull, Optional, PresentMayBeNull };

// A map from text keys in insertion order (a JSON object). Set replaces the value of a key
// already there in place.
template <class V>
struct StringMap {
    using mapped_type = V;
    std::vector<std::pair<std::string, V>> Entries;

    void Set(std::string key, V value) {
        for (auto& entry : Entries) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        Entries.emplace_back(std::move(key), std::move(value));
    }
    const V* Find(std::string_view key) const {
        for (const auto& entry : Entries) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    bool empty() const noexcept { return Entries.empty(); }
    std::size_t size() const noexcept { return Entries.size(); }
    bool operator==(const StringMap&) const = default;
};

// Any JSON value, held as its compact JSON text ("null", "{\"a\":1}", "\"text\"").
struct JsonValue {
    std::string Json = "null";
    bool operator==(const JsonValue&) const = default;
};

// The members of a read JSON object that match no member of its record, in their order, each as
// its compact JSON text; written back after the declared members.
struct JsonExtensionData {
    StringMap<JsonValue> Members;

    // A member holding the JSON text of a string.
    void SetText(std::string name, std::string_view text);
    // A member holding any JSON value, given as JSON text; it must be valid JSON.
    void SetJson(std::string name, std::string json);
    bool empty() const noexcept { return Members.empty(); }
    bool operator==(const JsonExtensionData&) const = default;
};

// A point in time with the offset it was written with: ticks of 100 ns since 1970-01-01 UTC
// and the offset from UTC in minutes. Written as ISO 8601 ("2026-12-27T14:28:09.5+09:00", the
// fraction only as long as needed). The zero date (a skipped null) is 0001-01-01T00:00:00+00:00.
struct DateTimeOffset {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t ZeroUnixTicks = -62'135'596'800LL * TicksPerSecond;

    int64_t UnixTicks = ZeroUnixTicks;
    int32_t OffsetMinutes = 0;

    static DateTimeOffset FromUnixSeconds(int64_t seconds, int32_t offsetMinutes = 0) {
        return {seconds * TicksPerSecond, offsetMinutes};
    }
    // The ISO text; ParseIso gives none for a text of another form or out of range.
    std::string ToIso() const;
    static std::optional<DateTimeOffset> ParseIso(std::string_view text);
    bool operator==(const DateTimeOffset&) const = default;
};

// One member of an enumeration: its value, its name (what a query string carries) and its JSON
// text. Each enumeration gives its table through an EnumEntries(E) overload found by lookup.
template <class E>
struct EnumEntry {
    E Value;
    std::string_view Name;
    std::string_view Json;
};

template <class E>
std::optional<E> EnumFromJson(std::span<const EnumEntry<E>> entries, std::string_view text) {
    for (const auto& entry : entries) {
        if (entry.Json == text) return entry.Value;
    }
    return std::nullopt;
}

}  // namespace cb::net::api
