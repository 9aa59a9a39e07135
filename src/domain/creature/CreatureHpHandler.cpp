#include "domain/creature/CreatureHpHandler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "core/stat/Stat.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/Creature.h"
#include "domain/creature/CreatureFloatingSpawner.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/creature/Stats.h"

namespace cb::domain {

using core::Stat;

void CreatureHpHandler::Initialize(Creature& owner) {
    _ownerCreature = &owner;
    Initialize(static_cast<ICombatant&>(owner));
    _ownerCreature = &owner;
}

void CreatureHpHandler::Initialize(ICombatant& owner) {
    if (_owner != &owner) _ownerCreature = nullptr;
    _owner = &owner;
    Unsubscribe();
    Stats* stats = owner.GetStats();
    _hpStat = stats ? stats->hpStat : nullptr;
    if (_hpStat) {
        // Ahead of every handler, as the first one subscribed: on a stat nothing hears yet (each
        // spawn's new stats), heard without a subscription.
        if (!_hpStat->GetFirstHearer().Call && !_hpStat->onValueChanged().HasSubscribers()) {
            _hpStat->SetFirstHearer({[](void* self, Stat&, float current, float previous) {
                                         static_cast<CreatureHpHandler*>(self)->OnMaxHpStatChanged(current, previous);
                                     },
                                     this});
        } else {
            _hpSubscription = _hpStat->onValueChanged().Subscribe(
                [this](Stat&, float current, float previous) { OnMaxHpStatChanged(current, previous); });
        }
    }
    _isDead = false;
    SetInternal(_hpStat ? _hpStat->Value() : 0.0f);
}

void CreatureHpHandler::Unsubscribe() {
    _hpSubscription.Dispose();
    // The stat is read only while the owner's stats still hold it: stats rebuilt or disposed
    // have let it go (a new stat in its place has no hearer of this handler's).
    if (_hpStat && _owner) {
        const Stats* stats = _owner->GetStats();
        if (stats && stats->hpStat == _hpStat && _hpStat->GetFirstHearer().Self == this) _hpStat->SetFirstHearer({});
    }
    _hpStat = nullptr;
}

float CreatureHpHandler::MaxHp() const { return _hpStat ? _hpStat->Value() : 0.0f; }

float CreatureHpHandler::HpPercent() const {
    const float maximum = MaxHp();
    return maximum > 0 ? _currentHp / maximum * 100.0f : 0.0f;
}

void CreatureHpHandler::SetInternal(float value) {
    if (Stat::Approximately(value, _currentHp)) return;
    const float previous = _currentHp;
    _currentHp = value;
    if (_relay) _relay->OnHandlerHpChanged(previous, value);
}

void CreatureHpHandler::ChangeHp(float delta) {
    if (_currentHp < 1.0f) return;
    if (Stat::Approximately(delta, 0.0f)) return;
    if (delta > 0 && _healReduction > 0) delta = delta * std::clamp(1.0f - _healReduction, 0.0f, 1.0f);
    const float next = std::clamp(_currentHp + delta, 0.0f, std::max(MaxHp(), 0.0f));
    const float change = next - _currentHp;
    if (Stat::Approximately(change, 0.0f)) return;
    SetInternal(next);
    if (change > 0 && _ownerCreature) {
        const int32_t healed = RoundHalfEven(change);
        IBattleContext* context = _ownerCreature->Context();
        if (context && context->Log()) context->Log()->RecordHeal(*_ownerCreature, healed);
        ShowHeal(healed);
    }
}

void CreatureHpHandler::ShowHeal(int32_t healed) {
    IBattleContext* context = _ownerCreature ? _ownerCreature->Context() : nullptr;
    if (!context) return;
    if (healed >= context->HealFloatingMinDisplay()) CreatureFloatingSpawner::SpawnHeal(_ownerCreature, healed);
}

void CreatureHpHandler::OnMaxHpStatChanged(float current, float previous) {
    const float rise = current - previous;
    if (rise > 0 && !_isDead) {
        SetInternal(std::min(_currentHp + rise, current));
    } else if (rise <= 0 && current < _currentHp) {
        SetInternal(current);
    }
    if (_relay) _relay->OnMaxHpChanged.Raise(current, _currentHp);
}

void CreatureHpHandler::SetHp(float value) {
    const float next = std::clamp(value, 0.0f, std::max(MaxHp(), 0.0f));
    if (next >= 1.0f) _isDead = false;
    SetInternal(next);
}

void CreatureHpHandler::SetDead() {
    _isDead = true;
    SetInternal(0.0f);
}

void CreatureHpHandler::TakeHpDamage(float amount) {
    if (amount > 0) SetInternal(std::max(_currentHp - amount, 0.0f));
}

const CreatureHpHandler::Mark* CreatureHpHandler::FindMark(std::string_view key) const {
    const size_t inPlace = std::min(_markCount, kInlineMarks);
    for (size_t i = 0; i < inPlace; ++i)
        if (_firstMarks[i].Key.View() == key) return &_firstMarks[i];
    for (size_t i = inPlace; i < _markCount; ++i)
        if (_moreMarks[i - kInlineMarks].Key.View() == key) return &_moreMarks[i - kInlineMarks];
    return nullptr;
}

CreatureHpHandler::Mark* CreatureHpHandler::FindMark(std::string_view key) {
    return const_cast<Mark*>(std::as_const(*this).FindMark(key));
}

namespace {

// The id a key's ending "_" + id names: only an ending written exactly as an id is written (no
// sign but a minus, no leading zero) counts, so that comparing ids matches comparing the key's
// ending with "_" + the id's text. Read from the end, as every new mark asks it: the digits, a
// minus at most, then the "_".
bool ReadSourceId(std::string_view key, int64_t& id) {
    const char* const begin = key.data();
    const char* const end = begin + key.size();
    const char* first = end;
    while (first != begin && static_cast<unsigned char>(first[-1] - '0') < 10) --first;
    const auto digits = static_cast<size_t>(end - first);
    // More digits than the largest id has (with no leading zero) cannot be one.
    constexpr size_t kMostDigits = 19;
    if (digits == 0 || digits > kMostDigits) return false;
    const char* sign = first;
    const bool negative = sign != begin && sign[-1] == '-';
    if (negative) --sign;
    if (sign == begin || sign[-1] != '_') return false;
    // Written back the same only without a leading zero: a lone "0" is ("-0" is written "0").
    if (*first == '0' && (negative || digits > 1)) return false;
    uint64_t magnitude = 0;
    for (const char* at = first; at != end; ++at) magnitude = magnitude * 10 + static_cast<uint64_t>(*at - '0');
    constexpr uint64_t kMostPositive = static_cast<uint64_t>(INT64_MAX);
    if (magnitude > (negative ? kMostPositive + 1 : kMostPositive)) return false;
    id = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

}  // namespace

template <class F>
void CreatureHpHandler::ForEachMark(F&& visit) const {
    const size_t inPlace = std::min(_markCount, kInlineMarks);
    for (size_t i = 0; i < inPlace; ++i) visit(_firstMarks[i]);
    for (size_t i = inPlace; i < _markCount; ++i) visit(_moreMarks[i - kInlineMarks]);
}

void CreatureHpHandler::MarkKey::Assign(std::string_view key) {
    static_assert(kInline < kSpilledSize);
    if (key.size() <= kInline) {
        if (!key.empty()) std::memcpy(_text, key.data(), key.size());
        _size = static_cast<unsigned char>(key.size());
    } else {
        _spilled.assign(key);
        _size = kSpilledSize;
    }
}

CreatureHpHandler::Mark& CreatureHpHandler::FindOrAddMark(std::string_view key, const int64_t* sourceId) {
    if (Mark* found = FindMark(key)) return *found;
    if (_markCount >= kInlineMarks && _markCount - kInlineMarks == _moreMarks.size()) {
        // Past the marks held in place the list grows in steps, not one mark at a time.
        if (_moreMarks.capacity() == 0) _moreMarks.reserve(kInlineMarks);
        _moreMarks.emplace_back();
    }
    Mark& mark = MarkAt(_markCount++);
    mark.Key.Assign(key);
    mark.Damage = 0;
    mark.SliderOnly = false;
    if (sourceId) {
        mark.HasSourceId = true;
        mark.SourceId = *sourceId;
    } else {
        mark.HasSourceId = ReadSourceId(key, mark.SourceId);
    }
    return mark;
}

void CreatureHpHandler::RemoveMark(Mark& mark) {
    Mark& last = MarkAt(_markCount - 1);
    if (&mark != &last) {
        // The last mark moves into the freed place by its values (a whole-mark swap moves each key
        // three times over); the last place keeps its own key storage for the next mark.
        mark.Key.Assign(last.Key.View());
        mark.Damage = last.Damage;
        mark.SliderOnly = last.SliderOnly;
        mark.HasSourceId = last.HasSourceId;
        mark.SourceId = last.SourceId;
    }
    --_markCount;
}

bool CreatureHpHandler::IsSliderOnly(std::string_view key) const {
    const Mark* mark = FindMark(key);
    return mark != nullptr && mark->SliderOnly;
}

void CreatureHpHandler::SetMarkDamage(std::string_view key, int32_t damage, bool sliderOnly) {
    if (damage < 1) {
        if (Mark* mark = FindMark(key)) RemoveMark(*mark);
    } else {
        Mark& mark = FindOrAddMark(key);
        mark.Damage = damage;
        mark.SliderOnly = sliderOnly;
    }
    RefreshMarkDamage();
}

void CreatureHpHandler::AddMarkDamage(std::string_view key, int32_t damage, bool sliderOnly) {
    if (damage < 1) return;
    Mark& mark = FindOrAddMark(key);
    mark.Damage += damage;
    mark.SliderOnly = sliderOnly;
    RefreshMarkDamage();
}

void CreatureHpHandler::AddSourcedMarkDamage(std::string_view key, int64_t sourceId, int32_t damage, bool sliderOnly) {
    if (damage < 1) return;
    Mark& mark = FindOrAddMark(key, &sourceId);
    mark.Damage += damage;
    mark.SliderOnly = sliderOnly;
    RefreshMarkDamage();
}

void CreatureHpHandler::ClearMarkDamage(std::string_view key) {
    Mark* mark = FindMark(key);
    if (mark == nullptr) return;
    RemoveMark(*mark);
    RefreshMarkDamage();
}

void CreatureHpHandler::ClearAllMarkDamage() {
    _markCount = 0;
    RefreshMarkDamage();
}

void CreatureHpHandler::RefreshMarkDamageIfAny() {
    if (_markCount > 0) RefreshMarkDamage();
}

void CreatureHpHandler::RefreshMarkDamage() {
    int32_t sliderTotal = 0;
    int32_t textTotal = 0;
    ForEachMark([&](const Mark& mark) {
        sliderTotal += mark.Damage;
        if (!mark.SliderOnly) textTotal += mark.Damage;
    });
    if (_relay) _relay->OnMarkDamageChanged.Raise(sliderTotal, textTotal);
}

int32_t CreatureHpHandler::GetMarkDamageFrom(int64_t sourceInstanceId) const {
    int32_t sum = 0;
    // Asked for every mark per enemy on every decision: the two loops stay plain.
    const size_t inPlace = std::min(_markCount, kInlineMarks);
    for (size_t i = 0; i < inPlace; ++i)
        if (_firstMarks[i].HasSourceId && _firstMarks[i].SourceId == sourceInstanceId) sum += _firstMarks[i].Damage;
    for (size_t i = inPlace; i < _markCount; ++i) {
        const Mark& mark = _moreMarks[i - kInlineMarks];
        if (mark.HasSourceId && mark.SourceId == sourceInstanceId) sum += mark.Damage;
    }
    return sum;
}

int32_t CreatureHpHandler::TotalMarkDamage() const {
    int32_t sum = 0;
    const size_t inPlace = std::min(_markCount, kInlineMarks);
    for (size_t i = 0; i < inPlace; ++i) sum += _firstMarks[i].Damage;
    for (size_t i = inPlace; i < _markCount; ++i) sum += _moreMarks[i - kInlineMarks].Damage;
    return sum;
}

int32_t CreatureHpHandler::AddMarkDamageFrom(std::span<const int64_t> sourceIds, std::span<int64_t> sums) const {
    int32_t total = 0;
    // Each source's sum and the total grow mark by mark in list order, as the walks of the two
    // questions add them.
    ForEachMark([&](const Mark& mark) {
        total += mark.Damage;
        if (!mark.HasSourceId) return;
        for (size_t i = 0; i < sourceIds.size(); ++i)
            if (sourceIds[i] == mark.SourceId) sums[i] += mark.Damage;
    });
    return total;
}

int32_t CreatureHpHandler::MarkDamage(std::string_view key) const {
    const Mark* mark = FindMark(key);
    return mark == nullptr ? 0 : mark->Damage;
}

}  // namespace cb::domain
