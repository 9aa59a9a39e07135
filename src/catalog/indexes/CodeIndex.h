#pragma once
// An index of table rows by code name, and a cache of one object per indexed code beside it.
//
// Codes are exact (ordinal) texts; an empty code is never stored. Of rows sharing a code the
// later row wins but keeps the place of the first, so walking the codes visits them in table
// order of each code's first row. The codes are views into the rows, which the lookup keeps
// alive by holding the tables they belong to. The hash is our own FNV-1a (SpecKeyHash).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tables/schema/SpecData.h"

namespace cb::catalog {

template <class Row>
class CodeIndex {
public:
    static constexpr int32_t NotFound = -1;

    // Empties the index, then stores every row whose code (codeOf(row)) is not empty, in order.
    template <class CodeOf>
    void Rebuild(const std::vector<Row>* rows, CodeOf codeOf) {
        Clear();
        if (rows == nullptr || rows->empty()) return;
        size_t capacity = 16;
        while (capacity < rows->size() * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        codes_.reserve(rows->size());
        rows_.reserve(rows->size());
        for (const Row& row : *rows) {
            const std::string_view code = codeOf(row);
            if (code.empty()) continue;
            const uint64_t hash = Hash(code);
            Slot* slot = Probe(code, hash);
            if (slot->At == NotFound) {
                slot->Hash = static_cast<uint32_t>(hash);
                slot->At = static_cast<int32_t>(rows_.size());
                codes_.push_back(code);
                rows_.push_back(&row);
            } else {
                rows_[static_cast<size_t>(slot->At)] = &row;
            }
        }
    }

    void Clear() {
        slots_.clear();
        mask_ = 0;
        codes_.clear();
        rows_.clear();
    }

    // The position of the code, or NotFound.
    int32_t Find(std::string_view code) const {
        if (code.empty() || slots_.empty()) return NotFound;
        return const_cast<CodeIndex*>(this)->Probe(code, Hash(code))->At;
    }
    // The row stored under the code, or nullptr.
    const Row* Get(std::string_view code) const {
        const int32_t at = Find(code);
        return at == NotFound ? nullptr : rows_[static_cast<size_t>(at)];
    }

    size_t Size() const { return rows_.size(); }
    const Row& RowAt(size_t at) const { return *rows_[at]; }
    // The codes in first-stored order; the same list object for the life of the index.
    const std::vector<std::string_view>& Codes() const { return codes_; }
    // The rows in the order of Codes().
    const std::vector<const Row*>& Rows() const { return rows_; }

private:
    // Open addressing with linear probing over a power-of-two table at most half full; a slot
    // keeps the low hash bits to skip most text compares.
    struct Slot {
        uint32_t Hash = 0;
        int32_t At = NotFound;
    };

    static uint64_t Hash(std::string_view code) { return static_cast<uint64_t>(tables::SpecKeyHash{}(code)); }

    // The slot holding the code, or the empty slot where it would go.
    Slot* Probe(std::string_view code, uint64_t hash) {
        size_t i = static_cast<size_t>(hash) & mask_;
        while (true) {
            Slot& slot = slots_[i];
            if (slot.At == NotFound) return &slot;
            if (slot.Hash == static_cast<uint32_t>(hash) && codes_[static_cast<size_t>(slot.At)] == code) return &slot;
            i = (i + 1) & mask_;
        }
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    std::vector<std::string_view> codes_;
    std::vector<const Row*> rows_;
};

// One object per position of a CodeIndex, created on first request and kept until Reset.
template <class Object>
class ObjectSlots {
public:
    void Reset(size_t count) {
        slots_.clear();
        slots_.resize(count);
    }
    // The object at the position, created with make() when the slot is empty.
    template <class Make>
    const std::shared_ptr<const Object>& GetOrCreate(size_t at, Make&& make) {
        auto& slot = slots_[at];
        if (!slot) slot = make();
        return slot;
    }

private:
    std::vector<std::shared_ptr<const Object>> slots_;
};

}  // namespace cb::catalog
