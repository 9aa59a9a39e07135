#include "domain/ally/BuddyCreature.h"

#include <fmt/format.h>

#include <functional>
#include <string>

#include "domain/ally/AllyAttack.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/StatOverride.h"
#include "platform/base/Log.h"

namespace cb::domain {

namespace {
constexpr const char* kCopiedStats[] = {"CriPercent", "CriDamage", "HitRatio", "Evas", "ReducedDamage", "IncreasedDamage", "Power"};

std::string CodeOf(const Buddy* buddy) { return buddy ? std::string(buddy->CodeName()) : std::string(); }

const core::Stat* HeroStat(const Creature* player, std::string_view code) {
    return player && player->GetStats() ? player->GetStats()->GetStat(code) : nullptr;
}
}  // namespace

platform::async::Task<void> BuddyCreature::InitializeBuddy(std::shared_ptr<const Buddy> buddy, Creature* player) {
    _buddy = std::move(buddy);
    // A named local: a temporary inside the awaited call would not outlive the suspension.
    std::string name = _buddy ? _buddy->DisplayName() : std::string();
    co_await Spawn(std::move(name));
    ApplyBuddyStats(player);
    EnterIdleState();
}

void BuddyCreature::ApplyBuddyStats(Creature* player) {
    Stats* stats = GetStats();
    if (!stats) return;
    if (!player || !player->GetStats()) {
        log::Warning(fmt::format("[BuddyCreature] 플레이어 스탯 없음 — placeholder Hp {0} 적용. Buddy={1}", PlaceholderHp,
                                 CodeOf(_buddy.get())));
        stats->SetPermanentBonus("Hp", StatOverride::KEY, static_cast<float>(PlaceholderHp));
        return;
    }
    stats->SetPermanentBonus("Hp", StatOverride::KEY, static_cast<float>(BaseMaxHp(_buddy.get(), player)));
    const int32_t atkPercent = _buddy ? _buddy->AtkPercent() : 0;
    stats->SetPermanentBonus("Atk", StatOverride::KEY,
                             static_cast<float>(DeriveFromPlayer(HeroStat(player, "Atk"), atkPercent, "AtkPercent", CodeOf(_buddy.get()))));
    for (const char* code : kCopiedStats) CopyStat(HeroStat(player, code), stats->GetStat(code));
}

int32_t BuddyCreature::BaseMaxHp(const Buddy* buddy, const Creature* player) {
    if (!buddy || !player || !player->GetStats()) return PlaceholderHp;
    const int32_t hp = DeriveFromPlayer(HeroStat(player, "Hp"), buddy->HpPercent(), "HpPercent", CodeOf(buddy));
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
