#pragma once
// Value-record operations shared by the token records. A record names itself (TypeName), its
// fields (FieldNames) and ties them (Tie()); from that it gets its text form, its hash and
// printing. Equality is each record's defaulted ==: same type, equal fields, texts exactly,
// floats by value.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/RecordText.h"
#include "text/tokens/ValueHash.h"

namespace cb::text {

template <class R>
concept TokenRecord = requires(const R& record) {
    { R::TypeName } -> std::convertible_to<std::string_view>;
    R::FieldNames;
    record.Tie();
};

namespace detail {

inline void AddField(RecordText& text, std::string_view name, const std::string& value) { text.Field(name, value); }
inline void AddField(RecordText& text, std::string_view name, int32_t value) { text.Field(name, value); }
inline void AddField(RecordText& text, std::string_view name, float value) { text.Field(name, value); }
inline void AddField(RecordText& text, std::string_view name, Grade value) { text.Enum(name, value); }
inline void AddField(RecordText& text, std::string_view name, CardCategory value) { text.Enum(name, value); }

inline void HashField(ValueHash& hash, const std::string& value) { hash.Add(std::string_view(value)); }
inline void HashField(ValueHash& hash, int32_t value) { hash.Add(int64_t{value}); }
inline void HashField(ValueHash& hash, float value) { hash.Add(value); }
inline void HashField(ValueHash& hash, Grade value) { hash.Add(static_cast<int64_t>(value)); }
inline void HashField(ValueHash& hash, CardCategory value) { hash.Add(static_cast<int64_t>(value)); }

}  // namespace detail

template <TokenRecord R>
std::string ToString(const R& record) {
    RecordText text(R::TypeName);
    const auto fields = record.Tie();
    [&]<size_t... I>(std::index_sequence<I...>) {
        (detail::AddField(text, R::FieldNames[I], std::get<I>(fields)), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
    return text.Done();
}

template <TokenRecord R>
uint64_t Hash(const R& record) {
    ValueHash hash(R::TypeName);
    const auto fields = record.Tie();
    std::apply([&](const auto&... field) { (detail::HashField(hash, field), ...); }, fields);
    return hash.Value();
}

template <TokenRecord R>
std::ostream& operator<<(std::ostream& out, const R& record) {
    return out << ToString(record);
}

// The same operations on a family (a variant of records): the held record's.
template <TokenRecord... R>
std::string ToString(const std::variant<R...>& family) {
    return std::visit([](const auto& record) { return ToString(record); }, family);
}

template <TokenRecord... R>
uint64_t Hash(const std::variant<R...>& family) {
    return std::visit([](const auto& record) { return Hash(record); }, family);
}

template <TokenRecord... R>
std::ostream& operator<<(std::ostream& out, const std::variant<R...>& family) {
    return out << ToString(family);
}

}  // namespace cb::text
