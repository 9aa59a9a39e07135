/*
 * Builds products from sheet rows and answers later questions about them. The From overloads copy
 * the plain fields and parse the price at once, but keep the reward cells as text until a request
 * brings a source. ShopProdRewardResolver then puts the backend row's currencies in front of these
 * own rewards and keeps the merged list in the product, and DescLines turns that list into
 * subscription text. Buying limits are compared with counts passed in from the player's purchase
 * record, so a product holds no player state.
 */
#include "profile/shop/ShopProdItem.h"

#include <utility>

#include "core/common/CompositeFormat.h"
#include "core/format/NumberFormatExtensions.h"
#include "platform/base/Log.h"
#include "profile/shop/IShopSpecSource.h"
#include "profile/shop/UserPurchaseData.h"
#include "text/language/ExtensionLocalization.h"
#include "text/tokens/AbilitySpecText.h"

namespace cb::profile {

namespace {

using cb::tables::ResetDateType;

std::vector<std::string> Cells(const cb::tables::TableTextList& list) { return list.ToVector<std::string>(); }

// An empty cell gives an empty list, not a list holding one empty string, so the reward parser is
// not handed a blank cell.
std::vector<std::string> OneCell(const cb::tables::TableText& cell) {
    if (cell.empty()) return {};
    return {cell.str()};
}

// Fills the cache on the first call that has a source; after that both cells and source are
// ignored. The optional tells "not parsed yet" from "parsed to nothing", so an empty result is
// kept too. A null source returns the shared empty list and leaves the cache unset, so a later
// call can still parse.
const std::vector<text::ObtainableItem>& Parsed(std::optional<std::vector<text::ObtainableItem>>& cache,
                                                const std::vector<std::string>& cells, const IShopSpecSource* source) {
    static const std::vector<text::ObtainableItem> none;
    if (cache) return *cache;
    if (source == nullptr) return none;
    cache = source->ParseRewards(cells);
    return *cache;
}

}  // namespace

// TableName reads kind_, which is already set when the body runs. Currency with id 101 gets the
// key "Currency:101" and the text key "ShopProd_Currency.101.DisplayName".
ShopProdItem::ShopProdItem(ShopProdKind kind, int32_t id) : kind_(kind), id_(id), key_(ShopProdKey::Build(kind, id)) {
    const std::string table = TableName();
    // The key parts are the id alone: "<table>.<id>.<column>".
    displayNameKey_ = table + "." + std::to_string(id) + ".DisplayName";
    descKey_ = table + "." + std::to_string(id) + ".Desc";
}

std::string ShopProdItem::TableName() const {
    const auto name = ToString(kind_);
    // A value that is no member falls back to its number, as in ShopProdKey::Build: 9 gives
    // "ShopProd_9".
    return "ShopProd_" + (name.empty() ? std::to_string(static_cast<int32_t>(kind_)) : std::string(name));
}

std::string ShopProdItem::DisplayName() const { return text::LocalizeOrValue(displayNameKey_, displayName_); }

std::optional<std::string> ShopProdItem::PriceText() const {
    if (!price_ || (price_->Type != "Free" && price_->Type != "Ad")) return std::nullopt;
    const std::string key = TableName() + "." + std::to_string(id_) + ".Price.DisplayText";
    // The empty fallback makes a missing text recognisable, so it becomes none below instead of
    // showing the raw key.
    std::string text = text::LocalizeOrValue(key, "");
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> ShopProdItem::ServerShopId() const {
    if (!price_) return std::nullopt;
    return price_->ServerShopId;
}

const std::vector<text::ObtainableItem>& ShopProdItem::RandomRewardItems(const IShopSpecSource* source) const {
    return Parsed(rewards_, rewardCells_, source);
}

const std::vector<text::ObtainableItem>& ShopProdItem::DayRewardItems(const IShopSpecSource* source) const {
    return Parsed(dayRewards_, dayRewardCells_, source);
}

// Builds one Line per ability and per resolved reward, then leaves slot filling, icons and order
// to SubscribeDescComposer. The result is not cached, so each call reads the current localized
// texts.
std::vector<std::string> ShopProdItem::DescLines(const IShopSpecSource* source) const {
    if (kind_ != ShopProdKind::Subscribe || source == nullptr) return {};
    std::vector<SubscribeDescComposer::Line> abilityLines;
    for (const auto& code : subscribeAbilities_) {
        const auto* row = source->Ability(code);
        // An ability code without a row is passed over without a warning; the other lines still
        // appear.
        if (row == nullptr) continue;
        abilityLines.push_back({row->IconKey.str(), text::AbilitySpecText::DisplayName(row),
                                text::AbilitySpecText::Numbers(row)});
    }
    // The shared template for rewards without a text of their own. If it is empty as well, Format
    // drops the line without a warning.
    const std::string fallback = text::LocalizeOrValue(RewardLineKey, "");
    std::vector<SubscribeDescComposer::Line> rewardLines;
    for (const auto& reward : ShopProdRewardResolver::Resolve(this, source)) {
        // Only a currency with a non-zero amount keeps its code. Other rewards get an empty one,
        // which means no icon and the shared template.
        const bool currency = reward.ObtainableItemType() == text::ObtainableItemType::Currency && reward.Value() != 0;
        const std::string code = currency ? reward.Code() : std::string();
        // A code "Gold" would look up "Code.Subscribe.RewardLine.Gold" first and use the shared
        // template when that has no text.
        const std::string line =
            code.empty() ? fallback : text::LocalizeOrValue(std::string(RewardLineKey) + "." + code, fallback);
        // The template's {0} is the reward's name, or its code when no name is found, and {1} is
        // the formatted amount.
        rewardLines.push_back({code, line,
                               {reward.DisplayName(&source->Obtainables()).value_or(reward.Code()),
                                cb::core::NumberFormatExtensions::ToCurrencyString(reward.Value())}});
    }
    std::vector<std::string> warnings;
    auto lines = SubscribeDescComposer::Compose(abilityLines, rewardLines, &warnings);
    for (const auto& warning : warnings) cb::log::Warning("[ShopProdItem] " + key_ + " — " + warning);
    return lines;
}

int32_t ShopProdItem::GetResetCount(const IReadOnlyUserPurchaseData* purchases) const {
    return purchases != nullptr ? purchases->GetResetCount(key_, resetType_) : 0;
}

bool ShopProdItem::IsMaxPurchased(const IReadOnlyUserPurchaseData* purchases) const {
    // The first test keeps limits below 1 unlimited: with maxCount_ 0, a count of 0 would
    // otherwise already reach the limit. Without a purchase record the count is 0, so no product
    // reads as sold out.
    return maxCount_ >= 1 && GetResetCount(purchases) >= maxCount_;
}

ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_ChapterRow& row) {
    ShopProdItem item(ShopProdKind::Chapter, row.Id);
    item.displayName_ = row.DisplayName;
    item.campaignCode_ = row.Campaign;
    item.eff_ = row.Eff;
    item.price_ = ShopProdPrice::Parse(row.Price);
    // The limit of one is set here, not read from the row, and resetType_ stays None, so it does
    // not renew with a period.
    item.maxCount_ = 1;
    item.rewardCells_ = Cells(row.Rewards);
    return item;
}

ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_CurrencyRow& row) {
    ShopProdItem item(ShopProdKind::Currency, row.Id);
    item.displayName_ = row.DisplayName;
    item.icon_ = row.Icon;
    item.group_ = row.Group;
    item.price_ = ShopProdPrice::Parse(row.Price);
    item.maxCount_ = row.MaxCount;
    // The row supplies the limit, but the period is fixed to a day here.
    item.resetType_ = ResetDateType::Day;
    item.rewardCells_ = OneCell(row.Rewards);
    return item;
}

ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_ResetRow& row) {
    ShopProdItem item(ShopProdKind::Reset, row.Id);
    item.displayName_ = row.DisplayName;
    item.eff_ = row.Eff;
    item.price_ = ShopProdPrice::Parse(row.Price);
    item.maxCount_ = row.MaxCount;
    // The only kind that takes its period from the row, so an out-of-range value can enter here.
    item.resetType_ = row.ResetType;
    item.rewardCells_ = Cells(row.Rewards);
    return item;
}

ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_SpPackRow& row) {
    ShopProdItem item(ShopProdKind::SpPack, row.Id);
    item.displayName_ = row.DisplayName;
    item.eff_ = row.Eff;
    item.price_ = ShopProdPrice::Parse(row.Price);
    item.maxCount_ = row.MaxCount;
    item.rewardCells_ = Cells(row.Rewards);
    return item;
}

