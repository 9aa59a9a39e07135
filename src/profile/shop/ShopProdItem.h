#pragma once
// One product of the shop catalogue, made from a row of its kind's product sheet: identified
// by kind and id (Key "<kind>:<id>"), with its texts, price, rewards, buying limit and period,
// and the extra fields of subscriptions and triggered offers. Built once per row by the table
// lookup and shared read-only; its parsed rewards are filled on first use and never change.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/shop/AlramTrigger.h"
#include "profile/shop/ShopProdKey.h"
#include "profile/shop/ShopProdKind.h"
#include "profile/shop/ShopProdPrice.h"
#include "profile/shop/SubscribeDescComposer.h"
#include "tables/schema/SheetRecords.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::profile {

class IReadOnlyUserPurchaseData;
class IShopSpecSource;

class ShopProdItem {
public:
    static constexpr const char* RewardLineKey = "Code.Subscribe.RewardLine";

    static ShopProdItem From(const cb::tables::ShopProd_ChapterRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_CurrencyRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_ResetRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_SpPackRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_SubscribeRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_FundRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_StaminaRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_AlramRow& row);

    // Kind, id, key and the two text keys; everything else empty.
    ShopProdItem(ShopProdKind kind, int32_t id);

    ShopProdKind Kind() const { return kind_; }
    int32_t Id() const { return id_; }
    const std::string& Key() const { return key_; }
    // "ShopProd_" + the kind's name.
    std::string TableName() const;
    // The localized "<table>.<id>.DisplayName", else the row's DisplayName.
    std::string DisplayName() const;
    const std::string& DisplayNameKey() const { return displayNameKey_; }
    const std::string& DescKey() const { return descKey_; }
    // Currency and Fund products; empty otherwise.
    const std::string& Icon() const { return icon_; }
    const std::string& Group() const { return group_; }
    int32_t Eff() const { return eff_; }
    // Below 1: unlimited.
    int32_t MaxCount() const { return maxCount_; }
    cb::tables::ResetDateType ResetType() const { return resetType_; }
    const std::string& CampaignCode() const { return campaignCode_; }
    int32_t SubscribeMaxDay() const { return subscribeMaxDay_; }
    const std::vector<std::string>& SubscribeAbilities() const { return subscribeAbilities_; }
    const std::string& Desc() const { return desc_; }
    int32_t MaxMinute() const { return maxMinute_; }
    int32_t Priority() const { return priority_; }
    // Offers only; none when the cell does not parse (such an offer never appears).
    const std::optional<AlramTrigger>& Trigger() const { return trigger_; }
    int32_t RequireAlramId() const { return requireAlramId_; }
    const std::string& RequireCampaign() const { return requireCampaign_; }
    cb::tables::AlramPopupType AlramPopup() const { return alramPopup_; }
    // None when the price cell does not parse.
    const std::optional<ShopProdPrice>& Price() const { return price_; }
    // Free and Ad prices: the localized "<table>.<id>.Price.DisplayText" (no fallback); none
    // for other prices or without a text.
    std::optional<std::string> PriceText() const;
    std::optional<std::string> ServerShopId() const;
    const std::vector<std::string>& RewardCells() const { return rewardCells_; }
    const std::vector<std::string>& DayRewardCells() const { return dayRewardCells_; }

    // The reward cells read as obtainable items (read once through the first source given).
    const std::vector<text::ObtainableItem>& RandomRewardItems(const IShopSpecSource* source) const;
    const std::vector<text::ObtainableItem>& DayRewardItems(const IShopSpecSource* source) const;
    // Subscriptions: the ability lines, then one line per resolved reward; warnings logged.
    // Every other kind: empty.
    std::vector<std::string> DescLines(const IShopSpecSource* source) const;

    // Purchases of Key in the current period of ResetType; 0 without a record.
    int32_t GetResetCount(const IReadOnlyUserPurchaseData* purchases) const;
    bool IsMaxPurchased(const IReadOnlyUserPurchaseData* purchases) const;

private:
    friend class ShopProdRewardResolver;

    ShopProdKind kind_;
    int32_t id_;
    std::string key_;
    std::string displayName_;
    std::string displayNameKey_;
    std::string descKey_;
    std::string icon_;
    std::string group_;
    int32_t eff_ = 0;
    int32_t maxCount_ = 0;
    cb::tables::ResetDateType resetType_ = cb::tables::ResetDateType::None;
    std::string campaignCode_;
    int32_t subscribeMaxDay_ = 0;
    std::vector<std::string> subscribeAbilities_;
    std::string desc_;
    int32_t maxMinute_ = 0;
    int32_t priority_ = 0;
    std::optional<AlramTrigger> trigger_;
    int32_t requireAlramId_ = 0;
    std::string requireCampaign_;
    cb::tables::AlramPopupType alramPopup_ = cb::tables::AlramPopupType::Card;
    std::optional<ShopProdPrice> price_;
    std::vector<std::string> rewardCells_;
    std::vector<std::string> dayRewardCells_;
    mutable std::optional<std::vector<text::ObtainableItem>> rewards_;
    mutable std::optional<std::vector<text::ObtainableItem>> dayRewards_;
    mutable std::optional<std::vector<text::ObtainableItem>> mergedRewardCache_;
};

// All rewards of a product: its backend shop row's currencies, then its own reward cells.
class ShopProdRewardResolver {
public:
    // A copy of the merged list (kept by the product after the first call), so a caller that
    // scales or doubles the amounts changes nothing for the next caller. Empty for no item.
    static std::vector<text::ObtainableItem> Resolve(const ShopProdItem* item, const IShopSpecSource* source);
    static std::vector<text::ObtainableItem> ServerCurrenciesOf(const ShopProdItem* item, const IShopSpecSource* source);
};

// The text of a store price: the store's localized price when there is one, else the US
// dollar price of the product's "ServerPriceTemplate" row, else none.
class PayPriceText {
public:
    static std::optional<std::string> Resolve(const std::string& localized, const cb::tables::ServerPriceTemplateRow* row);
    // "$" and the amount with two decimals, invariant ("$4.99", "$5.00").
    static std::string FormatUsd(float usd);
};

}  // namespace cb::profile
