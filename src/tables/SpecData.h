#pragma once
// One loaded game table: its rows in payload order and a lookup by the sheet's key. Of rows
// that share a key, Get answers the last; All keeps them all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "tables/schema/SheetRecords.h"

namespace cb::tables {

template <class K, class Row>
class ISpecData {
public:
    // Text keys are looked up by view (exact, case-sensitive), numbers by value.
    using KeyArg = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, K>;

    virtual ~ISpecData() = default;
    // The rows in payload order; the table's own list, valid as long as the table.
    virtual const std::vector<Row>& All() const = 0;
    // The row with that key, or nullptr.
    virtual const Row* Get(KeyArg key) const = 0;
    const Row* operator[](KeyArg key) const { return Get(key); }
};

// Hash of table keys: FNV-1a over the bytes of a text, a multiplicative mix of a number. Never
// std::hash, so nothing about a table depends on the standard library's choice.
struct SpecKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
        uint64_t h = 14695981039346656037ull;
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
    std::size_t operator()(const std::string& s) const { return (*this)(std::string_view(s)); }
    std::size_t operator()(int32_t v) const { return Mix(static_cast<uint32_t>(v)); }
    std::size_t operator()(uint32_t v) const { return Mix(v); }

private:
    static std::size_t Mix(uint32_t v) {
        uint64_t x = v;
        x *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(x ^ (x >> 29));
    }
};

struct SpecKeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a == b;
    }
};

template <class K, class Row>
class SpecData final : public ISpecData<K, Row> {
public:
    using typename ISpecData<K, Row>::KeyArg;

    SpecData() = default;
    explicit SpecData(std::vector<Row> rows) : all_(std::move(rows)) {
        byId_.reserve(all_.size());
        for (const Row& row : all_) byId_.insert_or_assign(SheetTraits<Row>::KeyOf(row), &row);
    }
    // The index points into the row list: moving keeps both valid, copying would not.
    SpecData(const SpecData&) = delete;
    SpecData& operator=(const SpecData&) = delete;
    SpecData(SpecData&&) noexcept = default;
    SpecData& operator=(SpecData&&) noexcept = default;

    const std::vector<Row>& All() const override { return all_; }
    const Row* Get(KeyArg key) const override {
        const auto it = byId_.find(key);
        return it == byId_.end() ? nullptr : it->second;
    }

private:
    std::vector<Row> all_;
    std::unordered_map<K, const Row*, SpecKeyHash, SpecKeyEqual> byId_;
};

// The table type of a row record.
template <SheetRow Row>
using SpecDataOf = SpecData<typename SheetTraits<Row>::Key, Row>;
template <SheetRow Row>
using ISpecDataOf = ISpecData<typename SheetTraits<Row>::Key, Row>;

}  // namespace cb::tables
