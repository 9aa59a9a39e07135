#pragma once
// One Currency object per code: created from its row on first request and kept until the
// tables are reloaded (Clear). The table lookup owns one and serves CurrencyObject from it.
//
// The objects are found through an open-addressing index hashed with the tables' FNV-1a
// (SpecKeyHash, never std::hash); codes are exact (ordinal) texts.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "profile/currency/Currency.h"
#include "profile/currency/ICurrencyRowSource.h"

namespace cb::profile {

class CurrencyCache {
public:
    // The source must outlive the cache (or the next Clear with a new source).
    CurrencyCache(const ICurrencyRowSource* rows, TextResolver resolver);

    // The currency of the code; null for an empty code or one that names no row.
    std::shared_ptr<const Currency> CurrencyObject(std::string_view code);
    // Forgets every object; the next request builds from the (new) rows.
    void Clear();
    void Clear(const ICurrencyRowSource* rows);

private:
    static constexpr int32_t Empty = -1;
    // Linear probing over a power-of-two table kept at most half full; a slot keeps the low
    // hash bits to skip most text compares.
    struct Slot {
        uint32_t Hash = 0;
        int32_t At = Empty;
    };

    Slot& Probe(std::string_view code, uint32_t hash);
    void Grow();

    const ICurrencyRowSource* rows_;
    TextResolver resolver_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    // Parallel, in order of creation.
    std::vector<std::string> codes_;
    std::vector<std::shared_ptr<const Currency>> objects_;
};

}  // namespace cb::profile
