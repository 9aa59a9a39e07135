#pragma once
// One loaded game table: its rows in payload order and a lookup by the sheet's key. Of rows
// that share a key, Get answers the last; All keeps them all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>  // kept for includers that use SpecKeyHash with the standard maps
#include <vector>

#include "tables/schema/SheetRecords.h"

namespace cb::tables {

template <class K, class Row>
class ISpecData {
public:
    // Text keys are looked up by view (exact, case-sensitive), numbers by value.
    using KeyArg = std::conditional_t<std::is_same_v<K, TableText>, std::string_view, K>;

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
    std::size_t operator()(const TableText& s) const { return (*this)(s.view()); }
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
    explicit SpecData(std::vector<Row> rows) : all_(std::move(rows)) { BuildIndex(); }
    // Kept move-only: a table is built once and handed around by its owner.
    SpecData(const SpecData&) = delete;
    SpecData& operator=(const SpecData&) = delete;
    SpecData(SpecData&&) noexcept = default;
    SpecData& operator=(SpecData&&) noexcept = default;

    const std::vector<Row>& All() const override { return all_; }
    const Row* Get(KeyArg key) const override {
        if (slots_.empty()) return nullptr;
        const uint64_t hash = HashOf(key);
        const uint32_t tag = static_cast<uint32_t>(hash);
        for (size_t i = SlotOf(hash);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.Position == 0) return nullptr;
            if (slot.Tag == tag) {
                const Row& row = all_[slot.Position - 1];
                if (SheetTraits<Row>::KeyOf(row) == key) return &row;
            }
        }
    }

private:
    // The key index: open addressing with linear probing over a power-of-two array at most half
    // full, one allocation per table. A slot holds 32 bits of the key's hash (to pass over most
    // other keys without touching their rows) and the row's position plus one (0: empty). Row
    // positions, unlike row addresses, stay valid however the table is moved.
    struct Slot {
        uint32_t Tag = 0;
        uint32_t Position = 0;
    };

    static uint64_t HashOf(KeyArg key) { return static_cast<uint64_t>(SpecKeyHash{}(key)); }
    // The top bits of a multiplicative mix, so that keys differing only in high hash bits (small
    // consecutive numbers) still spread over the array.
    size_t SlotOf(uint64_t hash) const { return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_); }

    void BuildIndex();

    std::vector<Row> all_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    int shift_ = 64;
};

template <class K, class Row>
void SpecData<K, Row>::BuildIndex() {
    if (all_.empty()) return;
    size_t capacity = 16;
    int bits = 4;
    while (capacity < all_.size() * 2) {
        capacity *= 2;
        ++bits;
    }
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    shift_ = 64 - bits;
    for (size_t r = 0; r < all_.size(); ++r) {
        const auto& key = SheetTraits<Row>::KeyOf(all_[r]);
        const uint64_t hash = HashOf(key);
        const uint32_t tag = static_cast<uint32_t>(hash);
        for (size_t i = SlotOf(hash);; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.Position == 0) {
                slot = Slot{tag, static_cast<uint32_t>(r + 1)};
                break;
            }
            // Of equal keys the last row wins.
            if (slot.Tag == tag && SheetTraits<Row>::KeyOf(all_[slot.Position - 1]) == key) {
                slot.Position = static_cast<uint32_t>(r + 1);
                break;
            }
        }
    }
}

// The table type of a row record.
template <SheetRow Row>
using SpecDataOf = SpecData<typename SheetTraits<Row>::Key, Row>;
template <SheetRow Row>
using ISpecDataOf = ISpecData<typename SheetTraits<Row>::Key, Row>;

// Every sheet's table is instantiated once, in SpecData.cpp; other files only call it.
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                     \
    extern template class ISpecData<SheetTraits<Sheet##Row>::Key, Sheet##Row>;               \
    extern template class SpecData<SheetTraits<Sheet##Row>::Key, Sheet##Row>;
#include "tables/schema/Sheets.def"

}  // namespace cb::tables
