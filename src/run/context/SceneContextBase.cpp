#include "run/context/SceneContextBase.h"

#include <utility>

#include "battle/stage/EffectPlayer.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecRewardTables.h"
#include "domain/buff/BattleCombatFx.h"
#include "domain/creature/Creature.h"
#include "domain/creature/EffectHits.h"
#include "domain/graph/mystery/MysteryModePool.h"
#include "run/data/GameUserRuntime.h"

namespace cb::run {

SceneContextBase::SceneContextBase(catalog::SpecLookup* lookup, domain::IIODatabaseService* ioDatabase)
    : lookup_(lookup), ioDatabase_(ioDatabase) {}

SceneContextBase::~SceneContextBase() = default;

void SceneContextBase::StartOverBase() {
    // In the order the members go at the base's end. The combat effects hold nothing but this
    // context, so they stay for the next battle.
    rewardTables_.reset();
    cards_.Clear();
    activeCaster_ = nullptr;
}

bool SceneContextBase::AnyCardEndDue(domain::CardEndHook hook) const {
    const uint64_t taken = domain::Card::EndTimingsTaken();
    // A kept mask that shows the hook due may hold timings gone since: read the cards again.
    if (!endTimingsKept_ || taken != endTimingsTakenRead_ || domain::Card::EndHookDue(hook, endTimingsRead_)) {
        endTimingsRead_ = domain::Card::PendingEndTimings(cards_.Cards());
        endTimingsTakenRead_ = taken;
        endTimingsKept_ = true;
    }
    return domain::Card::EndHookDue(hook, endTimingsRead_);
}

domain::Creature* SceneContextBase::Caster() const {
    // Asked on every preview and hit, and outside a buddy's turn nobody is the active caster:
    // that answer skips the out-of-line hittable check.
    if (activeCaster_ && domain::EffectHits::IsHittable(activeCaster_)) return activeCaster_;
    return Player();
}

namespace {

// The reward tables last made on this thread, with the lookup and the tables they were read
// from. They hold nothing but what the tables give (their pool check reads every pool, which a
// run's context would otherwise do again for each run), so a later context over the same lookup
// and tables takes them; the tables are held, so their address names them while kept.
struct KeptRewardTables {
    const catalog::SpecLookup* Lookup = nullptr;
    std::shared_ptr<const tables::SpecTables> Tables;
    std::shared_ptr<const catalog::SpecRewardTables> Made;
};

}  // namespace

const domain::IRewardTables* SceneContextBase::RewardTables() const {
    if (!rewardTables_ && lookup_) {
        thread_local KeptRewardTables kept;
        const std::shared_ptr<const tables::SpecTables>& tables = lookup_->Tables();
        if (!kept.Made || kept.Lookup != lookup_ || kept.Tables != tables) {
            kept.Made = std::make_shared<const catalog::SpecRewardTables>(*lookup_);
            kept.Lookup = lookup_;
            kept.Tables = tables;
        }
        rewardTables_ = kept.Made;
    }
    return rewardTables_.get();
}

std::shared_ptr<const domain::Buff> SceneContextBase::BuffTemplate(std::string_view code) const {
    return lookup_ ? lookup_->BuffObject(code) : nullptr;
}

std::shared_ptr<const domain::Card> SceneContextBase::CardTemplate(std::string_view code) const {
    return lookup_ ? lookup_->CardObject(code) : nullptr;
}

std::shared_ptr<const domain::Spirit> SceneContextBase::SpiritTemplate(std::string_view code) const {
    return lookup_ ? lookup_->Spirit(code) : nullptr;
}

std::optional<std::vector<std::string>> SceneContextBase::MysteryCandidatesFor(domain::MapRoomType roomType,
                                                                                const domain::Campaign* campaign,
                                                                                int32_t chapterIndex) const {
    return domain::MysteryModePool::CandidatesFor(roomType, campaign, chapterIndex, this);
}

void SceneContextBase::AddBattleInsertedCard(domain::Card* card) {
    if (!card) return;
    cards_.AddBattleInsertedCard(card);
    if (run::GameUserData* run = GameUserData(); run && run->IsInitialized()) {
        run->AddDeckCard(card);
        run->NotifyCardsChanged();
    }
}

void SceneContextBase::ClearBattleInsertedCards() {
    run::GameUserData* run = GameUserData();
    cards_.ClearBattleInsertedCards(run && run->IsInitialized() ? run : nullptr, this);
}

domain::ICombatFx* SceneContextBase::CombatFx() {
    if (!combatFx_) combatFx_ = std::make_unique<domain::BattleCombatFx>(*this);
    return combatFx_.get();
}

platform::async::Task<void> SceneContextBase::PlayEffectAsync(std::string effectKey, domain::Creature* source, std::span<domain::Creature* const> targets,
                                                    int32_t hitCount, HitCallback onHit, const platform::async::CancellationToken& ct) {
    return battle::EffectPlayer::PlayOnAsync(std::move(effectKey), source, targets, hitCount, std::move(onHit), this, ct);
}

platform::async::Task<void> SceneContextBase::PlaySubjectEffectAsync(std::string effectKey, domain::Creature* source, std::span<domain::Creature* const> targets,
                                                           int32_t hitCount, HitCallback onHit, const platform::async::CancellationToken& ct,
                                                           const platform::async::CancellationToken& subjectLifetime) {
    return battle::EffectPlayer::PlayOnAsync(std::move(effectKey), source, targets, hitCount, std::move(onHit), this, ct, subjectLifetime);
}

bool SceneContextBase::IsBuddyDead(std::string_view buddyCode) const {
    const run::GameUserData* data = GameUserData();
    return data && data->IsBuddyDead(buddyCode);
}

void SceneContextBase::CopyRunRelics(std::vector<std::shared_ptr<domain::Relics>>& out) const {
    out.clear();
    const run::GameUserData* data = GameUserData();
    if (!data || !data->IsInitialized()) return;
    const auto& relics = data->Runtime().Relics();
    out.assign(relics.begin(), relics.end());
}

const std::vector<std::shared_ptr<domain::Relics>>* SceneContextBase::RunRelicsInPlace() const {
    const run::GameUserData* data = GameUserData();
    return data && data->IsInitialized() ? &data->Runtime().Relics() : nullptr;
}

}  // namespace cb::run
