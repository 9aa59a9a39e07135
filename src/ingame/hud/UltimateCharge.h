#pragma once
// The charge of one special card: the battle trigger that charges it, the card or buff code the
// trigger must concern (may be empty), the full count and the current one. It follows the battle's
// triggers once subscribed, grows by one (an attack card's attacks per use for AttackCardExecute)
// for each matching trigger, never past the full count, and plays the ready sound when it fills.
// Card-use triggers count only while the charge's owner acts; a buff trigger only for buffs its
// owner applied. Owner keys: "" is the hero, a buddy's code name that buddy.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {
class Card;
class Creature;
class IBattleContext;
struct BattleTriggerEvent;
}  // namespace cb::domain

namespace cb::ingame {

class UltimateCharge {
public:
    static constexpr std::string_view ReadySfx = "sfx_ultimate_ready";
    static constexpr std::string_view CountColor = "E59C40FF";

    UltimateCharge(tables::BattleTrigger trigger, std::string param, int32_t requiredStack, std::string owner = {});
    UltimateCharge(const UltimateCharge&) = delete;
    UltimateCharge& operator=(const UltimateCharge&) = delete;

    // The card's own charge definition (10 charges when it defines no positive count).
    static std::unique_ptr<UltimateCharge> Create(const domain::Card& card, std::string owner = {});
    // "" for the hero, the buddy's code name for a buddy creature, none for anything else.
    static std::optional<std::string> OwnerOf(const domain::Creature* creature);

    // Follows the context's battle triggers; ignored without a context or observer, or when
    // already subscribed.
    void Subscribe(domain::IBattleContext* context);
    void Unsubscribe();
    bool IsSubscribed() const { return subscription_.IsActive(); }
    // What one trigger does to the charge (the subscription calls it).
    void OnBattleTrigger(const domain::BattleTriggerEvent& event);
    bool Matches(const domain::BattleTriggerEvent& event) const;

    void AddStack(int32_t amount);
    void Fill() { AddStack(_requiredStack); }
    void ResetStack();
    bool IsConditionMet() const { return _currentStack >= _requiredStack; }

    int32_t CurrentStack() const { return _currentStack; }
    int32_t RequiredStack() const { return _requiredStack; }
    int32_t GetRequiredStack() const { return _requiredStack; }
    const std::string& Owner() const { return _owner; }
    tables::BattleTrigger Trigger() const { return _trigger; }
    const std::string& Param() const { return _param; }

    // The charge condition's text: its own, a card's, or of a trigger, parameter and count.
    std::string GetDescription() const;
    static std::string Describe(const domain::Card& card);
    static std::string Describe(tables::BattleTrigger trigger, std::string_view param, int32_t required);
    // The card's display name in the current tables, none without tables or such a card.
    static std::optional<std::string> CardDisplayName(std::string_view cardCode);

    // Raised with the new current charge whenever it is set.
    Event<int32_t> OnStackChanged;

private:
    tables::BattleTrigger _trigger = tables::BattleTrigger::None;
    std::string _param;
    int32_t _requiredStack = 1;
    std::string _owner;
    int32_t _currentStack = 0;
    Subscription subscription_;
    domain::IBattleContext* _context = nullptr;
};

}  // namespace cb::ingame
