#pragma once
// One enhance level of a card as authored: the values of its "Card_Ability" row (or of no row:
// the empty ability) and the behaviour JSON of its lists, read by each card instance into its
// own objects (CardAbilityBehaviors).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "domain/card/CardBehavior.h"
#include "domain/card/CardEnums.h"
#include "domain/card/CardKeyword.h"
#include "domain/card/CardUseCondition.h"
#include "tables/schema/SheetRecords.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

struct CardAbility {
    static constexpr float DefaultZoomHoldTime = 0.8f;

    bool HasRow = false;
    int32_t Id = 0;
    int32_t Level = 0;
    std::string Description;
    ::cb::tables::CardTargetType TargetType = ::cb::tables::CardTargetType::Instance;
    ::cb::tables::CardExecuteType ExecuteType = ::cb::tables::CardExecuteType::Attack;
    int32_t Cost = 0;
    bool IsVariableCost = false;
    ::cb::tables::CardExeEndTiming ExeEndTiming = ::cb::tables::CardExeEndTiming::BattleEnd;
    ::cb::tables::CameraZoomIntensity ZoomIntensity = ::cb::tables::CameraZoomIntensity::None;
    ::cb::tables::ZoomTargetType ZoomTarget = ::cb::tables::ZoomTargetType::Auto;
    float ZoomHoldTime = DefaultZoomHoldTime;
    // Behaviour JSON of the timing lists (by CardTiming), the keywords and the use conditions.
    std::array<std::string, CardTimingCount> BehaviorJson;
    std::string KeywordsJson;
    std::string UseConditionsJson;

    static CardAbility FromRow(const ::cb::tables::Card_AbilityRow& row);

    // The abilities of one card from the ability rows: rows with exactly that code, level 0 as
    // the base (the empty ability when there is none), then the levels from 1 up in ascending
    // order. Negative levels are not used; of two rows of one level the later one wins.
    static std::vector<CardAbility> Select(std::string_view cardCode, std::span<const ::cb::tables::Card_AbilityRow* const> rows);
    static std::vector<CardAbility> Select(std::string_view cardCode, std::span<const ::cb::tables::Card_AbilityRow> rows);
};

// A card instance's own objects of one ability, read from its JSON. A cell that does not read
// is logged (naming the card, level and column) and gives an empty list.
struct CardAbilityBehaviors {
    std::array<std::vector<std::unique_ptr<CardBehavior>>, CardTimingCount> Lists;
    std::vector<std::unique_ptr<CardKeyword>> Keywords;
    std::vector<std::unique_ptr<CardUseCondition>> UseConditions;

    static std::unique_ptr<CardAbilityBehaviors> Read(const CardAbility& ability, std::string_view cardCode,
                                                      const ::cb::tables::BehaviorTypeRegistry& registry);
    const std::vector<std::unique_ptr<CardBehavior>>& List(CardTiming timing) const {
        return Lists[static_cast<size_t>(timing)];
    }
};

}  // namespace cb::domain
