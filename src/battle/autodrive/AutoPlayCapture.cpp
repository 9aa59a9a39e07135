#include "battle/autodrive/AutoPlayCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "battle/table/HandCard.h"
#include "battle/table/KeptBattleLists.h"
#include "battle/table/UICardHands.h"
#include "battle/autoplay/AutoPlayPlanner.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBhBurn.h"
#include "domain/buff/BuffBhDotDamage.h"
#include "domain/buff/BuffBhStat.h"
#include "domain/buff/BuffBhVulnerable.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeywords.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/Creature.h"
#include "domain/creature/CreatureDamageCalculator.h"
#include "domain/creature/CreatureHpHandler.h"
#include "domain/creature/DamageResolution.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/Stats.h"
#include "domain/dungeon/RoomType.h"

namespace cb::battle {

namespace {

// NaN reads as 0, and a value past either end of int32 as that end. Every figure the capture
// reads is in range, and there the one conversion answers: the SSE2 conversion gives INT32_MIN
// for every value it cannot convert (NaN, past either end) and for no in-range one (-2^31
// itself is past the lower end, and no float lies between it and the next whole number up), so
// only that answer is looked at again.
[[gnu::always_inline]] inline int32_t Truncate(float v) {
#if defined(__SSE2__) || defined(_M_X64)
    const int32_t whole = _mm_cvttss_si32(_mm_set_ss(v));
    if (whole != std::numeric_limits<int32_t>::min()) [[likely]]
        return whole;
#else
    if (v > -2147483648.0f && v < 2147483647.0f) return static_cast<int32_t>(v);
#endif
    if (std::isnan(v)) return 0;
    return v > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

}  // namespace

AutoPlayCapture::AutoPlayCapture() {
    KeptBattleLists<EnemySnapshot>::Lend(_snapshot.Enemies, KeptSideRoom);
    KeptBattleLists<CardSnapshot>::Lend(_snapshot.Hand, KeptHandRoom);
    KeptBattleLists<AllySnapshot>::Lend(_snapshot.Allies, KeptSideRoom);
    KeptBattleLists<domain::Creature*>::Lend(_alive, KeptSideRoom);
}

AutoPlayCapture::~AutoPlayCapture() {
    KeptBattleLists<EnemySnapshot>::Keep(_snapshot.Enemies);
    KeptBattleLists<CardSnapshot>::Keep(_snapshot.Hand);
    KeptBattleLists<AllySnapshot>::Keep(_snapshot.Allies);
    KeptBattleLists<domain::Creature*>::Keep(_alive);
}

int32_t AutoPlayCapture::TruncateFigure(float value) { return Truncate(value); }

int32_t AutoPlayCapture::ReadCurrentHp(const domain::Creature* creature) {
    return creature == nullptr ? 0 : Truncate(creature->CurrentHp());
}

// The stats are asked for once: each ask is a virtual call.
int32_t AutoPlayCapture::ReadMaxHp(const domain::Creature* creature) {
    const domain::Stats* stats = creature == nullptr ? nullptr : creature->GetStats();
    if (stats == nullptr || stats->hpStat == nullptr) return 0;
    return Truncate(creature->MaxHp());
}

int32_t AutoPlayCapture::ReadShield(const domain::Creature* creature) {
    const domain::Stats* stats = creature == nullptr ? nullptr : creature->GetStats();
    if (stats == nullptr || stats->shieldStat == nullptr) return 0;
    return Truncate(stats->shieldStat->Value());
}

// Inline in the capture, which reads the caster and every standing buddy at every play.
[[gnu::always_inline]] inline AutoPlayCapture::Vitals AutoPlayCapture::VitalsOf(const domain::Creature& creature) {
    const domain::Stats* stats = creature.GetStats();
    Vitals v;
    v.Hp = Truncate(creature.CurrentHp());
    if (stats != nullptr && stats->hpStat != nullptr) v.MaxHp = Truncate(creature.MaxHp());
    if (stats != nullptr && stats->shieldStat != nullptr) v.Shield = Truncate(stats->shieldStat->Value());
    return v;
}

AutoPlayCapture::Vitals AutoPlayCapture::ReadVitals(const domain::Creature& creature) { return VitalsOf(creature); }

int32_t AutoPlayCapture::TriangularStacks(int32_t stacks, int32_t terms) {
    int64_t sum = 0;
    for (int32_t i = 0; i < terms && stacks - i > 0; ++i) sum += stacks - i;
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

AutoTargetKind AutoPlayCapture::ToTargetKind(tables::CardTargetType type) {
    switch (type) {
        case tables::CardTargetType::AllTarget: return AutoTargetKind::All;
        case tables::CardTargetType::OneTarget: return AutoTargetKind::Single;
        case tables::CardTargetType::OneAlly: return AutoTargetKind::Ally;
        default: return AutoTargetKind::SelfOnly;
    }
}

AutoPlayCapture::BuffEffect AutoPlayCapture::ResolveBuffEffect(const domain::CardEffectEstimate& estimate) {
    BuffEffect effect;
    if (estimate.BuffCode.empty() || estimate.BuffStacks < 1) return effect;
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    if (lookup == nullptr) return effect;
    const auto buff = lookup->BuffObject(estimate.BuffCode);
    if (!buff || buff->Behavior() == nullptr) return effect;
    const domain::BuffBehavior* behavior = buff->Behavior();
    if (estimate.BuffTargetsEnemy) {
        if (const auto* vulnerable = tables::ExactBehaviorAs<domain::BuffBhVulnerable>(behavior)) {
            effect.Vulnerable = vulnerable->DamageIncrease();
        } else if (const auto* dot = tables::ExactBehaviorAs<domain::BuffBhDotDamage>(behavior)) {
            effect.DotPercent = dot->DamagePercent() *
                                static_cast<float>(TriangularStacks(estimate.BuffStacks, AutoPlayTuning::DotTurns));
        } else if (const auto* burn = tables::ExactBehaviorAs<domain::BuffBhBurn>(behavior)) {
            effect.DotPercent = burn->DamagePercent() * static_cast<float>(estimate.BuffStacks);
        }
    } else if (const auto* stat = tables::ExactBehaviorAs<domain::BuffBhStat>(behavior)) {
        if (stat->StatCode() == PowerStatCode && !stat->IsDecrease()) {
            effect.PowerGain = Truncate(stat->StackValue() > 0 ? stat->StackValue() * static_cast<float>(estimate.BuffStacks)
                                                               : stat->DefaultPushValue());
        }
    }
    return effect;
}

void AutoPlayCapture::CheckBuffTables() {
    _buffTablesChecked = true;
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    std::shared_ptr<const tables::SpecTables> noTables;
    const std::shared_ptr<const tables::SpecTables>& held = lookup != nullptr ? lookup->Tables() : noTables;
    // The same tables when they share the owner the capture last saw: the weak reference keeps
    // that owner's block allocated, so a later set can never take its place. Compared by owner
    // instead of asking whether it expired, which would read the count that every other thread's
    // copies of the tables write.
    const bool sameOwner = !_buffTablesAlive.owner_before(held) && !held.owner_before(_buffTablesAlive);
    if (lookup == _buffLookup && held.get() == _buffTables && sameOwner) return;
    _buffEffectCount = 0;
    _buffLookup = lookup;
    _buffTables = held.get();
    _buffTablesAlive = held;
}

// Inline in the capture: the look-up finds the answer at all but a few asks, and only a buff
// read for the first time is resolved out of line.
[[gnu::always_inline]] inline AutoPlayCapture::BuffEffect AutoPlayCapture::FindBuffEffect(
    const domain::CardEffectEstimate& estimate) {
    if (estimate.BuffCode.empty() || estimate.BuffStacks < 1) return BuffEffect{};
    if (!_buffTablesChecked) CheckBuffTables();
    for (size_t i = 0; i < _buffEffectCount; ++i) {
        const KnownBuffEffect& known = _buffEffects[i];
        if (known.Stacks == estimate.BuffStacks && known.TargetsEnemy == estimate.BuffTargetsEnemy &&
            known.Code == estimate.BuffCode) {
            return known.Effect;
        }
    }
    return RememberBuffEffect(estimate);
}

AutoPlayCapture::BuffEffect AutoPlayCapture::RememberBuffEffect(const domain::CardEffectEstimate& estimate) {
    const BuffEffect effect = ResolveBuffEffect(estimate);
    if (_buffEffectCount < _buffEffects.size()) {
        _buffEffects[_buffEffectCount++] =
            KnownBuffEffect{estimate.BuffCode, estimate.BuffStacks, estimate.BuffTargetsEnemy, effect};
    }
    return effect;
}

AutoPlayCapture::BuffEffect AutoPlayCapture::KnownBuffEffectOf(const domain::CardEffectEstimate& estimate) {
    CheckBuffTables();
    return FindBuffEffect(estimate);
}

// Inline in the capture, which asks it for the hero and every standing buddy. Most of them hold
// no mark at most captures: they are not walked.
[[gnu::always_inline]] inline int32_t AutoPlayCapture::AddThreatsOn(const domain::Creature& ally, size_t enemyCount) {
    const domain::CreatureHpHandler& hp = ally.HpHandler();
    if (!hp.HasMarkDamage()) return 0;
    return hp.AddMarkDamageFrom(std::span<const int64_t>(_enemyIds.data(), enemyCount),
                                std::span<int64_t>(_threats.data(), enemyCount));
}

bool AutoPlayCapture::IsSeriousRoom(const domain::BattleFieldFacet& context) {
    const domain::IEnemyField* field = context.GameProceduralMapHandler();
    const domain::MapNode* node = field ? field->CurrentNode() : nullptr;
    if (node == nullptr) return true;
    const auto legacy = domain::MapRoomTypeMapper::ToLegacy(node);
    return legacy == domain::RoomType::Elite || legacy == domain::RoomType::Boss;
}

AutoPlayCapture::Dispel AutoPlayCapture::ResolveDispelStacks(const domain::CardEffectEstimate& estimate) const {
    Dispel result;
    int32_t bestThreat = 0;
    for (size_t i = 0; i < _enemyCount; ++i) {
        const domain::Buff* buff = _enemies[i]->BuffHandler().GetBuff(estimate.DispelBuffCode);
        if (buff == nullptr) continue;
        // The threat the enemy's snapshot already holds: nothing the capture does changes it.
        const int32_t threat = _snapshot.Enemies[i].Threat;
        if (result.PreferredTarget < 0 || threat > bestThreat) {
            result.PreferredTarget = static_cast<int32_t>(i);
            result.Stacks = std::max(buff->Stack(), 1);
            bestThreat = threat;
        }
    }
    return result;
}

// Inline in the capture: it runs for every offered card of every capture.
[[gnu::always_inline]] inline void AutoPlayCapture::AppendCardSnapshot(domain::IBattleContext& context,
                                                                       int32_t handIndex, const Candidate& candidate,
                                                                       domain::Creature& caster,
                                                                       std::span<domain::IRelicHooks* const> relics) {
    domain::Card& card = *candidate.Card;
    const domain::CardEffectEstimate& estimate = *candidate.Estimate;
    float effective = estimate.RawDamagePerHit > 0 ? estimate.RawDamagePerHit : 0.0f;
    if (effective > 0) {
        // A card without modifiers multiplies its hit by exactly 1, and with no relic to multiply
        // it either the hit's value is the answer as it stands: the resolution is not asked.
        if (card.HasModifiers() || !relics.empty()) {
            // Estimated against the first enemy whatever the card's real target: a card's
            // multipliers rarely depend on the target, and the plan is only an estimate.
            domain::DamageContext damage;
            damage.Attacker = &caster;
            damage.Target = _enemyCount == 0 ? nullptr : _enemies[0];
            damage.Card = &card;
            damage.Ctx = &context;
            damage.DamageValue = estimate.RawDamagePerHit;
            effective = domain::DamageResolution::ResolveEffective(damage, relics);
        }
    }
    const BuffEffect buff = FindBuffEffect(estimate);
    // Most cards dispel nothing: they skip the walk over the enemies.
    const Dispel dispel = estimate.DispelBuffCode.empty() ? Dispel{} : ResolveDispelStacks(estimate);
    // Made in its place in the hand's list, not built aside and copied in.
    _snapshot.Hand.emplace_back(handIndex, candidate.Cost, candidate.Phase, candidate.TargetKind, effective,
                                estimate.HitCount, card.ContinuousCount(), estimate.ShieldGain, estimate.ManaGain,
                                buff.PowerGain, buff.Vulnerable, estimate.HealAmount, estimate.DrawCount, dispel.Stacks,
                                estimate.SelfDamage, candidate.PurgesDeck, dispel.PreferredTarget, buff.DotPercent,
                                candidate.WorksWhileHeld);
}

const BattleSnapshot& AutoPlayCapture::Capture(domain::IBattleContext& context, UICardHands& hands,
                                               const std::set<const domain::Card*>& unplayable, CaptureScope scope) {
    _mapCount = 0;
    _enemyCount = 0;
    _allyCount = 0;
    _candidateCount = 0;
    BattleSnapshot& s = _snapshot;
    s.Player = PlayerSnapshot{};
    s.Enemies.clear();
    s.Hand.clear();
    s.IsSeriousRoom = false;
    s.Allies.clear();
    domain::Creature* caster = context.Caster();
    if (caster == nullptr) return s;

    const auto handCount = static_cast<size_t>(std::max(hands.Sort().Count(), 0));
    // The lists only ever hold up to what they were sized for: once sized for a hand this large
    // (or larger), they are not asked again.
    const bool handFits = handCount <= _handRoom;
    const size_t handRoom = std::max(handCount, KeptHandRoom);
    if (!handFits) _candidates.reserve(handRoom);
    // The hand's list read in place (its size read at every card, as before), not card by card
    // through the out-of-line accessor.
    // Whether the caster can act reads the table and the caster, never a card, and nothing
    // below changes it: asked once for the hand (of its first card), none played when it cannot.
    // The cards are looked at before the creatures: no check or estimate reads what the capture
    // reads of them, and a hand with nothing to offer may then leave them unread.
    const std::vector<domain::IHandCard*>& held = hands.Sort().HandCards();
    const auto first = std::find_if(held.begin(), held.end(), [](const domain::IHandCard* c) { return c != nullptr; });
    const bool canInteract = first != held.end() && static_cast<const HandCard*>(*first)->CanInteractAs(*caster);
    // The hand offers only the candidates the mana can pay for (with what the candidates give
    // back), each cost read with its card's estimate: no check or estimate changes the mana or a
    // cost, and nothing read of the creatures below does either.
    const int32_t mana = hands.Mana().CurrentMana();
    int64_t budget = mana;
    int64_t cheapest = std::numeric_limits<int64_t>::max();  // of the candidates; none: above any budget
    // Most turns exclude no card: the empty list is not searched (nothing the checks ask adds one).
    const bool excludesAny = !unplayable.empty();
    for (size_t i = 0; canInteract && i < held.size(); ++i) {
        auto* handCard = static_cast<HandCard*>(held[i]);
        if (handCard == nullptr) continue;
        domain::Card* card = handCard->GetCard();
        if (card == nullptr || (excludesAny && unplayable.count(card) != 0)) continue;
        // What only the card's own changes move is read once per card, not at every capture; the
        // checks that read the battle are asked only of a card whose answer they can change.
        const domain::Card::AutoFacts& facts = card->KeptAutoFacts();
        const AutoPhase phase = facts.Phase;
        if (phase == AutoPhase::Never || phase == AutoPhase::None) continue;
        if (facts.UseChecksAskBattle && !card->PassesUseChecks(handCard, &context)) continue;
        // A card that asks the player to pick hand cards is never played automatically. The verb
        // is written only for such a card, and never read: it is not cleared first.
        if (facts.MaySelectHand) {
            int32_t selectCount = 0;
            domain::HandSelectMode selectMode{};
            if (card->TryGetHandSelectRequirement(&context, selectCount, selectMode, _verb)) continue;
        }
        if (_candidateCount == _candidateSlots) {
            _candidates.emplace_back();
            ++_candidateSlots;
        }
        Candidate& candidate = _candidates[_candidateCount++];
        candidate.Hand = handCard;
        candidate.Card = card;
        // Read again only when it read the battle or the card changed since.
        const domain::CardEffectEstimate& estimate = card->KeptAutoEstimate(&context);
        candidate.Estimate = &estimate;
        candidate.Phase = phase;
        candidate.Cost = card->Cost();
        candidate.TargetKind = ToTargetKind(facts.TargetType);
        candidate.PurgesDeck = facts.PurgesDeck;
        candidate.WorksWhileHeld = facts.WorksWhileHeld;
        if (estimate.ManaGain > 0) budget += estimate.ManaGain;
        cheapest = std::min<int64_t>(cheapest, candidate.Cost);
    }
    const std::span<Candidate> candidates(_candidates.data(), _candidateCount);
    const bool anyPaid = cheapest <= budget;
    if (!anyPaid && scope == CaptureScope::PlayableOnly) return s;

    context.CollectAliveEnemies(_alive);
    // The allied side read once for every enemy's threat and for the ally list: the hero (an
    // enemy's threat counts it standing or not) and the standing buddies, in the side's order.
    // Nothing the capture reads changes who stands.
    domain::Creature* const hero = context.Player();
    const domain::IBattleContext::CreatureList& buddies = context.AllyBuddies();
    // Room for the whole side and hand at once: the lists then grow once per battle, not by steps.
    // Each list holds at most its count, so room made for counts this large stays room.
    // Sized at once for the kept room (or past it), which the kept blocks are of.
    if (_alive.size() > _enemyRoom) {
        const size_t room = std::max(_alive.size(), KeptSideRoom);
        _enemies.resize(room);
        _enemyIds.resize(room);
        _threats.resize(room);
        s.Enemies.reserve(room);
        _enemyRoom = room;
    }
    const size_t allies = 1 + buddies.size();
    if (allies > _allyRoom) {
        const size_t room = std::max(allies, KeptSideRoom);
        _allies.resize(room);
        s.Allies.reserve(room);
        _allyRoom = room;
    }
    if (!handFits) {
        _map.resize(handRoom);
        s.Hand.reserve(handRoom);
        _handRoom = handRoom;
    }
    int32_t standing = 0;  // the enemies' list's size, counted here rather than read back from it
    for (domain::Creature* enemy : _alive) {
        if (enemy == nullptr || !enemy->IsAlive()) continue;
        // Made in its place in the snapshot's list, not built aside and copied in.
        EnemySnapshot& e = s.Enemies.emplace_back();
        e.Index = standing++;
        // ReadCurrentHp and ReadShield of an enemy known to be there, inline.
        e.Hp = Truncate(enemy->CurrentHp());
        const domain::Stats* stats = enemy->GetStats();
        e.Shield = stats != nullptr && stats->shieldStat != nullptr ? Truncate(stats->shieldStat->Value()) : 0;
        e.Stats = domain::CreatureDamageCalculator::ReadTargetStats(*enemy);
        // e.Index: the enemy's place in _enemies, _enemyIds and _threats.
        const auto at = static_cast<size_t>(e.Index);
        _enemies[at] = enemy;
        _threats[at] = 0;
        _enemyIds[at] = enemy->InstanceId();
    }
    s.Player.Attacker = domain::CreatureDamageCalculator::ReadAttackerStats(*caster);
    s.Player.Mana = mana;
    const Vitals casterVitals = VitalsOf(*caster);
    s.Player.Shield = casterVitals.Shield;
    s.Player.Hp = casterVitals.Hp;
    s.Player.MaxHp = casterVitals.MaxHp;

    // An enemy's threat is the damage previewed from it on the hero (standing or not) and on
    // every standing buddy. Each of them has its marks walked once, for its share of every
    // enemy's threat and for the damage previewed on it (its ally entry's), not once per enemy
    // and again for the sum.
    _enemyCount = static_cast<size_t>(standing);
    const size_t enemyCount = _enemyCount;
    const bool heroStands = hero != nullptr && hero->IsAlive();
    if (hero != nullptr && !heroStands) AddThreatsOn(*hero, enemyCount);
    bool casterStands = false;  // the caster is one of the allies listed, its previewed damage read
    // The standing allies: the hero first (when standing), then the standing buddies, in one walk
    // over the side with one place each entry is made in.
    const size_t buddyCount = buddies.size();
    int32_t allyIndex = 0;  // the allies' list's size, counted here rather than read back from it
    for (size_t i = heroStands ? 0 : 1; i <= buddyCount; ++i) {
        domain::Creature* ally = i == 0 ? hero : buddies[i - 1];
        if (i != 0 && (ally == nullptr || !ally->IsAlive())) continue;
        AllySnapshot& a = s.Allies.emplace_back();
        a.Index = allyIndex++;
        a.IncomingDamage = AddThreatsOn(*ally, enemyCount);
        // The caster's figures were just read for the player's snapshot: the same ones serve.
        if (ally == caster) {
            a.Hp = s.Player.Hp;
            a.MaxHp = s.Player.MaxHp;
            a.Shield = s.Player.Shield;
            s.Player.IncomingDamage = a.IncomingDamage;
            casterStands = true;
        } else {
            const Vitals v = VitalsOf(*ally);
            a.Hp = v.Hp;
            a.MaxHp = v.MaxHp;
            a.Shield = v.Shield;
        }
        _allies[static_cast<size_t>(a.Index)] = ally;
    }
    _allyCount = static_cast<size_t>(allyIndex);
    if (!casterStands) s.Player.IncomingDamage = caster->TotalMarkDamage();
    for (size_t i = 0; i < enemyCount; ++i) {
        s.Enemies[i].Threat = static_cast<int32_t>(std::min<int64_t>(_threats[i], std::numeric_limits<int32_t>::max()));
    }

    _buffTablesChecked = false;
    // Sized for the hand above; a hand that grew while its cards were checked has more.
    if (_map.size() < _candidateCount) _map.resize(_candidateCount);
    int32_t offered = 0;  // the map's size, counted here rather than read back from it
    // Every card's damage is estimated as a hit of the caster in this battle: the relics that
    // multiply it are the same for all of them, looked up once for a hand that offers any card.
    // They depend only on the attacker and the battle.
    std::span<domain::IRelicHooks* const> relics;
    if (anyPaid) {
        domain::DamageContext attack;
        attack.Attacker = caster;
        attack.Ctx = &context;
        relics = domain::DamageResolution::MultiplyingRelics(attack);
    }
    for (const Candidate& c : candidates) {
        if (c.Cost > budget) continue;
        _map[static_cast<size_t>(offered)] = c.Hand;
        AppendCardSnapshot(context, offered++, c, *caster, relics);
    }
    _mapCount = static_cast<size_t>(offered);
    s.IsSeriousRoom = IsSeriousRoom(context);
    return s;
}

}  // namespace cb::battle
