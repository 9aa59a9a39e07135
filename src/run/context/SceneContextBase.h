#pragma once
// What every scene context of a run answers the same way, over the objects it is given: the
// templates and mystery pools of the loaded tables and configuration database, the caster rule,
// the run's card operations through the card manager, the lazily made combat effects, and the
// effects played through the effect player. The in-run controller and HeadlessBattleContext
// derive from it, so both serve these members alike.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "battle/stage/CardManager.h"
#include "domain/card/Card.h"
#include "run/context/IGameContext.h"

namespace cb::domain {
class BattleCombatFx;
class IRewardTables;
}  // namespace cb::domain

namespace cb::run {

class SceneContextBase : public IGameContext {
public:
    SceneContextBase(catalog::SpecLookup* lookup, domain::IIODatabaseService* ioDatabase);
    ~SceneContextBase() override;
    SceneContextBase(const SceneContextBase&) = delete;
    SceneContextBase& operator=(const SceneContextBase&) = delete;

    // ---- the sides
    // The active caster while it is a live creature, else the hero.
    domain::Creature* Caster() const override;
    void SetActiveCaster(domain::Creature* caster) override { activeCaster_ = caster; }
    domain::HeldBuffTally* HeldBuffs() override { return &heldBuffs_; }

    // ---- tables and configuration
    catalog::SpecLookup* Spec() const override { return lookup_; }
    const domain::IRewardTables* RewardTables() const override;
    std::shared_ptr<const domain::Buff> BuffTemplate(std::string_view code) const override;
    std::shared_ptr<const domain::Card> CardTemplate(std::string_view code) const override;
    std::shared_ptr<const domain::Spirit> SpiritTemplate(std::string_view code) const override;
    domain::IIODatabaseService* IODatabase() const override { return ioDatabase_; }
    // Through the mystery mode pools of the configuration database.
    std::optional<std::vector<std::string>> MysteryCandidatesFor(domain::MapRoomType roomType, const domain::Campaign* campaign,
                                                                 int32_t chapterIndex) const override;

    // ---- the run's cards
    std::vector<domain::Card*> Cards() const override { return cards_.Cards(); }
    void CopyCards(std::vector<domain::Card*>& out) const override { out.assign(cards_.Cards().begin(), cards_.Cards().end()); }
    bool AnyCardHearsCardExe() const override { return domain::Card::AnyHearsCardExe(cards_.CardExeAuthors()); }
    bool AnyCardEndDue(domain::CardEndHook hook) const override;
    domain::Card* InstanceCard(const domain::Card& card) override { return cards_.InstanceCard(card); }
    void DestroyCard(domain::Card* card) override { cards_.DestroyCard(card, this); }
    // Registered as battle-inserted, appended to the run deck, the run told.
    void AddBattleInsertedCard(domain::Card* card) override;
    void RestoreBattleInsertedCard(domain::Card* card) { cards_.RestoreBattleInsertedCard(card); }
    // Every battle-inserted card, last first, leaves the run deck and is destroyed.
    void ClearBattleInsertedCards();
    // Every tracked card reacts to the hero being hit (its OnTakeDamage with this battle).
    void RaiseCardsTakeDamage() override {
        for (domain::Card* card : cards_.Cards())
            if (card) card->OnTakeDamage(this);
    }
    battle::CardManager& CardTracker() { return cards_; }

    // ---- the run data as the battle loop reads it
    bool IsBuddyDead(std::string_view buddyCode) const override;
    void CopyRunRelics(std::vector<std::shared_ptr<domain::Relics>>& out) const override;
    const std::vector<std::shared_ptr<domain::Relics>>* RunRelicsInPlace() const override;

    // ---- effects
    domain::ICombatFx* CombatFx() override;
    // Final: LandsUnkeyedHitsAtOnce answers for it.
    platform::async::Task<void> PlayEffectAsync(std::string effectKey, domain::Creature* source, std::span<domain::Creature* const> targets, int32_t hitCount,
                                      HitCallback onHit, const platform::async::CancellationToken& ct) final;
    // The effect player lands the hits of an effect without a key at once, whatever its objects.
    bool LandsUnkeyedHitsAtOnce() const final { return true; }
    platform::async::Task<void> PlaySubjectEffectAsync(std::string effectKey, domain::Creature* source, std::span<domain::Creature* const> targets,
                                             int32_t hitCount, HitCallback onHit, const platform::async::CancellationToken& ct,
                                             const platform::async::CancellationToken& subjectLifetime) override;

protected:
    // The state of a new base over the same tables: no active caster, no card (every tracked
    // card freed), no combat effects or reward tables made yet.
    void StartOverBase();

private:
    catalog::SpecLookup* lookup_;
    domain::IIODatabaseService* ioDatabase_;
    domain::Creature* activeCaster_ = nullptr;
    // Kept by the buff lists of the creatures bound to this context, across its start-overs
    // (the run's hero keeps its list from battle to battle).
    domain::HeldBuffTally heldBuffs_;
    battle::CardManager cards_;
    // The tracked cards' pending end timings as last read, and Card::EndTimingsTaken then: while
    // that stands still the mask still holds every timing they have, so a turn end that finds
    // its hook's timings missing from it need not ask each card.
    mutable uint64_t endTimingsRead_ = 0;
    mutable uint64_t endTimingsTakenRead_ = 0;
    mutable bool endTimingsKept_ = false;
    // Shared with the later contexts of this thread over the same tables (see RewardTables).
    mutable std::shared_ptr<const domain::IRewardTables> rewardTables_;
    std::unique_ptr<domain::BattleCombatFx> combatFx_;
};

}  // namespace cb::run
