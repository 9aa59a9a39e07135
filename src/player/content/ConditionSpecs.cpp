/*
 * Decides whether a player meets a list of authored conditions and builds the texts that explain
 * what is required. ConditionSpecs walks its list and asks each condition through the
 * ConditionSpec interface, with the player's state passed in as a ConditionContext. The reason
 * texts are built from the conditions alone. The sweep check at the end is separate and works on
 * plain numbers.
 */
#include "player/content/ConditionSpecs.h"

#include <algorithm>

#include "core/jobs/DevEntry.h"
#include "profile/currency/Currency.h"
#include "player/user/IReadOnlyUserCurrencyData.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::player {

namespace {

// Falls back to the code name when there is no current catalog or it does not know the currency.
// The line break goes between entries only, so two entries give "A 100", a break and "B 5" with
// nothing after it.
std::string CurrencyLines(const std::vector<text::CurrencyValue>& values) {
    std::string text;
    auto* lookup = cb::catalog::SpecCatalog::Current();
    for (const auto& value : values) {
        const auto currency = lookup != nullptr ? lookup->CurrencyObject(value.CodeName) : nullptr;
        if (!text.empty()) text += "\n";
        text += (currency ? currency->DisplayName() : value.CodeName) + " " + std::to_string(value.Value);
    }
    return text;
}

}  // namespace

bool ClearChpaterCondition::Evaluate(const ConditionContext& context) const {
    // Reaching the number is enough: a requirement of 3 passes with 3 cleared chapters and fails
    // with 2.
    return context.ClearedChapterCount >= _clearStageAtLeast;
}
std::string ClearChpaterCondition::SimpleFailedReason() const {
    return text::LocalizeFormat("Code.Quest.Chapter", _clearStageAtLeast);
}
std::string ClearChpaterCondition::FailedReason() const {
    return text::LocalizeFormat("Code.Quest.ClearChapter", _clearStageAtLeast);
}

bool CurrencyAtLeastCondition::Evaluate(const ConditionContext& context) const {
    // Tested before the null check, so a condition that asks for nothing holds even when the
    // context has no currencies.
    if (_currencyAtLeast.empty()) return true;
    if (context.Currencies == nullptr) return false;
    for (const auto& value : _currencyAtLeast) {
        if (!context.Currencies->CheckNeedCurrency(&value)) return false;
    }
    return true;
}
std::string CurrencyAtLeastCondition::SimpleFailedReason() const { return CurrencyLines(_currencyAtLeast); }
std::string CurrencyAtLeastCondition::FailedReason() const { return CurrencyLines(_currencyAtLeast); }

bool ConditionSpecs::IsValidCondition(const ConditionContext& context) const {
    if (cb::core::DevEntry::IsActive()) return true;
    for (const auto& condition : _conditionSpecs) {
        // Empty pointers in the list are skipped and count as met, and an empty list is valid.
        if (condition && !condition->Evaluate(context)) return false;
    }
    return true;
}

// Nothing is evaluated here: each condition in the list is named, whether the player meets it or
// not.
std::string ConditionSpecs::FailedReason() const {
    std::string text;
    for (const auto& condition : _conditionSpecs) {
        if (condition) text += condition->FailedReason() + "\n";
    }
    return text;
}

std::string ConditionSpecs::SimpleFailedReason() const {
    std::string text;
    for (const auto& condition : _conditionSpecs) {
        if (condition) text += condition->SimpleFailedReason() + "\n";
    }
    return text;
}

// The floor is tested first, so floor 0 with no tickets gives NoClearedFloor. This only checks;
// the ticket is not taken here.
LobbyDungeonSweepRules::Verdict LobbyDungeonSweepRules::Check(int32_t clearedFloor, int64_t ticketBalance) {
    if (clearedFloor < 1) return Verdict::NoClearedFloor;
    if (ticketBalance < TICKET_COST) return Verdict::InsufficientTicket;
    return Verdict::Ok;
}

}  // namespace cb::player
