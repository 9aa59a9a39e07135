/*
 * Counts battle events towards a card's charge and words that condition for the player. Once
 * subscribed, each event is checked for its trigger type, then for the acting owner and the
 * optional code, and a match adds to a stack capped at the requirement. Listeners hear of changes
 * through OnStackChanged, and reaching the cap plays a sound through the bound battle. The
 * description side is static and works from a card alone, using the catalog for names and the
 * localization for sentences.
 */
#include "ingame/hud/UltimateCharge.h"

#include <algorithm>
#include <span>
#include <string>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/markup/GameTextPalette.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/Buddy.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/Player.h"
#include "text/description/NounTokenResolver.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

using tables::BattleTrigger;

UltimateCharge::UltimateCharge(BattleTrigger trigger, std::string param, int32_t requiredStack, std::string owner)
    : _trigger(trigger), _param(std::move(param)), _requiredStack(std::max(1, requiredStack)), _owner(std::move(owner)) {}

std::unique_ptr<UltimateCharge> UltimateCharge::Create(const domain::Card& card, std::string owner) {
    return std::make_unique<UltimateCharge>(card.ChargeTrigger(), card.ChargeParam(), card.ChargeCount(), std::move(owner));
}

// An empty string and no value mean different things: "" is the hero, while nullopt is a creature
// that can own no charge, such as null, a BuddyCreature without its buddy, or any other kind.
std::optional<std::string> UltimateCharge::OwnerOf(const domain::Creature* creature) {
    if (!creature) return std::nullopt;
    if (dynamic_cast<const domain::Player*>(creature)) return std::string();
    if (const auto* buddy = dynamic_cast<const domain::BuddyCreature*>(creature)) {
        if (!buddy->GetBuddy()) return std::nullopt;
        return std::string(buddy->GetBuddy()->CodeName().view());
    }
    return std::nullopt;
}

void UltimateCharge::Subscribe(domain::IBattleContext* context) {
    // A repeated call while subscribed changes nothing, so moving to another battle takes an
    // Unsubscribe first.
    if (!context || IsSubscribed()) return;
    domain::IObserverService* observer = context->Observer();
    if (!observer) return;
    _context = context;
    // The callback captures this, so the object must stay at its address and outlive the
    // subscription.
    subscription_ = observer->OnBattleTriggerObs([this](const domain::BattleTriggerEvent& event) { OnBattleTrigger(event); });
}

// The collected stack is left as it is; only ResetStack clears it.
void UltimateCharge::Unsubscribe() {
    subscription_ = {};
    _context = nullptr;
}

bool UltimateCharge::Matches(const domain::BattleTriggerEvent& event) const {
    // A creature without an owner never matches, not even a charge whose owner is "".
    const auto actsForOwner = [this](const domain::Creature* creature) {
        const std::optional<std::string> owner = OwnerOf(creature);
        return owner && *owner == _owner;
    };
    switch (event.Type) {
        case BattleTrigger::CardExecute:
        case BattleTrigger::AttackCardExecute:
        case BattleTrigger::SkillCardExecute:
        case BattleTrigger::FortifyCardExecute:
        case BattleTrigger::Draw:
        case BattleTrigger::CardDiscard:
        case BattleTrigger::CardTurnEndDiscard:
        case BattleTrigger::DaggerExecute:
            // Card events are credited to the battle's current caster, so without a bound context
            // none of them match. Buff events below use the event's own source instead.
            if (!actsForOwner(_context ? _context->Caster() : nullptr)) return false;
            // An empty parameter accepts any card, even an event that carries none; a set one
            // needs a card with that code.
            if (_param.empty()) return true;
            return event.TriggerCard && event.TriggerCard->IsCode(_param);
        case BattleTrigger::BuffApplied:
            if (!event.AppliedBuff || !actsForOwner(event.Source)) return false;
            return _param.empty() || event.AppliedBuff->CodeName().view() == _param;
        case BattleTrigger::TurnStart:
        case BattleTrigger::TurnEnd:
        case BattleTrigger::PlayerTakeDamage:
        case BattleTrigger::EnemyTakeDamage:
        case BattleTrigger::ManaSpent:
        case BattleTrigger::HandCardSelectStart:
        case BattleTrigger::HandCardSelectPick:
            // These count for every charge, whoever owns it, and the parameter is not looked at.
            return true;
        default:
            // Triggers after the last named one concern no card or owner.
            return static_cast<int32_t>(event.Type) > static_cast<int32_t>(BattleTrigger::DaggerExecute);
    }
}

void UltimateCharge::OnBattleTrigger(const domain::BattleTriggerEvent& event) {
    if (_trigger == BattleTrigger::None || event.Type != _trigger || !Matches(event)) return;
    const int32_t amount =
        event.Type == BattleTrigger::AttackCardExecute && event.TriggerCard ? event.TriggerCard->AttackCountPerUse() : 1;
    AddStack(amount);
}

