#include "domain/battlelog/BattleLog.h"

#include <algorithm>
#include <charconv>
#include <cstring>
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
#include "text/language/LocalizationManager.h"

namespace cb::domain {

namespace {

int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

bool BattleLog::Usable(const Creature* creature) { return creature && !creature->IsDestroyed(); }

// ---- life cycle

void BattleLog::ResetForBattle() {
    CloseOpenLine();
    _entries.clear();
    _lines.Clear();
    _segments.Clear();
    _tokens.Clear();
    _text.Clear();
    _lastToken = nullptr;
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

BattleLogEntry* BattleLog::NewEntry(BattleLogEntryKind kind, BattleLogCategory category, bool wasActionLineOpen) {
    BattleLogEntry* entry = _lines.Take(1);
    *entry = BattleLogEntry(kind, category, wasActionLineOpen);
    return entry;
}

void BattleLog::Append(BattleLogEntry* entry) {
    _entries.push_back(entry);
    OnEntryAdded.Raise(*entry);
}

std::string_view BattleLog::StoreText(std::string_view text) {
    if (text.empty()) return {};
    char* stored = _text.Take(text.size());
    std::memcpy(stored, text.data(), text.size());
    return {stored, text.size()};
}

const BattleLogToken* BattleLog::StoreToken(const BattleLogToken& token) {
    if (_lastToken && *_lastToken == token) return _lastToken;
    BattleLogToken* stored = _tokens.Take(1);
    *stored = token;
    _lastToken = stored;
    return stored;
}

void BattleLog::Stage(std::string_view text, const BattleLogToken* token, BattleLogStyle style) {
    _staged.push_back({StoreText(text), token ? StoreToken(*token) : nullptr, style});
}

std::span<const BattleLogSegmentView> BattleLog::Commit() {
    if (_staged.empty()) return {};
    BattleLogSegmentView* stored = _segments.Take(_staged.size());
    std::copy(_staged.begin(), _staged.end(), stored);
    const std::span<const BattleLogSegmentView> segments(stored, _staged.size());
    _staged.clear();
    return segments;
}

void BattleLog::AddLine(BattleLogCategory category, std::string_view key) {
    BattleLogEntry* entry = NewEntry(BattleLogEntryKind::Line, category, _openEntry != nullptr);
    _staged.clear();
    BattleLogTemplate::Build(key, std::span<const BattleLogSegment>(_args.data(), _argCount), *this, _buffers);
    entry->Segments = Commit();
    Append(entry);
}

BattleLogSegment& BattleLog::NextSlot(BattleLogStyle style) {
    if (_argCount == _args.size()) _args.emplace_back();
    BattleLogSegment& arg = _args[_argCount++];
    arg.Text.clear();
    arg.Style = style;
    return arg;
}

BattleLogSegment& BattleLog::NextArg(BattleLogStyle style) {
    BattleLogSegment& arg = NextSlot(style);
    arg.Token.reset();
    return arg;
}

BattleLogToken& BattleLog::NextTokenArg(std::string_view text) {
    BattleLogSegment& arg = NextSlot(BattleLogStyle::None);
    arg.Text.assign(text);
    // The slot's token is written over (its text storage reused), never kept as it was.
    if (!arg.Token) arg.Token.emplace();
    return *arg.Token;
}

void BattleLog::ArgNumber(int64_t value, BattleLogStyle style) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    NextArg(style).Text.assign(digits, written.ptr);
}

void BattleLog::ArgToken(std::string_view text, BattleLogToken token) { NextTokenArg(text) = std::move(token); }

void BattleLog::ArgCard(const Card& card) { BattleLogTokens::SetCard(NextTokenArg(card.DisplayName()), card); }

void BattleLog::ArgBuff(const Buff& buff) { BattleLogTokens::SetBuff(NextTokenArg(buff.DisplayName()), buff); }

// ---- naming

std::string BattleLog::NameOf(const Creature* creature) {
    std::string name;
    NameInto(creature, name);
    return name;
}

void BattleLog::NameInto(const Creature* creature, std::string& out) {
    using cb::text::LocalizationManager;
    if (!creature) return LocalizationManager::GetLocalizedStringInto("Code.BattleLog.Someone", out);
    if (creature->AsPlayer()) return LocalizationManager::GetLocalizedStringInto("Code.BattleLog.Player", out);
    if (const auto* buddy = creature->AsBuddy()) {
        if (!buddy->GetBuddy()) return LocalizationManager::GetLocalizedStringInto("Code.BattleLog.Buddy", out);
        out = buddy->GetBuddy()->DisplayName();
        return;
    }
    if (const auto* spirit = creature->AsSpirit()) {
        if (!spirit->Spec()) return LocalizationManager::GetLocalizedStringInto("Code.BattleLog.Spirit", out);
        out = spirit->Spec()->DisplayName().empty() ? spirit->Spec()->CodeName() : spirit->Spec()->DisplayName();
        return;
    }
    if (const auto* enemy = creature->AsEnemy()) {
        std::string name = enemy->DisplayName();
        if (!name.empty()) {
            auto found = _sameNameEnemies.find(name);
            if (found == _sameNameEnemies.end()) found = _sameNameEnemies.emplace(name, std::vector<int64_t>()).first;
            auto& same = found->second;
            auto it = std::find(same.begin(), same.end(), enemy->InstanceId());
            if (it == same.end()) it = same.insert(same.end(), enemy->InstanceId());
            if (same.size() == 1) {
                out = std::move(name);
                return;
            }
            cb::text::ExtensionLocalization::LocalizeFormatInto(out, _formatScratch, "Code.BattleLog.EnemyNamedOrdinal", name,
                                                                static_cast<int32_t>(it - same.begin()) + 1);
            return;
        }
    }
    const auto [it, added] = _enemyOrdinals.try_emplace(creature->InstanceId(), static_cast<int32_t>(_enemyOrdinals.size()) + 1);
    (void)added;
    cb::text::ExtensionLocalization::LocalizeFormatInto(out, _formatScratch, "Code.BattleLog.EnemyOrdinal", it->second);
}

// ---- action lines

void BattleLog::OpenLine(BattleLogCategory category, Creature* actor, const Card* card, std::optional<std::string> actionName,
                         BattleLogToken token) {
    CloseOpenLine();
    _openCard = card;
    _openActor = actor;
    _openActionName = std::move(actionName);
    _openToken = std::move(token);
    BattleLogEntry* entry = NewEntry(BattleLogEntryKind::Line, category, false);
    _openEntry = entry;
    RewriteOpenLine();
    Append(entry);
}

void BattleLog::RewriteOpenLine() {
    if (!_openEntry) return;
    const bool enemyAction = _openEntry->Category == BattleLogCategory::EnemyAction;
    ClearArgs();
    if (enemyAction) ArgName(_openActor.Get());
    {
        BattleLogSegment& title = NextArg();
        if (_openCard) {
            title.Text = _openCard->DisplayName();
        } else if (_openActionName) {
            title.Text.assign(*_openActionName);
        }
        title.Token = _openToken;
    }
    for (auto& tally : _openDamage) {
        if (const Creature* target = tally.Target.Get()) NameInto(target, tally.LastName);
    }
    const size_t n = _openDamage.size();
    std::string_view key;
    if (n == 0) {
        key = enemyAction ? "Code.BattleLog.EnemyAction" : "Code.BattleLog.CardUsed";
    } else if (n == 1) {
        key = enemyAction ? "Code.BattleLog.EnemyActionDamage1" : "Code.BattleLog.CardUsedDamage1";
        NextArg().Text.assign(_openDamage[0].LastName);
        ArgNumber(_openDamage[0].Total, BattleLogStyle::Value);
    } else if (n == 2) {
        key = enemyAction ? "Code.BattleLog.EnemyActionDamage2" : "Code.BattleLog.CardUsedDamage2";
        for (const auto& tally : _openDamage) {
            NextArg().Text.assign(tally.LastName);
            ArgNumber(tally.Total, BattleLogStyle::Value);
        }
    } else {
        key = enemyAction ? "Code.BattleLog.EnemyActionDamageMany" : "Code.BattleLog.CardUsedDamageMany";
        int64_t sum = 0;
        for (const auto& tally : _openDamage) sum += tally.Total;
        NextArg().Text.assign(_openDamage[0].LastName);
        ArgNumber(static_cast<int64_t>(n) - 1);
        ArgNumber(sum, BattleLogStyle::Value);
    }
    _staged.clear();
    BattleLogTemplate::Build(key, std::span<const BattleLogSegment>(_args.data(), _argCount), *this, _buffers);
    _openEntry->Segments = Commit();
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
    ClearArgs();
    ArgName(&target);
    ArgNumber(damage, BattleLogStyle::Value);
    AddLine(BattleLogCategory::Damage, "Code.BattleLog.DamageTaken");
}

// ---- other lines

void BattleLog::RecordDivider(std::string_view title) {
    if (!_recording || title.empty()) return;
    CloseOpenLine();
    BattleLogEntry* entry = NewEntry(BattleLogEntryKind::Divider, BattleLogCategory::Divider, false);
    _staged.clear();
    Stage(title, nullptr, BattleLogStyle::None);
    entry->Segments = Commit();
    Append(entry);
}

void BattleLog::RecordActionSkipped(Creature* actor, const Buff* reason) {
    if (!_recording || !Usable(actor)) return;
    CloseOpenLine();
    ClearArgs();
    ArgName(actor);
    if (reason) {
        ArgBuff(*reason);
        AddLine(BattleLogCategory::ActionSkipped, "Code.BattleLog.ActionSkippedBy");
    } else {
        AddLine(BattleLogCategory::ActionSkipped, "Code.BattleLog.ActionSkipped");
    }
}

void BattleLog::RecordBuffApplied(Creature* target, const Buff* buff) {
    if (!_recording || !Usable(target) || !buff) return;
    ClearArgs();
    ArgName(target);
    ArgBuff(*buff);
    if (buff->Stack() > 1) {
        ArgNumber(buff->Stack(), BattleLogStyle::Value);
        AddLine(BattleLogCategory::BuffApplied, "Code.BattleLog.BuffApplied");
    } else {
        AddLine(BattleLogCategory::BuffApplied, "Code.BattleLog.BuffAppliedOnce");
    }
}

void BattleLog::RecordBuffBlocked(Creature& target, const Buff& blocked, const Buff& blocking) {
    if (!_recording || !Usable(&target)) return;
    ClearArgs();
    ArgName(&target);
    ArgBuff(blocking);
    ArgBuff(blocked);
    AddLine(BattleLogCategory::BuffApplied, "Code.BattleLog.BuffBlocked");
}

void BattleLog::RecordBuffEnded(Creature& owner, const Buff& buff) {
    if (!_recording || !Usable(&owner)) return;
    ClearArgs();
    ArgName(&owner);
    ArgBuff(buff);
    AddLine(BattleLogCategory::BuffEnded, "Code.BattleLog.BuffEnded");
}

void BattleLog::RecordShieldGained(Creature& creature, int32_t amount) {
    if (!_recording || !Usable(&creature) || amount <= 0) return;
    ClearArgs();
    ArgName(&creature);
    ArgNumber(amount, BattleLogStyle::Shield);
    AddLine(BattleLogCategory::ShieldGained, "Code.BattleLog.ShieldGained");
}

void BattleLog::RecordHeal(Creature& creature, int32_t healed) {
    if (!_recording || !Usable(&creature) || healed <= 0) return;
    ClearArgs();
    ArgName(&creature);
    ArgNumber(healed, BattleLogStyle::Heal);
    AddLine(BattleLogCategory::Heal, "Code.BattleLog.Healed");
}

void BattleLog::RecordDeath(Creature& creature) {
    if (!_recording || !Usable(&creature)) return;
    ClearArgs();
    ArgName(&creature);
    AddLine(BattleLogCategory::Death, "Code.BattleLog.Death");
}

void BattleLog::RecordRevive(Creature* creature, int32_t hp) {
    if (!_recording || !Usable(creature)) return;
    ClearArgs();
    ArgName(creature);
    ArgNumber(Clamp32(hp), BattleLogStyle::Heal);
    AddLine(BattleLogCategory::Death, "Code.BattleLog.Revive");
}

void BattleLog::RecordRelicTriggered(const Relics* relic) {
    if (!_recording || !relic) return;
    const std::string code = relic->CodeName();
    // Consecutive triggers of one relic show once.
    if (code == _lastRelic && _lastRelicEntry && !_entries.empty() && _entries.back() == _lastRelicEntry) return;
    ClearArgs();
    ArgToken(BattleLogTokens::RelicName(*relic), BattleLogTokens::ForRelic(*relic));
    AddLine(BattleLogCategory::RelicTriggered, "Code.BattleLog.RelicTriggered");
    _lastRelic = code;
    _lastRelicEntry = _entries.back();
}

void BattleLog::RecordCardDiscarded(const Card* card, bool atTurnEnd) {
    if (!_recording || !card) return;
    ClearArgs();
    ArgCard(*card);
    AddLine(BattleLogCategory::CardDiscarded, atTurnEnd ? "Code.BattleLog.CardDiscardedTurnEnd" : "Code.BattleLog.CardDiscarded");
}

void BattleLog::RecordHandSelectStart(const Card* card) {
    if (!_recording || !card) return;
    ClearArgs();
    ArgCard(*card);
    AddLine(BattleLogCategory::HandSelectStart, "Code.BattleLog.HandSelectStart");
}

void BattleLog::RecordHandCardPicked(const Card* card) {
    if (!_recording || !card) return;
    ClearArgs();
    ArgCard(*card);
    AddLine(BattleLogCategory::HandCardPicked, "Code.BattleLog.HandCardPicked");
}

}  // namespace cb::domain
