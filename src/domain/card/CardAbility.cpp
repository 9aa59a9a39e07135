#include "domain/card/CardAbility.h"

#include <algorithm>
#include <map>

#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

namespace {

// The column names of the timing lists, for log lines.
constexpr std::array<const char*, CardTimingCount> kColumns = {
    "ExecuteBehaviors",       "NextTurnBehaviors", "TurnStartOnHands", "RemainOnHands",
    "TakeDamageOnHands",      "ExeCardOnHands",    "AddHandBehaviors", "LeaveCemeteryBehaviors",
    "OnActiveDiscardBehaviors", "CardExeBehaviors", "TakeDamageBehaviors"};

template <class T>
std::vector<std::unique_ptr<T>> ReadList(const std::string& json, std::string_view cardCode, int32_t level,
                                         const char* column, const ::cb::tables::BehaviorTypeRegistry& registry) {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserializeList<T>(json, registry);
    if (!read.Ok()) {
        cb::log::Warning("[Card] '" + std::string(cardCode) + "' level " + std::to_string(level) + " column " + column +
                         " does not read: " + read.Error);
        return {};
    }
    return std::move(read.Value);
}

}  // namespace

CardAbility CardAbility::FromRow(const ::cb::tables::Card_AbilityRow& row) {
    CardAbility a;
    a.HasRow = true;
    a.Id = row.Id;
    a.Level = row.Level;
    a.Description = row.Description;
    a.TargetType = row.TargetType;
    a.ExecuteType = row.ExecuteType;
    a.Cost = row.Cost;
    a.IsVariableCost = row.IsVariableCost;
    a.ExeEndTiming = row.CardExeEndTiming;
    a.ZoomIntensity = row.ZoomIntensity;
    a.ZoomTarget = row.ZoomTarget;
    a.ZoomHoldTime = row.ZoomHoldTime;
    a.BehaviorJson = {row.ExecuteBehaviors,  row.NextTurnBehaviors,    row.TurnStartOnHands,
                      row.RemainOnHands,     row.TakeDamageOnHands,    row.ExeCardOnHands,
                      row.AddHandBehaviors,  row.LeaveCemeteryBehaviors, row.OnActiveDiscardBehaviors,
                      row.CardExeBehaviors,  row.TakeDamageBehaviors};
    a.KeywordsJson = row.Keywords;
    a.UseConditionsJson = row.UseConditions;
    return a;
}

std::vector<CardAbility> CardAbility::Select(std::string_view cardCode,
                                             std::span<const ::cb::tables::Card_AbilityRow> rows) {
    std::vector<const ::cb::tables::Card_AbilityRow*> pointers;
    pointers.reserve(rows.size());
    for (const auto& row : rows) pointers.push_back(&row);
    return Select(cardCode, pointers);
}

std::vector<CardAbility> CardAbility::Select(std::string_view cardCode,
                                             std::span<const ::cb::tables::Card_AbilityRow* const> rows) {
    std::map<int32_t, const ::cb::tables::Card_AbilityRow*> byLevel;
    for (const auto* row : rows) {
        if (!row || row->CardCode != cardCode || row->Level < 0) continue;
        byLevel[row->Level] = row;  // a later row of the same level wins
    }
    std::vector<CardAbility> out;
    out.reserve(byLevel.size() + 1);
    const auto base = byLevel.find(0);
    out.push_back(base != byLevel.end() ? FromRow(*base->second) : CardAbility{});
    for (const auto& [level, row] : byLevel) {
        if (level > 0) out.push_back(FromRow(*row));
    }
    return out;
}

std::unique_ptr<CardAbilityBehaviors> CardAbilityBehaviors::Read(const CardAbility& ability, std::string_view cardCode,
                                                                 const ::cb::tables::BehaviorTypeRegistry& registry) {
    auto out = std::make_unique<CardAbilityBehaviors>();
    for (size_t i = 0; i < ability.BehaviorJson.size(); ++i) {
        out->Lists[i] = ReadList<CardBehavior>(ability.BehaviorJson[i], cardCode, ability.Level, kColumns[i], registry);
    }
    out->Keywords = ReadList<CardKeyword>(ability.KeywordsJson, cardCode, ability.Level, "Keywords", registry);
    out->UseConditions =
        ReadList<CardUseCondition>(ability.UseConditionsJson, cardCode, ability.Level, "UseConditions", registry);
    return out;
}

}  // namespace cb::domain
