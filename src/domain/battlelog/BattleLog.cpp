#include "domain/battlelog/BattleLog.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "domain/ally/BuddyCreature.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/battlelog/BattleLogTokens.h"
#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/Player.h"
#include "domain/relic/Relics.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace {
using cb::text::Localize;
using cb::text::LocalizeFormat;

std::string Number(int64_t value) { return std::to_string(value); }
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

bool BattleLog::Usable(const Creature* creature) { return creature && !creature->IsDestroyed(); }

// ---- life cycle

void BattleLog::ResetForBattle() {
    CloseOpenLine();
    _entries.clear();
    _enemyOrdinals.clear();
    _sameNameEnemies.clear();
    _lastRelic.clear();
    _lastRelicEntry = nullptr;
    _recording = true;
}

void BattleLog::StopRecording() {
    _recording = false;
    CloseOpenLine();
}

void BattleLog::CloseOpenLine() {
    _openEntry = nullptr;
    _openCard = nullptr;
    _openActor.Reset();
    _openActionName.reset();
    _openToken = BattleLogToken{};
    _openDamage.clear();
}

void BattleLog::Append(std::unique_ptr<BattleLogEntry> entry) {
    _entries.push_back(std::move(entry));
    OnEntryAdded.Raise(*_entries.back());
}

// The built segments' texts and tokens move into the line instead of being copied; the scratch
// list keeps its storage for the next line.
void BattleLog::MoveScratchInto(std::vector<BattleLogSegment>& into) {
    into.clear();
    into.reserve(_scratch.size());
    std::move(_scratch.begin(), _scratch.end(), std::back_inserter(into));
}

void BattleLog::AddLine(BattleLogCategory category, std::string_view key) {
    auto entry = std::make_unique<BattleLogEntry>(BattleLogEntryKind::Line, category, _openEntry != nullptr);
    _scratch.clear();
    BattleLogTemplate::Build(key, _args, _scratch, _buffers);
    MoveScratchInto(entry->Segments);
    Append(std::move(entry));
}

// ---- naming

std::string BattleLog::NameOf(const Creature* creature) {
    if (!creature) return Localize("Code.BattleLog.Someone");
    if (dynamic_cast<const Player*>(creature)) return Localize("Code.BattleLog.Player");
    if (const auto* buddy = dynamic_cast<const BuddyCreature*>(creature)) {
        return buddy->GetBuddy() ? buddy->GetBuddy()->DisplayName() : Localize("Code.BattleLog.Buddy");
    }
    if (const auto* spirit = dynamic_cast<const SpiritCreature*>(creature)) {
        if (!spirit->Spec()) return Localize("Code.BattleLog.Spirit");
        return spirit->Spec()->DisplayName().empty() ? spirit->Spec()->CodeName() : spirit->Spec()->DisplayName();
    }
    if (const auto* enemy = dynamic_cast<const Enemy*>(creature)) {
        const std::string name = enemy->DisplayName();
        if (!name.empty()) {
            auto& same = _sameNameEnemies[name];
            auto it = std::find(same.begin(), same.end(), enemy->InstanceId());
            if (it == same.end()) it = same.insert(same.end(), enemy->InstanceId());
            if (same.size() == 1) return name;
            return LocalizeFormat("Code.BattleLog.EnemyNamedOrdinal", name, static_cast<int32_t>(it - same.begin()) + 1);
        }
    }
    const auto [it, added] = _enemyOrdinals.try_emplace(creature->InstanceId(), static_cast<int32_t>(_enemyOrdinals.size()) + 1);
    (void)added;
    return LocalizeFormat("Code.BattleLog.EnemyOrdinal", it->second);
}

BattleLogSegment BattleLog::Name(const Creature* creature) { return BattleLogSegment(NameOf(creature)); }

BattleLogSegment BattleLog::CardSegment(const Card& card) {
    return BattleLogSegment(card.DisplayName(), BattleLogTokens::ForCard(card), BattleLogStyle::None);
}

BattleLogSegment BattleLog::BuffSegment(const Buff& buff) {
    return BattleLogSegment(buff.DisplayName(), BattleLogTokens::ForBuff(buff), BattleLogStyle::None);
}

// ---- action lines

void BattleLog::OpenLine(BattleLogCategory category, Creature* actor, const Card* card, std::optional<std::string> actionName,
                         BattleLogToken token) {
    CloseOpenLine();
    _openCard = card;
    _openActor = actor;
    _openActionName = std::move(actionName);
    _openToken = std::move(token);
    auto entry = std::make_unique<BattleLogEntry>(BattleLogEntryKind::Line, category, false);
    _openEntry = entry.get();
    RewriteOpenLine();
    Append(std::move(entry));
}

