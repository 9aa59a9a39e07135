#include "BehaviorClassCheck.h"

#include <nlohmann/json.hpp>

#include "domain/ally/AllyBehaviorRegistration.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/card/CardCharge.h"
#include "domain/relic/RelicBehaviorRegistration.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBhDamageModifier.h"
#include "domain/relic/reward/RewardBehaviorRegistration.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorObject.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::content {
namespace {

struct CheckedColumn {
    std::string_view Sheet;
    std::string_view Column;
    // A behaviour root, or (Plain) the plain class the cell holds.
    std::string_view Root;
    bool Single;
    bool Plain = false;
};

constexpr CheckedColumn kChecked[] = {
    {"Booty", "BehaviorJson", "BootyBehavior", false},
    {"Buff", "Behavior", "BuffBehavior", true},
    {"Card", "Charge", "CardCharge", true, true},
    {"Card_Ability", "ExecuteBehaviors", "CardBehavior", false},
    {"Card_Ability", "Keywords", "CardKeyword", false},
    {"Card_Ability", "UseConditions", "CardUseCondition", false},
    {"Card_Ability", "NextTurnBehaviors", "CardBehavior", false},
    {"Card_Ability", "TurnStartOnHands", "CardBehavior", false},
    {"Card_Ability", "RemainOnHands", "CardBehavior", false},
    {"Card_Ability", "TakeDamageOnHands", "CardBehavior", false},
    {"Card_Ability", "ExeCardOnHands", "CardBehavior", false},
    {"Card_Ability", "AddHandBehaviors", "CardBehavior", false},
    {"Card_Ability", "LeaveCemeteryBehaviors", "CardBehavior", false},
    {"Card_Ability", "OnActiveDiscardBehaviors", "CardBehavior", false},
    {"Card_Ability", "CardExeBehaviors", "CardBehavior", false},
    {"Card_Ability", "TakeDamageBehaviors", "CardBehavior", false},
    {"Relics", "AcquireBehaviors", "RelicsBehavior", false},
    {"Relics", "GameStartBehaviors", "RelicsBehavior", false},
    {"Relics", "BattleStartBehaviors", "RelicsBehavior", false},
    {"Relics", "BattleEndBehaviors", "RelicsBehavior", false},
    {"Relics", "RestBehaviors", "RelicsBehavior", false},
    {"Relics", "ShopBehaviors", "RelicsBehavior", false},
    {"Relics", "PlayerTurnBehaviors", "RelicsBehavior", false},
    {"Relics", "EnemyTurnBehaviors", "RelicsBehavior", false},
    {"Relics", "ApplyDamageBehaviors", "RelicsBehavior", false},
    {"Relics", "TakeDamageBehaviors", "RelicsBehavior", false},
    {"Relics", "HpValueChangedBehaviors", "RelicsBehavior", false},
    {"Relics", "CardUseBehaviors", "RelicsBehavior", false},
    {"Relics", "CardDrawBehaviors", "RelicsBehavior", false},
    {"Relics", "HandEmptyBehaviors", "RelicsBehavior", false},
    {"Relics", "BootyCardGetBehaviors", "RelicsBehavior", false},
    {"Relics", "PlayerBuffApplyBehaviors", "RelicsBehavior", false},
    {"Relics", "EnemyBuffApplyBehaviors", "RelicsBehavior", false},
    {"Relics", "PlayerBuffTakeBehaviors", "RelicsBehavior", false},
    {"Relics", "EnemyBuffTakeBehaviors", "RelicsBehavior", false},
    {"Relics", "EnemyKillBehaviors", "RelicsBehavior", false},
    {"Relics", "CriticalHitBehaviors", "RelicsBehavior", false},
    {"Relics", "EvasionBehaviors", "RelicsBehavior", false},
    {"Relics", "DamageModifierBehaviors", "RelicsBhDamageModifier", false, true},
    {"Spirit", "ActionBehaviorsJson", "SpiritBehavior", false},
    {"Spirit", "DeathBehaviorsJson", "SpiritBehavior", false},
    {"Spirit", "DestroyConditionsJson", "SpiritDestroyCondition", false},
};

std::set<std::string>& Used() {
    static std::set<std::string> used;
    return used;
}

void CollectTypes(const nlohmann::json& value) {
    if (value.is_object()) {
        const auto type = value.find("$type");
        if (type != value.end() && type->is_string()) Used().insert(type->get<std::string>());
        for (const auto& [key, member] : value.items()) CollectTypes(member);
    } else if (value.is_array()) {
        for (const auto& element : value) CollectTypes(element);
    }
}

// The relic's own check of one cell (its authoring rules), on a row holding just that cell.
std::string RelicAuthoringError(std::string_view column, std::string_view text, const tables::BehaviorTypeRegistry& registry) {
    tables::RelicsRow row{};
    if (column == domain::Relics::DamageModifierColumn) {
        row.DamageModifierBehaviors = std::string(text);
    } else {
        for (const auto& slot : domain::Relics::Slots())
            if (slot.Column == column) row.*slot.Text = std::string(text);
    }
    const auto errors = domain::Relics::CheckRow(row, registry);
    return errors.empty() ? std::string() : errors.front().Message;
}

}  // namespace

