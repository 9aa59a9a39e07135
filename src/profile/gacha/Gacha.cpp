/*
 * Turns the text cells of one draw row into pool entries, weights, prices, pity rules and a fixed
 * reward, then answers questions over them. The const getters fill mutable caches on first use and
 * return references into them, so what the first non-null source yields stays for the object's
 * life. A null source gets a shared empty value and leaves the cache unset, so a later call can
 * still load. Prices are parsed without a source.
 */
#include "profile/gacha/Gacha.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/common/CommonHelper.h"
#include "profile/gacha/IGachaSpecSource.h"

namespace cb::profile {

namespace {
const std::vector<GachaData> NoDatas;
const std::vector<PityRule> NoPities;
const std::optional<text::ObtainableItem> NoReward;
}  // namespace

Gacha::Gacha(cb::tables::GachaRow row) : row_(std::move(row)) {}

const std::vector<GachaData>& Gacha::Datas(const IGachaSpecSource* source) const {
    if (datas_) return *datas_;
    if (source == nullptr) return NoDatas;
    std::vector<GachaData> list;
    list.reserve(row_.Pool.size());
    for (const auto& cell : row_.Pool) {
        auto entry = source->ParsePoolEntry(cell);
        if (!entry) continue;
        if (entry->Item().ObtainableItemType() == text::ObtainableItemType::Card &&
            source->IsExcludedCard(entry->Item().Code())) {
            continue;
        }
        list.push_back(std::move(*entry));
    }
    // Weights are copied while list still owns the entries, and datas_ is set last because it
    // marks both caches as filled. Index i means the same entry in both, which DrawByRuleOrNormal
    // relies on.
    weights_.clear();
    for (const auto& entry : list) weights_.push_back(entry.Weight());
    datas_ = std::move(list);
    return *datas_;
}

const std::vector<int32_t>& Gacha::Weights(const IGachaSpecSource* source) const {
    Datas(source);
    return weights_;
}

int64_t Gacha::TotalWeight(const IGachaSpecSource* source) const {
    int64_t total = 0;
    for (const auto& entry : Datas(source)) total += entry.Weight();
    return total;
}

bool Gacha::IsCardGacha(const IGachaSpecSource* source) const {
    const auto& datas = Datas(source);
    return !datas.empty() && datas.front().Item().ObtainableItemType() == text::ObtainableItemType::Card;
}

const std::vector<text::CurrencyGachaPrice>& Gacha::GetSpecPrices() const {
    if (!prices_) {
        std::vector<text::CurrencyGachaPrice> list;
        for (const auto& cell : row_.Prices) {
            if (auto price = text::GachaPrice::Parse(cell)) list.push_back(std::move(*price));
        }
        prices_ = std::move(list);
    }
    return *prices_;
}

std::optional<text::CurrencyValue> Gacha::ResolvePrice(const IGachaSpecSource* source, int32_t count,
                                                       const CurrencyBalance& balance) const {
    std::optional<text::CurrencyValue> last;
    for (const auto& price : GetSpecPrices()) {
        // Multiplied in 64 bits before the cap: 10 draws at 300,000,000 make 3,000,000,000, which
        // becomes 2,147,483,647.
        const int64_t product = static_cast<int64_t>(count) * price.Amount;
        const auto amount = static_cast<int32_t>(
            std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        // Kept before the checks so that a shortage still returns a price. With 10 draws, prices A
        // 300 and B 5, and balances of 2000 and 60, A needs 3000 and fails, then B needs 50 and is
        // returned.
        last = text::CurrencyValue(price.Code, amount);
        if (source == nullptr || !source->CurrencyExists(price.Code)) continue;
        // An empty balance function covers nothing; calling it would throw.
        if (balance && balance(price.Code) >= amount) return last;
    }
    return last;
}

bool Gacha::IsPriceCurrency(std::string_view code) const {
    if (code.empty()) return false;
    for (const auto& price : GetSpecPrices()) {
        if (price.Code == code) return true;
    }
    return false;
}

const std::vector<PityRule>& Gacha::GetPityRules(const IGachaSpecSource* source) const {
    if (pities_) return *pities_;
    if (source == nullptr) return NoPities;
    std::vector<PityRule> list;
    for (const auto& cell : row_.Pities) {
        if (auto rule = source->ParsePityRule(cell)) list.push_back(std::move(*rule));
    }
    pities_ = std::move(list);
    return *pities_;
}

// The outer optional tells whether the cell was read, the inner whether it holds a reward, so a
// blank or refused cell is not parsed again.
const std::optional<text::ObtainableItem>& Gacha::FixedReward(const IGachaSpecSource* source) const {
    if (fixedReward_) return *fixedReward_;
    if (source == nullptr) return NoReward;
    if (cb::core::CommonHelper::TrimNumberWhite(row_.FixedReward).empty()) {
        // emplace builds an empty inner value; assigning nullopt would clear the outer one and
        // leave the cell unread.
        fixedReward_.emplace(std::nullopt);
    } else {
        fixedReward_.emplace(source->ParseObtainItem(row_.FixedReward));
    }
    return *fixedReward_;
}

std::vector<std::string> Gacha::GetPickupCards(const IGachaSpecSource* source) const {
    std::vector<std::string> codes;
    if (source == nullptr) return codes;
    for (const auto& entry : Datas(source)) {
        const auto& item = entry.Item();
        if (item.ObtainableItemType() != text::ObtainableItemType::Card) continue;
        const auto info = source->Obtainables().Find(text::ObtainableItemType::Card, item.Code());
        if (!info || info->Category != cb::tables::CardCategory::Special) continue;
        bool seen = false;
        // Keeps the first place of a repeated code: X, Y, X gives X, Y.
        for (const auto& code : codes) seen = seen || code == item.Code();
        if (!seen) codes.push_back(item.Code());
    }
    return codes;
}

}  // namespace cb::profile