// maxCount_ stays 0, so IsMaxPurchased is false for subscriptions however often they were bought.
// The two reward lists stay apart: Resolve and DescLines use Rewards, while DayRewards are reached
// through DayRewardItems.
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_SubscribeRow& row) {
    ShopProdItem item(ShopProdKind::Subscribe, row.Id);
    item.displayName_ = row.DisplayName;
    item.subscribeMaxDay_ = row.MaxDay;
    item.subscribeAbilities_ = Cells(row.Abilities);
    item.price_ = ShopProdPrice::Parse(row.Price);
    item.rewardCells_ = Cells(row.Rewards);
    item.dayRewardCells_ = Cells(row.DayRewards);
    return item;
}

// No reward cells are set, so Resolve yields just the currencies of the backend shop row.
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_FundRow& row) {
    ShopProdItem item(ShopProdKind::Fund, row.Id);
    item.displayName_ = row.DisplayName;
    item.icon_ = row.Icon;
    item.group_ = row.Group;
    item.price_ = ShopProdPrice::Parse(row.Price);
    item.maxCount_ = 1;
    return item;
}

// No name is copied from the row, so DisplayName has only the localized text to show and is empty
// without it.
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_StaminaRow& row) {
    ShopProdItem item(ShopProdKind::Stamina, row.Id);
    item.price_ = ShopProdPrice::Parse(row.Price);
    item.maxCount_ = row.MaxCount;
    item.resetType_ = ResetDateType::Day;
    return item;
}

ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_AlramRow& row) {
    ShopProdItem item(ShopProdKind::Alram, row.Id);
    item.displayName_ = row.DisplayName;
    item.eff_ = row.Eff;
    item.price_ = ShopProdPrice::Parse(row.Price);
    item.maxMinute_ = row.MaxMinute;
    item.priority_ = row.Priority;
    item.trigger_ = AlramTrigger::Parse(row.Trigger);
    item.requireAlramId_ = row.RequireId;
    item.requireCampaign_ = row.RequireCampaign;
    item.alramPopup_ = row.PopupType;
    item.desc_ = row.Desc;
    item.rewardCells_ = Cells(row.Rewards);
    return item;
}