bool BehaviorClassCheck::RegisterGameBehaviors(tables::BehaviorTypeRegistry& registry) {
    const bool buffs = domain::RegisterBuffBehaviors(registry);
    const bool rewards = domain::RegisterRewardBehaviors(registry);
    const bool allies = domain::RegisterAllyBehaviors(registry);
    const bool relics = domain::RegisterRelicBehaviors(registry);
    return domain::RegisterCardBehaviors(registry) && buffs && rewards && allies && relics;
}

const tables::BehaviorTypeRegistry& BehaviorClassCheck::GameRegistry() {
    static tables::BehaviorTypeRegistry registry;
    static const bool registered = RegisterGameBehaviors(registry);
    (void)registered;
    return registry;
}

cb::Result<void> BehaviorClassCheck::Check(std::string_view sheet, std::string_view column, std::string_view text) {
    for (const auto& checked : kChecked) {
        if (checked.Sheet != sheet || checked.Column != column) continue;
        if (text.empty()) return {};
        const auto& registry = GameRegistry();
        tables::BehaviorDeclaredType declared;
        if (checked.Plain) {
            declared.Plain = checked.Root == "RelicsBhDamageModifier" ? &domain::RelicsBhDamageModifier::StaticClass()
                                                                      : &domain::CardCharge::StaticClass();
        } else {
            declared.Root = registry.RootNamed(checked.Root);
            if (declared.Root == nullptr) {
                return cb::Result<void>::Failure("the behaviour root " + std::string(checked.Root) + " is not registered");
            }
        }
        std::string error;
        std::string skipped;
        {
            // What the game would only skip with a warning is a mistake in authored content.
            cb::log::LogCapture capture;
            if (checked.Single) {
                tables::BehaviorJsonContract::TryDeserializeObject(text, declared, registry, error);
            } else {
                tables::BehaviorJsonContract::TryDeserializeObjectList(text, declared, registry, error);
            }
            for (const auto& entry : capture.Entries()) {
                if (entry.Severity == cb::log::Level::Warning || entry.Severity == cb::log::Level::Error) {
                    skipped = entry.Message;
                    break;
                }
            }
        }
        if (!error.empty()) {
            return cb::Result<void>::Failure("the behaviour does not read as a registered " + std::string(checked.Root) +
                                             " class: " + error);
        }
        if (!skipped.empty()) {
            return cb::Result<void>::Failure("the behaviour does not read as registered " + std::string(checked.Root) +
                                             " classes: " + skipped);
        }
        if (sheet == "Relics") {
            // What reads but cannot play (a required field left out) is a mistake too.
            if (auto authored = RelicAuthoringError(column, text, registry); !authored.empty()) return cb::Result<void>::Failure(authored);
        }
        CollectTypes(nlohmann::json::parse(text, nullptr, false));
        return {};
    }
    return {};
}

const std::set<std::string>& BehaviorClassCheck::UsedTypes() { return Used(); }

std::vector<std::string> BehaviorClassCheck::UnusedCardClasses() {
    std::vector<std::string> unused;
    for (const auto* info : domain::CardBehaviorClasses()) {
        if (!Used().contains(info->Name)) unused.push_back(info->Name);
    }
    return unused;
}

}  // namespace cb::content