void UltimateCharge::AddStack(int32_t amount) {
    // Once full, further events stop here, so neither the notification nor the sound repeats until
    // a reset.
    if (IsConditionMet()) return;
    // Adding in 64 bits keeps a large amount from overflowing before the clamp. At 4 of 5, an
    // amount of 3 gives 5 and the surplus is lost.
    _currentStack = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(_currentStack) + amount, 0, _requiredStack));
    OnStackChanged.Raise(_currentStack);
    // Tested again after the listeners ran, since one of them may have reset the stack meanwhile.
    if (IsConditionMet() && _context) _context->PlaySfx(ReadySfx);
}

void UltimateCharge::ResetStack() {
    _currentStack = 0;
    // Raised even when the stack was already 0.
    OnStackChanged.Raise(0);
}

std::string UltimateCharge::GetDescription() const { return Describe(_trigger, _param, _requiredStack); }

std::string UltimateCharge::Describe(const domain::Card& card) {
    // Applies the same minimum of 1 as the constructor, so the text agrees with the count a charge
    // really needs.
    return Describe(card.ChargeTrigger(), card.ChargeParam(), std::max(1, card.ChargeCount()));
}

std::optional<std::string> UltimateCharge::CardDisplayName(std::string_view cardCode) {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return std::nullopt;
    const auto card = lookup->CardObject(cardCode);
    if (!card) return std::nullopt;
    return card->DisplayName();
}

namespace {

// The card of a named condition as a noun token, so that the resolver writes its coloured name.
std::string CardNoun(std::string_view code) { return "$[card:" + std::string(code) + "]"; }

// The name goes in front of the token because the lookup handed to the resolver in Describe knows
// cards only. Without a catalog or a matching buff, just the token is left.
std::string BuffNoun(std::string_view code) {
    std::string noun;
    if (catalog::SpecLookup* lookup = catalog::SpecCatalog::Current())
        if (const auto buff = lookup->BuffObject(code)) noun = buff->DisplayName();
    return noun + "$[buff:" + std::string(code) + "]";
}

}  // namespace

std::string UltimateCharge::Describe(BattleTrigger trigger, std::string_view param, int32_t required) {
    using text::ExtensionLocalization;
    if (trigger == BattleTrigger::None) return ExtensionLocalization::Localize("Code.UltimateCharge.NoCondition");
    const std::string count = core::GameTextPalette::Wrap(CountColor, std::to_string(required));
    const auto one = [&count](std::string_view key) {
        const core::FormatArg args[] = {core::FormatArg(count)};
        return ExtensionLocalization::LocalizeFormat(key, std::span<const core::FormatArg>(args));
    };
    // The noun is the first format argument and the count the second, whereas sentences without a
    // noun get the count first. Localized texts depend on these positions.
    const auto named = [&count](std::string_view key, const std::string& noun) {
        const core::FormatArg args[] = {core::FormatArg(noun), core::FormatArg(count)};
        return ExtensionLocalization::LocalizeFormat(key, std::span<const core::FormatArg>(args));
    };
    std::string text;
    switch (trigger) {
        case BattleTrigger::TurnStart: text = one("Code.UltimateCharge.TurnStart"); break;
        case BattleTrigger::CardExecute:
            text = param.empty() ? one("Code.UltimateCharge.UseCard") : named("Code.UltimateCharge.UseNamed", CardNoun(param));
            break;
        case BattleTrigger::AttackCardExecute:
            text = param.empty() ? one("Code.UltimateCharge.UseAttack") : named("Code.UltimateCharge.UseNamed", CardNoun(param));
            break;
        case BattleTrigger::SkillCardExecute:
            text = param.empty() ? one("Code.UltimateCharge.UseSkill") : named("Code.UltimateCharge.UseNamed", CardNoun(param));
            break;
        case BattleTrigger::PlayerTakeDamage: text = one("Code.UltimateCharge.TakeDamage"); break;
        case BattleTrigger::Draw:
            text = param.empty() ? one("Code.UltimateCharge.Draw") : named("Code.UltimateCharge.DrawNamed", CardNoun(param));
            break;
        case BattleTrigger::BuffApplied:
            text = param.empty() ? one("Code.UltimateCharge.ApplyBuff") : named("Code.UltimateCharge.ApplyBuffNamed", BuffNoun(param));
            break;
        case BattleTrigger::DaggerExecute: text = named("Code.UltimateCharge.UseNamed", CardNoun("Ass_Dagger_Dagger")); break;
        // Triggers without a sentence of their own, such as TurnEnd or ManaSpent, show only the
        // count.
        default: text = one("Code.UltimateCharge.Generic"); break;
    }
    // Runs after formatting, because the card tokens enter the text as format arguments.
    return text::NounTokenResolver::Resolve(text, [](std::string_view code) { return CardDisplayName(code); });
}

}  // namespace cb::ingame
