#pragma once
// Root of the end conditions of summoned spirits (classes named SpiritDc...); a spirit row holds
// an array of them. Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h);
// the four kinds register in RegisterCreatureBehaviors. A spirit clones its row's conditions at
// the summon; the run-time state (counters, flags) is never written to JSON.
//
// The spirit handler asks ShouldDestroy only at turn end, battle end and dungeon end.

#include <cstdint>
#include <memory>
#include <string>

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class SpiritCreature;

// How long a condition lets a spirit live at most.
enum class SpiritScope : int32_t { Battle = 0, Dungeon = 1 };

class SpiritDestroyCondition : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~SpiritDestroyCondition() override = default;

    virtual SpiritScope Scope() const { return SpiritScope::Battle; }
    virtual void OnSummon(SpiritCreature& /*spirit*/) {}
    virtual void OnTurnEnd(SpiritCreature& /*spirit*/) {}
    virtual void OnAction(SpiritCreature& /*spirit*/) {}
    virtual void OnBattleEnd(SpiritCreature& /*spirit*/) {}
    virtual void OnDungeonEnd(SpiritCreature& /*spirit*/) {}
    virtual bool ShouldDestroy(const SpiritCreature& spirit) const = 0;
    virtual std::string GetDisplayText() const { return {}; }
    virtual std::unique_ptr<SpiritDestroyCondition> Clone() const = 0;

protected:
    SpiritDestroyCondition() = default;
    SpiritDestroyCondition(const SpiritDestroyCondition&) = default;
    SpiritDestroyCondition& operator=(const SpiritDestroyCondition&) = default;
};

// Ends the spirit after maxActionCount of its own turns.
class SpiritDcActionCount final : public SpiritDestroyCondition {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* TEXT_KEY = "Code.Spirit.ActionCount";
    void OnSummon(SpiritCreature&) override { remaining_ = maxActionCount; }
    void OnAction(SpiritCreature&) override {
        if (remaining_ > 0) --remaining_;
    }
    bool ShouldDestroy(const SpiritCreature&) const override { return remaining_ < 1; }
    std::string GetDisplayText() const override;
    std::unique_ptr<SpiritDestroyCondition> Clone() const override { return std::make_unique<SpiritDcActionCount>(*this); }
    int32_t Remaining() const { return remaining_; }

    int32_t maxActionCount = 3;

private:
    int32_t remaining_ = 0;
};

// Ends the spirit after lifeTurns turn ends.
class SpiritDcTurnCount final : public SpiritDestroyCondition {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* TEXT_KEY = "Code.Spirit.TurnCount";
    void OnSummon(SpiritCreature&) override { remaining_ = lifeTurns; }
    void OnTurnEnd(SpiritCreature&) override {
        if (remaining_ > 0) --remaining_;
    }
    bool ShouldDestroy(const SpiritCreature&) const override { return remaining_ < 1; }
    std::string GetDisplayText() const override;
    std::unique_ptr<SpiritDestroyCondition> Clone() const override { return std::make_unique<SpiritDcTurnCount>(*this); }
    int32_t Remaining() const { return remaining_; }

    int32_t lifeTurns = 5;

private:
    int32_t remaining_ = 0;
};

// Ends the spirit with its battle.
class SpiritDcBattleEnd final : public SpiritDestroyCondition {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* TEXT_KEY = "Code.Spirit.BattleEnd";
    void OnSummon(SpiritCreature&) override { destroy_ = false; }
    void OnBattleEnd(SpiritCreature&) override { destroy_ = true; }
    bool ShouldDestroy(const SpiritCreature&) const override { return destroy_; }
    std::string GetDisplayText() const override;
    std::unique_ptr<SpiritDestroyCondition> Clone() const override { return std::make_unique<SpiritDcBattleEnd>(*this); }

private:
    bool destroy_ = false;
};

// Keeps the spirit across the battles of a run until the dungeon ends.
class SpiritDcDungeonEnd final : public SpiritDestroyCondition {
    CB_BEHAVIOR_CLASS()
public:
    SpiritScope Scope() const override { return SpiritScope::Dungeon; }
    void OnSummon(SpiritCreature&) override { destroy_ = false; }
    void OnDungeonEnd(SpiritCreature&) override { destroy_ = true; }
    bool ShouldDestroy(const SpiritCreature&) const override { return destroy_; }
    std::unique_ptr<SpiritDestroyCondition> Clone() const override { return std::make_unique<SpiritDcDungeonEnd>(*this); }

private:
    bool destroy_ = false;
};

}  // namespace cb::domain