void BattleLog::RewriteOpenLine() {
    if (!_openEntry) return;
    const bool enemyAction = _openEntry->Category == BattleLogCategory::EnemyAction;
    _args.clear();
    if (enemyAction) {
        Creature* actor = _openActor.Get();
        _args.push_back(Name(actor));
    }
    std::string title = _openCard ? _openCard->DisplayName() : _openActionName.value_or(std::string());
    _args.emplace_back(std::move(title), _openToken, BattleLogStyle::None);
    for (auto& tally : _openDamage) {
        if (const Creature* target = tally.Target.Get()) tally.LastName = NameOf(target);
    }
    const size_t n = _openDamage.size();
    std::string_view key;
    if (n == 0) {
        key = enemyAction ? "Code.BattleLog.EnemyAction" : "Code.BattleLog.CardUsed";
    } else if (n == 1) {
        key = enemyAction ? "Code.BattleLog.EnemyActionDamage1" : "Code.BattleLog.CardUsedDamage1";
        _args.emplace_back(_openDamage[0].LastName);
        _args.emplace_back(Number(_openDamage[0].Total), BattleLogStyle::Value);
    } else if (n == 2) {
        key = enemyAction ? "Code.BattleLog.EnemyActionDamage2" : "Code.BattleLog.CardUsedDamage2";
        for (const auto& tally : _openDamage) {
            _args.emplace_back(tally.LastName);
            _args.emplace_back(Number(tally.Total), BattleLogStyle::Value);
        }
    } else {
        key = enemyAction ? "Code.BattleLog.EnemyActionDamageMany" : "Code.BattleLog.CardUsedDamageMany";
        int64_t sum = 0;
        for (const auto& tally : _openDamage) sum += tally.Total;
        _args.emplace_back(_openDamage[0].LastName);
        _args.emplace_back(Number(static_cast<int64_t>(n) - 1));
        _args.emplace_back(Number(sum), BattleLogStyle::Value);
    }
    _scratch.clear();
    BattleLogTemplate::Build(key, _args, _scratch, _buffers);
    MoveScratchInto(_openEntry->Segments);
    ++_openEntry->Version;
}

void BattleLog::RecordCardUsed(Creature* caster, const Card* card) {
    if (!_recording || !Usable(caster) || !card) return;
    OpenLine(BattleLogCategory::CardUsed, caster, card, std::nullopt, BattleLogTokens::ForCard(*card));
}

void BattleLog::RecordEnemyAction(Creature& enemy, const core::IconSpritePtr& icon, std::string_view displayName,
                                  std::string_view description) {
    if (!_recording || !Usable(&enemy) || displayName.empty()) return;
    OpenLine(BattleLogCategory::EnemyAction, &enemy, nullptr, std::string(displayName),
             BattleLogToken::ForEnemyAction(icon, std::string(displayName), std::string(description)));
}

void BattleLog::RecordDamage(Creature& attacker, Creature& target, const IDamageCard* sourceCard, int32_t damage) {
    if (!_recording || !Usable(&attacker) || !Usable(&target) || damage <= 0) return;
    const bool belongs = _openEntry && (_openCard ? sourceCard == static_cast<const IDamageCard*>(_openCard)
                                                  : sourceCard == nullptr && _openActor.Is(&attacker));
    if (belongs) {
        auto it = std::find_if(_openDamage.begin(), _openDamage.end(),
                               [&](const DamageTally& tally) { return tally.TargetId == target.InstanceId(); });
        if (it == _openDamage.end()) {
            _openDamage.push_back({engine::Ref<Creature>(&target), target.InstanceId(), {}, 0});
            it = _openDamage.end() - 1;
        }
        it->Total += damage;
        RewriteOpenLine();
        OnEntryChanged.Raise(*_openEntry);
        return;
    }
    _args.clear();
    _args.push_back(Name(&target));
    _args.emplace_back(Number(damage), BattleLogStyle::Value);
    AddLine(BattleLogCategory::Damage, "Code.BattleLog.DamageTaken");
}

// ---- other lines

void BattleLog::RecordDivider(std::string title) {
    if (!_recording || title.empty()) return;
    CloseOpenLine();
    auto entry = std::make_unique<BattleLogEntry>(BattleLogEntryKind::Divider, BattleLogCategory::Divider, false);
    entry->Segments.emplace_back(std::move(title));
    Append(std::move(entry));
}

void BattleLog::RecordActionSkipped(Creature* actor, const Buff* reason) {
    if (!_recording || !Usable(actor)) return;
    CloseOpenLine();
    _args.clear();
    _args.push_back(Name(actor));
    if (reason) {
        _args.push_back(BuffSegment(*reason));
        AddLine(BattleLogCategory::ActionSkipped, "Code.BattleLog.ActionSkippedBy");
    } else {
        AddLine(BattleLogCategory::ActionSkipped, "Code.BattleLog.ActionSkipped");
    }
}

