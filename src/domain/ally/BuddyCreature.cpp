#include "domain/ally/BuddyCreature.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/stat/StatKey.h"
#include "domain/ally/AllyAttack.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/StatOverride.h"
#include "platform/base/Log.h"

namespace cb::domain {

namespace {
// The stats copied from the hero ("CriPercent", "CriDamage", "HitRatio", "Evas", "ReducedDamage",
// "IncreasedDamage", "Power"), in that order, through the stats' own pointers at them: the
// stats of those codes, without a lookup by code for each buddy set up.
constexpr Stats::Stat* Stats::*kCopiedStats[] = {&Stats::criPerStat,        &Stats::criDmgStat,          &Stats::hitRatioStat,
                                                 &Stats::evasStat,          &Stats::reducedDamageStat,  &Stats::increasedDamageStat,
                                                 &Stats::powerStat};

// Named only in warnings: a view, not a copy for each stat of each buddy set up.
std::string_view CodeOf(const Buddy* buddy) { return buddy ? buddy->CodeName().view() : std::string_view(); }

const core::Stat* HeroStat(const Creature* player, Stats::Stat* Stats::*stat) {
    return player && player->GetStats() ? player->GetStats()->*stat : nullptr;
}

// The permanent bonus on the creature's own stat, when it has one (as Stats::SetPermanentBonus by code).
// The key is made once, not as a text copy for each bonus of each buddy of each battle.
void SetOwnBonus(Stats& stats, Stats::Stat* Stats::*stat, float value) {
    static const core::StatKey key{StatOverride::KEY};
    if (Stats::Stat* own = stats.*stat) own->SetPermanentBonus(key, value);
}
}  // namespace

platform::async::Task<void> BuddyCreature::InitializeBuddy(std::shared_ptr<const Buddy> buddy, Creature* player) {
    try {
        std::string displayName = buddy ? buddy->DisplayName() : std::string();
        return InitializeBuddy(std::move(buddy), player, std::move(displayName));
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

platform::async::Task<void> BuddyCreature::InitializeBuddy(std::shared_ptr<const Buddy> buddy, Creature* player, std::string displayName) {
    try {
        _buddy = std::move(buddy);
        return ThenRun(Spawn(std::move(displayName)), [this, player] {
            ApplyBuddyStats(player);
            EnterIdleState();
        });
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

void BuddyCreature::ApplyBuddyStats(Creature* player) {
    Stats* stats = GetStats();
    if (!stats) return;
    if (!player || !player->GetStats()) {
        log::Warning(fmt::format("[BuddyCreature] 플레이어 스탯 없음 — placeholder Hp {0} 적용. Buddy={1}", PlaceholderHp,
                                 CodeOf(_buddy.get())));
        SetOwnBonus(*stats, &Stats::hpStat, static_cast<float>(PlaceholderHp));
        return;
    }
    SetOwnBonus(*stats, &Stats::hpStat, static_cast<float>(BaseMaxHp(_buddy.get(), player)));
    const int32_t atkPercent = _buddy ? _buddy->AtkPercent() : 0;
    SetOwnBonus(*stats, &Stats::atkStat,
                static_cast<float>(DeriveFromPlayer(HeroStat(player, &Stats::atkStat), atkPercent, "AtkPercent", CodeOf(_buddy.get()))));
    for (Stats::Stat* Stats::*stat : kCopiedStats) CopyStat(HeroStat(player, stat), stats->*stat);
}

int32_t BuddyCreature::BaseMaxHp(const Buddy* buddy, const Creature* player) {
    if (!buddy || !player || !player->GetStats()) return PlaceholderHp;
    const int32_t hp = DeriveFromPlayer(HeroStat(player, &Stats::hpStat), buddy->HpPercent(), "HpPercent", CodeOf(buddy));
    if (hp > 0) return hp;
    log::Warning(fmt::format("[BuddyCreature] 파생 Hp가 0 이하 — placeholder {0} 적용. Buddy={1}", PlaceholderHp, CodeOf(buddy)));
    return PlaceholderHp;
}

int32_t BuddyCreature::DeriveFromPlayer(const core::Stat* playerStat, int32_t percent, std::string_view label,
                                        std::string_view buddyCode) {
    if (percent < 1) {
        log::Warning("[BuddyCreature] " + std::string(label) + " 스펙이 0 이하 — 100% 폴백. Buddy=" + std::string(buddyCode));
        percent = 100;
    }
    const float base = playerStat ? playerStat->BaseValue() : 0.0f;
    // The product first, then the division, both in single precision.
    const float product = base * static_cast<float>(percent);
    return RoundHalfEven(product / 100.0f);
}

void BuddyCreature::CopyStat(const core::Stat* src, core::Stat* dst) {
    if (src && dst) dst->SetDefaultValue(src->BaseValue());
}

void BuddyCreature::EnterIdleState() { EnterAllyIdle(*this); }

void BuddyCreature::ApplyDamageToTargets(const std::vector<Creature*>& targets, float attackPercent) {
    for (Creature* target : targets) {
        if (target && !target->IsDestroyed() && target->IsAlive()) ApplyDamage(target, attackPercent, nullptr, false, DamageKind::Normal);
    }
}

platform::async::Task<void> BuddyCreature::AttackAsync(std::vector<Creature*> targets, float attackPercent, platform::async::CancellationToken ct) {
    if (targets.empty()) co_return;
    if (!AttackState) {
        ApplyDamageToTargets(targets, attackPercent);
        co_return;
    }
    std::function<void()> hit = [this, targets, attackPercent] { ApplyDamageToTargets(targets, attackPercent); };
    co_await PlayAttackOnceAsync(*this, std::move(hit), ct);
}

}  // namespace cb::domain
