/*
 * Sets up a spirit from its spec and runs its turn and end-of-phase hooks. InitializeSpirit clones
 * the spec's behaviours and conditions, spawns the creature, fixes its stats and place, and only
 * then tells the conditions that it was summoned. Later hooks pass events on to the same
 * conditions, which ShouldDestroy asks for a verdict. Nothing here removes the spirit:
 * SpiritHandler asks and acts.
 */
#include "domain/ally/SpiritCreature.h"

#include <mutex>
#include <set>
#include <string>

#include "domain/ally/AllyAttack.h"
#include "domain/context/IBattleQueue.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/Player.h"
#include "platform/base/Log.h"

namespace cb::domain {

namespace {
// Fills the list with enhanced copies, since the templates belong to the shared, constant spec and
// scaling them would leak into later summons. A null template stays as a null entry, so code that
// runs the list has to skip nulls.
template <class List, class Templates>
void CloneBehaviors(List& into, const Templates& templates, int32_t enhanceLevel) {
    into.clear();
    for (const auto& item : templates) {
        if (!item) {
            into.push_back(nullptr);
            continue;
        }
        std::shared_ptr<SpiritBehavior> copy = item->Clone();
        copy->ApplyEnhance(enhanceLevel);
        into.push_back(std::move(copy));
    }
}

// Whether this is the first report of a spirit code for a stat table without HP (one line per
// code in the process, whichever thread's battle summons it).
bool FirstHpReport(std::string_view code) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> codes;
    const std::scoped_lock lock(mutex);
    // The insertion succeeds only for a code not yet in the set, so the test and the record are
    // one step under the lock.
    return codes.emplace(code).second;
}
}  // namespace

platform::async::Task<void> SpiritCreature::InitializeSpirit(std::shared_ptr<const Spirit> spec, Creature* summoner,
                                                   SpiritOriginType origin, SpiritSource source, int32_t enhanceLevel) {
    if (!spec) {
        log::Error("[SpiritCreature] Spec is null.");
        co_return;
    }
    _spec = std::move(spec);
    _summoner = summoner;
    _origin = origin;
    _source = source;
    _actionCount = 0;
    IBattleContext* context = Context();
    IBattleQueue* queue = context ? context->BattleHandler() : nullptr;
    // Without a battle queue the summon counts as turn 0.
    _summonTurn = queue ? queue->TurnCount() : 0;
    _enhanceLevel = enhanceLevel;
    CloneBehaviors(_actionBehaviors, _spec->ActionBehaviors(), enhanceLevel);
    CloneBehaviors(_deathBehaviors, _spec->DeathBehaviors(), enhanceLevel);
    _destroyConditions.clear();
    for (const auto& condition : _spec->DestroyConditions()) _destroyConditions.push_back(condition ? condition->Clone() : nullptr);

    co_await Spawn(_spec->DisplayName());
    // HP is made valid before the spirit is placed and before the conditions see it, so that none
    // of them meets a spirit that is already dead.
    EnsureAliveHp();
    ApplySummonerStats();
    AttachToSummoner();
    EnterIdleState();
    // Comes last, so a condition's OnSummon sees the finished state: action count 0, the summon
    // turn, copied stats and the idle state.
    for (auto& condition : _destroyConditions) {
        if (condition) condition->OnSummon(*this);
    }
}

void SpiritCreature::EnsureAliveHp() {
    Stats* stats = GetStats();
    if (!stats || MaxHp() >= 1.0f) return;
    if (FirstHpReport(_spec->CodeName())) {
        log::Warning("[SpiritCreature] Hp 기본값이 1 미만 — 1로 소환. Spirit=" + _spec->CodeName());
    }
    // The default is raised before current HP is filled from MaxHp. A table default of 0 thus
    // becomes 1. Without an HP stat only the warning is given.
    if (stats->hpStat) {
        stats->hpStat->SetDefaultValue(1.0f);
        SetCurrentHp(MaxHp());
    }
}

void SpiritCreature::ApplySummonerStats() {
    Creature* summoner = _summoner.Get();
    Stats* own = GetStats();
    Stats* theirs = summoner ? summoner->GetStats() : nullptr;
    if (!own || !theirs) return;
    // Each stat is copied once as a plain value, so later changes to the summoner's stats do not
    // reach the spirit.
    for (const char* code : COPIED_STATS) CopyStat(theirs->GetStat(code), own->GetStat(code));
}

void SpiritCreature::CopyStat(const core::Stat* src, core::Stat* dst) {
    if (src && dst) dst->SetDefaultValue(src->Value());
}

void SpiritCreature::AttachToSummoner() {
    Creature* summoner = _summoner.Get();
    // A summoner that is not the hero leaves the spirit unparented and where it is.
    if (!summoner || !dynamic_cast<Player*>(summoner)) return;
    IBattleContext* context = Context();
    const std::optional<Vector3> configured = context ? context->SpiritOffset() : std::nullopt;
    const Vector3 offset = configured ? *configured : FallbackSpiritOffset;
    IViewTransform* own = View().Root;
    if (!own) return;
    own->SetParent(summoner->View().Root);
    const float s = VisualScaleMultiplier();
    const Vector2 c = BoxCollider() ? BoxCollider()->Offset() : Vector2{};
    // The local position counts from the parent, so the parent is set first. With offset (-2.79,
    // 5.12), scale 2 and collider offset (0.5, 1) the spirit lands at (-6.08, 9.24); z is not
    // scaled.
    own->SetLocalPosition({offset.x * s - c.x, offset.y * s - c.y, offset.z});
}

void SpiritCreature::EnterIdleState() { EnterAllyIdle(*this); }

platform::async::Task<void> SpiritCreature::OnSpiritTurnAsync(platform::async::CancellationToken ct) {
    // The list may not change under the turn: each behaviour is held for its own execution.
    const BehaviorList actions = _actionBehaviors;
    for (const auto& action : actions) {
        if (!action) continue;
        std::vector<Creature*> targets;
        (void)co_await action->OnExecuteAsync(this, std::move(targets), Context(), ct);
    }
    // Counted before OnAction, so a condition that reads ActionCount there sees 1 after the first
    // turn. A behaviour that throws ends the turn before the count moves.
    ++_actionCount;
    for (auto& condition : _destroyConditions) {
        if (condition) condition->OnAction(*this);
    }
}

void SpiritCreature::OnTurnEndHook() {
    for (auto& condition : _destroyConditions)
        if (condition) condition->OnTurnEnd(*this);
}

void SpiritCreature::OnBattleEndHook() {
    for (auto& condition : _destroyConditions)
        if (condition) condition->OnBattleEnd(*this);
}

void SpiritCreature::OnDungeonEndHook() {
    for (auto& condition : _destroyConditions)
        if (condition) condition->OnDungeonEnd(*this);
}

// One satisfied condition is enough. With no conditions the answer is false, and such a spirit
// stays until SpiritHandler removes it at the end of the battle.
bool SpiritCreature::ShouldDestroy() const {
    for (const auto& condition : _destroyConditions)
        if (condition && condition->ShouldDestroy(*this)) return true;
    return false;
}

bool SpiritCreature::HasDungeonScope() const {
    for (const auto& condition : _destroyConditions)
        if (condition && condition->Scope() == SpiritScope::Dungeon) return true;
    return false;
}

platform::async::Task<void> SpiritCreature::SpawnHpBar() { return platform::async::Task<void>::CompletedTask(); }

void SpiritCreature::TakeDamage(Creature*, int32_t, bool, bool, DamageKind) {}

}  // namespace cb::domain
