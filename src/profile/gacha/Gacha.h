#pragma once
// The draw definition over one "Gacha" row: what the table lookup caches and hands out by
// code name. Its pool, prices, pity rules and fixed reward are read from the row's cells on
// first use and kept (the lookup builds a new object after a table reload); cells that do not
// parse are left out. The draw rules run over it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/gacha/GachaData.h"
#include "profile/gacha/PityRule.h"
#include "tables/schema/SheetRecords.h"
#include "text/tokens/CurrencyValue.h"
#include "text/tokens/GachaPrice.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::profile {

class IGachaSpecSource;

// The balance the player holds of a currency code.
using CurrencyBalance = std::function<int64_t(std::string_view code)>;

class Gacha {
public:
    static constexpr const char* SpecTableName = "Gacha";

    explicit Gacha(cb::tables::GachaRow row);

    int32_t ID() const { return row_.Id; }
    const tables::TableText& CodeName() const { return row_.CodeName; }
    cb::tables::GachaType GachaType() const { return row_.GachaType; }
    int32_t AdDailyLimit() const { return row_.DailyAdCount; }
    int32_t FreeDailyLimit() const { return row_.DailyFreeCount; }
    int32_t PickupSelectAt() const { return row_.PickupSelectAt; }
    int32_t FixedRewardAt() const { return row_.FixedRewardAt; }

    // The pool in cell order: cells that do not parse and cards that may not be obtained are
    // left out. Read once through the first source given (null: empty, not kept).
    const std::vector<GachaData>& Datas(const IGachaSpecSource* source) const;
    // The weights of Datas, in the same order.
    const std::vector<int32_t>& Weights(const IGachaSpecSource* source) const;
    // The sum of the pool weights.
    int64_t TotalWeight(const IGachaSpecSource* source) const;
    // The first pool entry holds a card; false for an empty pool.
    bool IsCardGacha(const IGachaSpecSource* source) const;
    // The price cells that parse, in order.
    const std::vector<text::CurrencyGachaPrice>& GetSpecPrices() const;
    // The currency price to charge for count draws: the first (code, count * amount) whose
    // currency exists and is covered by the balance; else the last one formed (the caller
    // reports the shortage); none without currency prices. A product beyond 32 bits is capped.
    std::optional<text::CurrencyValue> ResolvePrice(const IGachaSpecSource* source, int32_t count,
                                                    const CurrencyBalance& balance) const;
    // Whether one of the prices is paid in that currency; false for an empty code.
    bool IsPriceCurrency(std::string_view code) const;
    // The pity cells that parse, in table order.
    const std::vector<PityRule>& GetPityRules(const IGachaSpecSource* source) const;
    // The fixed reward cell read as a reward; none when blank or refused.
    const std::optional<text::ObtainableItem>& FixedReward(const IGachaSpecSource* source) const;
    // The distinct Special cards of the pool, in pool order, each code once.
    std::vector<std::string> GetPickupCards(const IGachaSpecSource* source) const;

    const cb::tables::GachaRow& Row() const { return row_; }

private:
    cb::tables::GachaRow row_;
    mutable std::optional<std::vector<GachaData>> datas_;
    mutable std::vector<int32_t> weights_;
    mutable std::optional<std::vector<text::CurrencyGachaPrice>> prices_;
    mutable std::optional<std::vector<PityRule>> pities_;
    mutable std::optional<std::optional<text::ObtainableItem>> fixedReward_;
};

}  // namespace cb::profile
