#pragma once
// The mana of the ally who acts: a base mana (from the game balance, raised for the rest of the
// run through SetInitMana), the part the player's mana stat adds (rounded half to even) and what
// was used this turn. InitCharge refills it at the start of every player turn; while a buddy
// acts the zone holds the buddy's mana (the actor flag) and ignores the player's mana stat.

#include <algorithm>
#include <cstdint>

#include "domain/context/IManaZone.h"
#include "platform/base/Event.h"
#include "platform/base/Subscription.h"

namespace cb::core {
class Stat;
}  // namespace cb::core
namespace cb::domain {
class IObserverService;
}  // namespace cb::domain

namespace cb::battle {

class HandsMana final : public domain::IManaZone {
public:
    static constexpr int32_t DefaultInitMana = 3;

    // The base mana of the game balance, once when the table is wired.
    void Initialize(int32_t initMana);
    // Follows the player's mana stat (null: none); the stat must outlive the zone or be replaced.
    void WatchManaStat(core::Stat* manaStat);
    // Back to a new zone's state: the default base, nothing used, no stat watched (a stat of the
    // same address later is watched anew), no observer, no listener.
    void StartOver();
    // Where ManaSpent is emitted (null: nowhere).
    void SetObserver(domain::IObserverService* observer) { observer_ = observer; }

    int32_t CurrentMana() const override { return std::max(0, initMana_ + statMana_ - useMana_); }
    int32_t BaseMana() const override { return statMana_ + initMana_; }
    int32_t InitMana() const override { return initMana_; }
    void SetInitMana(int32_t value) override;
    int32_t UsedMana() const override { return useMana_; }
    int32_t StatMana() const { return statMana_; }
    bool IsActorZone() const { return isActorZone_; }
    // Lowers the used mana, without bound: the current mana may exceed the base.
    void AddMana(int32_t amount) override;
    bool UseMana(int32_t amount) override;

    // The start of the player's turn: the actor flag off, nothing used, the stat part taken
    // from the watched stat. Mana left from the last turn is lost.
    void InitCharge();
    void RestoreState(int32_t initMana, int32_t useMana, int32_t statMana, bool isActorZone);
    void OnChangeManaStat(float currentValue);
    // The look of the counter: "HasMana" while at least 1 is left, else "NoMana".
    bool HasManaLook() const { return initMana_ + statMana_ - useMana_ >= 1; }

    // Half to even: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2.
    static int32_t RoundStat(float value);

    // (amount) after every successful spend; (current mana) on every refresh.
    Event<int32_t>& OnManaSpent() { return manaSpent_; }
    Event<int32_t>& OnManaChanged() { return manaChanged_; }

private:
    void Refresh();

    int32_t useMana_ = 0;
    int32_t statMana_ = 0;
    int32_t initMana_ = DefaultInitMana;
    bool isActorZone_ = false;
    core::Stat* manaStat_ = nullptr;
    Subscription statChanged_;
    domain::IObserverService* observer_ = nullptr;
    Event<int32_t> manaSpent_;
    Event<int32_t> manaChanged_;
};

}  // namespace cb::battle
