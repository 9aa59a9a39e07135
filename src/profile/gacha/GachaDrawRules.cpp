/*
 * Runs one draw from the player's counters to the item obtained. DrawOnce first finds the due pity
 * rule, then takes a fixed reward or a weighted pick, and advances and resets counters only once a
 * result exists. The pickers pass around pointers into the pool kept by the Gacha, so the Gacha
 * must outlive them. The random source is asked only when no fixed reward applies. Pick-up
 * selection progress is counted apart, by AccrualPickupSelect, which DrawOnce does not call.
 */
#include "profile/gacha/GachaDrawRules.h"

#include <string>

#include "platform/base/Log.h"
#include "profile/gacha/Gacha.h"
#include "profile/gacha/IGachaSpecSource.h"
#include "profile/gacha/UserGacha.h"

namespace cb::profile {

namespace {

GachaDrawRules::Entries AllEntries(const IGachaSpecSource* spec, const Gacha* gacha) {
    GachaDrawRules::Entries entries;
    const auto& datas = gacha->Datas(spec);
    entries.reserve(datas.size());
    // The loop variable is a reference so that each address points into the kept pool, not at a
    // local copy.
    for (const auto& entry : datas) entries.push_back(&entry);
    return entries;
}

bool IsSpecialCard(const IGachaSpecSource* spec, const text::ObtainableItem& item) {
    if (item.ObtainableItemType() != text::ObtainableItemType::Card) return false;
    const auto info = spec->Obtainables().Find(text::ObtainableItemType::Card, item.Code());
    return info && info->Category == cb::tables::CardCategory::Special;
}

}  // namespace

std::optional<text::ObtainableItem> GachaDrawRules::DrawOnce(const IGachaSpecSource* spec, const Gacha* gacha,
                                                             UserGacha* userGacha, IGachaRandom* random,
                                                             GachaDrawSource* source,
                                                             const text::ObtainableItem* fixedReward,
                                                             bool excludeSpecial) {
    if (source != nullptr) *source = GachaDrawSource::Random;
    if (spec == nullptr || gacha == nullptr || userGacha == nullptr) return std::nullopt;
    // Runs even when a fixed reward will win, because it also creates the missing counters that
    // IncrementCounters then advances.
    const PityRule* triggered = GetTriggeredPityRule(spec, gacha, userGacha);
    // Stays true on the fixed path, so a due rule's counter is reset there too; a pick overwrites
    // it.
    bool pityConsumed = true;
    std::optional<text::ObtainableItem> fixed =
        fixedReward != nullptr ? std::optional<text::ObtainableItem>(*fixedReward) : SheetFixedReward(spec, gacha, userGacha);
    std::optional<text::ObtainableItem> result;
    if (fixed) {
        result = std::move(fixed);
        if (source != nullptr) *source = GachaDrawSource::Fixed;
    } else {
        const GachaData* entry = DrawByRuleOrNormal(spec, gacha, triggered, random, excludeSpecial, &pityConsumed);
        // Leaves before any counter moves, so a failed draw does not bring pity nearer.
        if (entry == nullptr) return std::nullopt;
        result = entry->Item();  // a copy: the pool entry stays as the table wrote it
        if (source != nullptr) *source = pityConsumed ? GachaDrawSource::Pity : GachaDrawSource::Random;
    }
    // Counting comes before the resets, so a satisfied rule ends this draw at 0 and not at 1.
    userGacha->IncrementCounters();
    if (triggered != nullptr && pityConsumed) userGacha->GetOrAddPityCounter(triggered->PityId).Reset();
    // The item may satisfy rules that were not due: a Hero card also clears a Rare card rule.
    ResetCountersByResultItem(spec, gacha, userGacha, *result);
    return result;
}

const PityRule* GachaDrawRules::GetTriggeredPityRule(const IGachaSpecSource* spec, const Gacha* gacha,
                                                     UserGacha* userGacha) {
    if (gacha == nullptr || userGacha == nullptr) return nullptr;
    const PityRule* best = nullptr;
    for (const auto& rule : gacha->GetPityRules(spec)) {
        const int64_t counter = userGacha->GetOrAddPityCounter(rule.PityId).Count;
        // With PityAt 10, a counter of 9 makes this the tenth draw and the rule is due; 8 does
        // not. A counter already past the threshold stays due.
        if (counter + 1 < rule.PityAt) continue;
        // Strictly greater keeps the earlier of equal rules. When rules at 10 and 50 are both due,
        // 50 wins, and the other stays due on the next draw unless the item meets it.
        if (best == nullptr || rule.PityAt > best->PityAt) best = &rule;
    }
    return best;
}

std::optional<text::ObtainableItem> GachaDrawRules::SheetFixedReward(const IGachaSpecSource* spec, const Gacha* gacha,
                                                                     const UserGacha* userGacha) {
    if (gacha == nullptr || userGacha == nullptr) return std::nullopt;
    // Count holds the draws already made, so FixedRewardAt 10 matches at a count of 9. This must
    // be asked before IncrementCounters.
    if (gacha->FixedRewardAt() <= 0 || static_cast<int64_t>(gacha->FixedRewardAt()) != int64_t{userGacha->Count()} + 1) {
        return std::nullopt;
    }
    return gacha->FixedReward(spec);
}

const GachaData* GachaDrawRules::DrawByRuleOrNormal(const IGachaSpecSource* spec, const Gacha* gacha,
                                                    const PityRule* triggered, IGachaRandom* random,
                                                    bool excludeSpecial, bool* pityConsumed) {
    if (pityConsumed != nullptr) *pityConsumed = false;
    if (spec == nullptr || gacha == nullptr) return nullptr;
    if (!excludeSpecial && triggered == nullptr) {
        // The common draw: the whole pool with its kept weights, nothing to build per draw.
        const auto& datas = gacha->Datas(spec);
        if (datas.empty() || random == nullptr) return nullptr;
        int32_t index = random->PickIndex(gacha->Weights(spec));
        if (index == -1) {  // no positive weight: every entry alike
            const std::vector<int32_t> ones(datas.size(), 1);
            index = random->PickIndex(ones);
        }
        // The picker is an interface, so an index outside the pool is turned into null instead of
        // being read.
        return index >= 0 && static_cast<size_t>(index) < datas.size() ? &datas[static_cast<size_t>(index)] : nullptr;
    }
    // Exclusion comes before the pity filter, so a rule aimed at Special cards finds no candidate
    // unless the pool holds only Special cards.
    const Entries entries = excludeSpecial ? WithoutSpecial(spec, gacha) : AllEntries(spec, gacha);
    if (triggered != nullptr) {
        if (const GachaData* pick = Pick(FilterByPity(spec, entries, *triggered), random)) {
            if (pityConsumed != nullptr) *pityConsumed = true;
            return pick;
        }
        // pityConsumed stays false here, so DrawOnce leaves the counter to grow: 9 becomes 10 and
        // the rule is due again on the next draw.
        cb::log::Warning("[GachaDrawRules] 천장 발동했으나 후보가 없어 일반 추첨으로 폴백, 카운터 보존 (gacha=" +
                         gacha->CodeName() + ", pity=" + triggered->PityId +
                         ", excludeSpecial=" + (excludeSpecial ? "True" : "False") + ")");
    }
    return Pick(entries, random);
}

void GachaDrawRules::ResetCountersByResultItem(const IGachaSpecSource* spec, const Gacha* gacha, UserGacha* userGacha,
                                               const text::ObtainableItem& item) {
    if (spec == nullptr || gacha == nullptr || userGacha == nullptr) return;
    for (const auto& rule : gacha->GetPityRules(spec)) {
        if (rule.Matches(&item, spec->Obtainables())) userGacha->GetOrAddPityCounter(rule.PityId).Reset();
    }
}

bool GachaDrawRules::AccrualPickupSelect(const Gacha* gacha, UserGacha* userGacha) {
    if (gacha == nullptr || userGacha == nullptr || gacha->PickupSelectAt() <= 0) return false;
    userGacha->Internal_IncrementPickupSelect();
    // With a threshold of 10, a count that reaches 10 returns true and starts over. The ticket
    // itself is not added here; the return value only reports it.
    if (userGacha->PickupSelectCount() < gacha->PickupSelectAt()) return false;
    userGacha->Internal_ResetPickupSelectCount();
    return true;
}

GachaDrawRules::Entries GachaDrawRules::WithoutSpecial(const IGachaSpecSource* spec, const Gacha* gacha) {
    Entries all = AllEntries(spec, gacha);
    Entries kept;
    kept.reserve(all.size());
    for (const GachaData* entry : all) {
        if (!IsSpecialCard(spec, entry->Item())) kept.push_back(entry);
    }
    if (kept.empty() && !all.empty()) {
        cb::log::Warning("[GachaDrawRules] 궁극 제외 후 풀이 비었다 — 원본 풀로 폴백 (gacha=" + gacha->CodeName() + ")");
        return all;
    }
    return kept;
}

GachaDrawRules::Entries GachaDrawRules::FilterByPity(const IGachaSpecSource* spec, const Entries& entries,
                                                     const PityRule& rule) {
    Entries kept;
    if (spec == nullptr) return kept;
    for (const GachaData* entry : entries) {
        if (rule.Matches(&entry->Item(), spec->Obtainables())) kept.push_back(entry);
    }
    return kept;
}

const GachaData* GachaDrawRules::Pick(const Entries& entries, IGachaRandom* random) {
    if (entries.empty() || random == nullptr) return nullptr;
    // Weights are rebuilt for this subset, since an index into the full pool's list could name
    // another entry.
    std::vector<int32_t> weights;
    weights.reserve(entries.size());
    for (const GachaData* entry : entries) weights.push_back(entry->Weight());
    int32_t index = random->PickIndex(weights);
    if (index == -1) {
        weights.assign(entries.size(), 1);
        index = random->PickIndex(weights);
        if (index == -1) return nullptr;
    }
    return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)] : nullptr;
}

}  // namespace cb::profile
