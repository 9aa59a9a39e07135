#pragma once
// The card template over one "Card" row: what the table lookup caches and hands out by code
// name. The template is shared by every caller between two table loads, so it carries no
// battle state; a run or battle works on its own copies.

#include <cstdint>
#include <memory>
#include <string>

#include "domain/card/CardCharge.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Card {
public:
    static constexpr const char* SpecTableName = "Card";

    // Keeps the row; its own copies of the category and the limit count start from the row.
    explicit Card(cb::tables::CardRow row);

    int32_t ID() const { return row_.Id; }
    // The row's CardCode.
    const tables::TableText& CodeName() const { return row_.CardCode; }
    ::cb::tables::CardCategory CardCategory() const { return category_; }
    int32_t LimitCount() const { return limitCount_; }
    // Special cards are kept in the special-card stacks instead of the deck.
    bool IsSpecial() const { return category_ == ::cb::tables::CardCategory::Special; }

    // A new charge definition read from the row's charge cell (one plain object). None for an
    // empty cell, and for a cell that does not read (logged as a warning naming the card).
    std::unique_ptr<CardCharge> CreateCharge(
        const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared()) const;

    const cb::tables::CardRow& Row() const { return row_; }

private:
    cb::tables::CardRow row_;
    ::cb::tables::CardCategory category_;
    int32_t limitCount_;
};

}  // namespace cb::domain
