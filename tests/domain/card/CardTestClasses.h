#pragma once
// Behaviour classes of the card tests only.

#include <string>

#include "CardTestDoubles.h"
#include "domain/card/BehaviorCondition.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/card/CardKeyword.h"
#include "domain/card/CardUseCondition.h"
#include "domain/card/IRequireHandSelect.h"

namespace cb::domain::testing {

// Writes what it is asked into the journal.
class CardBhTestRecord final : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    void OnQueued(const CardBehaviorContext& context) override;
    ::cb::platform::async::Task<void> ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) override;
    void OnEnd(Card& card, IBattleContext* battle) override;
    void OnHandCardMode(Card& card, HandCardMode mode, IBattleContext* battle) override;
    AutoPhase GetAutoPhase() const override { return phase; }
    void AddEstimate(CardEffectEstimate& estimate, const Card& card, IBattleContext* battle) const override;
    CardMotionType MotionType(const Card&) const override { return motion; }
    int32_t AttackCountPerUse(const Card&) const override { return hits; }
    bool EnhancesSelf() const override { return ramp; }

    std::string tag;
    AutoPhase phase = AutoPhase::None;
    CardMotionType motion = CardMotionType::None;
    int32_t hits = 0;
    bool ramp = false;
};

// A number that counts how often it is read from JSON (a copy is no read).
struct ReadTally {
    int32_t value = 0;
    static int& Reads();
};

// Carries a ReadTally, so a test can tell how often its cell was read.
class CardBhTestTally final : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ReadTally tally;
};

// Says it keeps no state of its own, so one object serves every instance; counts its reads.
class CardBhTestShared final : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    bool KeepsNoInstanceState() const override { return true; }
    bool EnhancesSelf() const override { return ramp; }
    ReadTally tally;
    bool ramp = false;
};

class CardBhTestSelect final : public CardBehavior, public IRequireHandSelect {
    CB_BEHAVIOR_CLASS()
public:
    int32_t GetHandSelectCount(IBattleContext*) const override { return count; }
    HandSelectMode Mode() const override { return HandSelectMode::UpTo; }
    std::string ActionVerb() const override { return verb; }
    int32_t count = 0;
    std::string verb;
};

// A keyword of a class the card has no kind bit for: refuses the checks its flags name, and
// writes each reaction to a play of its card into the journal.
class CKeyTestVeto final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
public:
    bool IsExecuteCheck(const Card&, IHandCard*, IBattleContext*) const override { return !execute; }
    bool IsUsableCheck(const Card&, IHandCard*, IBattleContext*) const override { return !usable; }
    bool IsCemeteryCheck(const Card&, IHandCard*, IBattleContext*) const override { return !cemetery; }
    bool IsRemoveAllHandCheck(const Card&, IHandCard*, IBattleContext*) const override { return !removeAll; }
    void OnKeywordExecute(Card& card, IHandCard* handCard, IBattleContext* battle) override;
    bool execute = false;
    bool usable = false;
    bool cemetery = false;
    bool removeAll = false;
};

class CUConTestFlag final : public CardUseCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsMet(const Card&, IBattleContext*) const override { return met; }
    std::string FailureText(const TextResolver&) const override { return text; }
    bool met = true;
    std::string text;
};

class BhCdTestFlag final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCondition(const BehaviorConditionArgs&, IBattleContext*) const override { return pass; }
    using BehaviorCondition::IsCondition;
    bool pass = true;
};

}  // namespace cb::domain::testing