void BattleLog::RecordBuffApplied(Creature* target, const Buff* buff) {
    if (!_recording || !Usable(target) || !buff) return;
    _args.clear();
    _args.push_back(Name(target));
    _args.push_back(BuffSegment(*buff));
    if (buff->Stack() > 1) {
        _args.emplace_back(Number(buff->Stack()), BattleLogStyle::Value);
        AddLine(BattleLogCategory::BuffApplied, "Code.BattleLog.BuffApplied");
    } else {
        AddLine(BattleLogCategory::BuffApplied, "Code.BattleLog.BuffAppliedOnce");
    }
}

void BattleLog::RecordBuffBlocked(Creature& target, const Buff& blocked, const Buff& blocking) {
    if (!_recording || !Usable(&target)) return;
    _args.clear();
    _args.push_back(Name(&target));
    _args.push_back(BuffSegment(blocking));
    _args.push_back(BuffSegment(blocked));
    AddLine(BattleLogCategory::BuffApplied, "Code.BattleLog.BuffBlocked");
}

void BattleLog::RecordBuffEnded(Creature& owner, const Buff& buff) {
    if (!_recording || !Usable(&owner)) return;
    _args.clear();
    _args.push_back(Name(&owner));
    _args.push_back(BuffSegment(buff));
    AddLine(BattleLogCategory::BuffEnded, "Code.BattleLog.BuffEnded");
}

void BattleLog::RecordShieldGained(Creature& creature, int32_t amount) {
    if (!_recording || !Usable(&creature) || amount <= 0) return;
    _args.clear();
    _args.push_back(Name(&creature));
    _args.emplace_back(Number(amount), BattleLogStyle::Shield);
    AddLine(BattleLogCategory::ShieldGained, "Code.BattleLog.ShieldGained");
}

void BattleLog::RecordHeal(Creature& creature, int32_t healed) {
    if (!_recording || !Usable(&creature) || healed <= 0) return;
    _args.clear();
    _args.push_back(Name(&creature));
    _args.emplace_back(Number(healed), BattleLogStyle::Heal);
    AddLine(BattleLogCategory::Heal, "Code.BattleLog.Healed");
}

void BattleLog::RecordDeath(Creature& creature) {
    if (!_recording || !Usable(&creature)) return;
    _args.clear();
    _args.push_back(Name(&creature));
    AddLine(BattleLogCategory::Death, "Code.BattleLog.Death");
}

void BattleLog::RecordRevive(Creature* creature, int32_t hp) {
    if (!_recording || !Usable(creature)) return;
    _args.clear();
    _args.push_back(Name(creature));
    _args.emplace_back(Number(Clamp32(hp)), BattleLogStyle::Heal);
    AddLine(BattleLogCategory::Death, "Code.BattleLog.Revive");
}

void BattleLog::RecordRelicTriggered(const Relics* relic) {
    if (!_recording || !relic) return;
    const std::string code = relic->CodeName();
    // Consecutive triggers of one relic show once.
    if (code == _lastRelic && _lastRelicEntry && !_entries.empty() && _entries.back().get() == _lastRelicEntry) return;
    _args.clear();
    _args.emplace_back(BattleLogTokens::RelicName(*relic), BattleLogTokens::ForRelic(*relic), BattleLogStyle::None);
    AddLine(BattleLogCategory::RelicTriggered, "Code.BattleLog.RelicTriggered");
    _lastRelic = code;
    _lastRelicEntry = _entries.back().get();
}

void BattleLog::RecordCardDiscarded(const Card* card, bool atTurnEnd) {
    if (!_recording || !card) return;
    _args.clear();
    _args.push_back(CardSegment(*card));
    AddLine(BattleLogCategory::CardDiscarded, atTurnEnd ? "Code.BattleLog.CardDiscardedTurnEnd" : "Code.BattleLog.CardDiscarded");
}

void BattleLog::RecordHandSelectStart(const Card* card) {
    if (!_recording || !card) return;
    _args.clear();
    _args.push_back(CardSegment(*card));
    AddLine(BattleLogCategory::HandSelectStart, "Code.BattleLog.HandSelectStart");
}

void BattleLog::RecordHandCardPicked(const Card* card) {
    if (!_recording || !card) return;
    _args.clear();
    _args.push_back(CardSegment(*card));
    AddLine(BattleLogCategory::HandCardPicked, "Code.BattleLog.HandCardPicked");
}

}  // namespace cb::domain
