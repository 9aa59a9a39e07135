/*
 * Holds mana as three parts (base, stat and used) and works out the current amount from them on
 * demand. Spends, refills and restores change the parts and then call Refresh, which raises the
 * current amount to listeners; StartOver alone resets without raising.
 */
#include "battle/table/HandsMana.h"

#include <algorithm>
#include <cmath>

#include "core/stat/Stat.h"
#include "domain/context/IObserverService.h"

namespace cb::battle {

void HandsMana::Initialize(int32_t initMana) {
    initMana_ = initMana;
    Refresh();
}

void HandsMana::StartOver() {
    useMana_ = 0;
    statMana_ = 0;
    initMana_ = DefaultInitMana;
    isActorZone_ = false;
    statChanged_ = {};
    manaStat_ = nullptr;
    observer_ = nullptr;
    manaSpent_.Clear();
    manaChanged_.Clear();
}

// The stat part stays as it was here: a newly watched stat counts from its next change or the next
// InitCharge.
void HandsMana::WatchManaStat(core::Stat* manaStat) {
    if (manaStat == manaStat_) return;
    statChanged_ = {};
    manaStat_ = manaStat;
    if (manaStat_) {
        statChanged_ = manaStat_->onValueChanged().Subscribe(
            [this](core::Stat&, float currentValue, float) { OnChangeManaStat(currentValue); });
    }
}

void HandsMana::SetInitMana(int32_t value) {
    initMana_ = value;
    Refresh();
}

void HandsMana::AddMana(int32_t amount) {
    useMana_ -= amount;
    Refresh();
}

bool HandsMana::UseMana(int32_t amount) {
    // The current mana is floored at 0, so a cost of 0 passes even when more is used than the base
    // holds.
    if (CurrentMana() < amount) return false;
    useMana_ += amount;
    Refresh();
    manaSpent_.Raise(amount);
    if (observer_ && observer_->MayHear(tables::BattleTrigger::ManaSpent)) {
        domain::BattleTriggerEvent event;
        event.Type = tables::BattleTrigger::ManaSpent;
        event.Amount = amount;
        observer_->EmitBattleTrigger(event);
    }
    return true;
}

void HandsMana::InitCharge() {
    isActorZone_ = false;
    useMana_ = 0;
    statMana_ = manaStat_ ? RoundStat(manaStat_->Value()) : 0;
    Refresh();
}

void HandsMana::RestoreState(int32_t initMana, int32_t useMana, int32_t statMana, bool isActorZone) {
    initMana_ = initMana;
    useMana_ = useMana;
    statMana_ = statMana;
    isActorZone_ = isActorZone;
    Refresh();
}

void HandsMana::OnChangeManaStat(float currentValue) {
    // A change heard now is dropped, not stored; InitCharge reads the stat afresh once the flag is
    // off.
    if (isActorZone_) return;
    statMana_ = RoundStat(currentValue);
    Refresh();
}

int32_t HandsMana::RoundStat(float value) {
    const double v = static_cast<double>(value);
    const double floor = std::floor(v);
    const double fraction = v - floor;
    double rounded = floor;
    if (fraction > 0.5) {
        rounded = floor + 1.0;
    } else if (fraction == 0.5) {
        // A tie goes to the even neighbour, below zero too: -1.5 has floor -2 and stays -2, -0.5
        // has floor -1 and gives 0.
        rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    }
    return static_cast<int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
}

void HandsMana::Refresh() { manaChanged_.Raise(CurrentMana()); }

}  // namespace cb::battle
