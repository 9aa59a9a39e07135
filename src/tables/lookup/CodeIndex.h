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
#include <unordered_map>
#include <vector>

#include "tables/SpecData.h"

namespace cb::tables {

template <class Row>
class CodeIndex {
public:
    static constexpr int32_t NotFound = -1;

    // Empties the index, then stores every row whose code (codeOf(row)) is not empty, in order.
    template <class CodeOf>
    void Rebuild(const std::vector<Row>* rows, CodeOf codeOf) {
        Clear();
        if (rows == nullptr) return;
        byCode_.reserve(rows->size());
        for (const Row& row : *rows) {
            const std::string_view code = codeOf(row);
            if (code.empty()) continue;
            const auto [it, inserted] = byCode_.try_emplace(code, static_cast<int32_t>(rows_.size()));
            if (inserted) {
                codes_.push_back(code);
                rows_.push_back(&row);
            } else {
                rows_[static_cast<size_t>(it->second)] = &row;
            }
        }
    }

    void Clear() {
        byCode_.clear();
        codes_.clear();
        rows_.clear();
    }

    // The position of the code, or NotFound.
    int32_t Find(std::string_view code) const {
        if (code.empty()) return NotFound;
        const auto it = byCode_.find(code);
        return it == byCode_.end() ? NotFound : it->second;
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
    std::unordered_map<std::string_view, int32_t, SpecKeyHash, SpecKeyEqual> byCode_;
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

}  // namespace cb::tables