// Merges once per product. A null source returns early without storing anything, so an early call
// cannot fix an empty list in the cache; once the list is stored, the source no longer matters and
// may be null.
std::vector<text::ObtainableItem> ShopProdRewardResolver::Resolve(const ShopProdItem* item,
                                                                  const IShopSpecSource* source) {
    if (item == nullptr) return {};
    if (!item->mergedRewardCache_) {
        if (source == nullptr) return {};
        auto merged = ServerCurrenciesOf(item, source);
        // This refers to the product's own reward cache, so its items are copied into the merged
        // list, not moved, and RandomRewardItems keeps its content.
        const auto& own = item->RandomRewardItems(source);
        merged.insert(merged.end(), own.begin(), own.end());
        item->mergedRewardCache_ = std::move(merged);
    }
    return *item->mergedRewardCache_;
}

std::vector<text::ObtainableItem> ShopProdRewardResolver::ServerCurrenciesOf(const ShopProdItem* item,
                                                                             const IShopSpecSource* source) {
    if (item == nullptr || source == nullptr) return {};
    return source->ServerShopCurrencies(item->Key());
}

std::optional<std::string> PayPriceText::Resolve(const std::string& localized,
                                                 const cb::tables::ServerPriceTemplateRow* row) {
    if (!localized.empty()) return localized;
    if (row == nullptr) return std::nullopt;
    return FormatUsd(row->Price);
}

std::string PayPriceText::FormatUsd(float usd) {
    // Rounding to two digits hides the float's error: 4.99f widens to about 4.9899998 and still
    // prints as "$4.99".
    return "$" + cb::core::CompositeFormat::FixedDigits(static_cast<double>(usd), 2);
}

}  // namespace cb::profile
