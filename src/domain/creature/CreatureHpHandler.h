#pragma once
// A creature's current HP (a float within 0 and the Hp stat's value), its dead flag, heal
// reduction and the damage-preview marks that the HP bar shows.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/Subscription.h"

namespace cb::core {
class Stat;
}

namespace cb::domain {

class Creature;
class ICombatant;

class CreatureHpHandler {
public:
    CreatureHpHandler() = default;
    CreatureHpHandler(const CreatureHpHandler&) = delete;
    CreatureHpHandler& operator=(const CreatureHpHandler&) = delete;

    // Points at the owner, drops the previous Hp stat, takes the owner's Hp stat (none without
    // stats), listens to its changes, clears the dead flag and sets HP to the stat's value.
    void Initialize(ICombatant& owner);
    void Initialize(Creature& owner);
    // Drops the Hp stat subscription and forgets the stat.
    void Unsubscribe();

    float CurrentHp() const { return _currentHp; }
    // The Hp stat's value, 0 without the stat.
    float MaxHp() const;
    bool IsAlive() const { return _currentHp >= 1.0f; }
    bool IsDead() const { return _isDead; }
    // Current over maximum x 100 when the maximum is above 0, else 0.
    float HpPercent() const;
    float HealReduction() const { return _healReduction; }
    void SetHealReduction(float value) { _healReduction = value; }

    // Heal or hurt; see the creature's ChangeHp.
    void ChangeHp(float delta);
    // Clamped to 0..maximum; 1 or more clears the dead flag.
    void SetHp(float value);
    void SetDead();
    // HP minus the amount, not below 0, for amounts above 0.
    void TakeHpDamage(float amount);

    // Damage-preview marks by key; slider-only marks count in the bar but not in the number.
    void SetMarkDamage(std::string_view key, int32_t damage, bool sliderOnly);
    void AddMarkDamage(std::string_view key, int32_t damage, bool sliderOnly);
    // As AddMarkDamage, for a key that ends with "_" + sourceId written as an id is written (as
    // the enemies' intent marks are): the id is taken as given instead of read back off the key.
    void AddSourcedMarkDamage(std::string_view key, int64_t sourceId, int32_t damage, bool sliderOnly);
    void ClearMarkDamage(std::string_view key);
    void ClearAllMarkDamage();
    void RefreshMarkDamageIfAny();
    bool HasMarkDamage() const { return _markCount > 0; }
    // The marks whose key ends with "_" + the instance id (ordinal comparison).
    int32_t GetMarkDamageFrom(int64_t sourceInstanceId) const;
    int32_t TotalMarkDamage() const;
    // Both of the above in one walk over the marks: adds GetMarkDamageFrom(sourceIds[i]) to
    // sums[i] for every i (sums at least as long as sourceIds) and returns TotalMarkDamage.
    int32_t AddMarkDamageFrom(std::span<const int64_t> sourceIds, std::span<int64_t> sums) const;
    int32_t MarkDamage(std::string_view key) const;
    bool IsSliderOnly(std::string_view key) const;

    // From now on every change of HP, of the maximum and of the marks is told to the creature
    // directly (its rule on an HP change, its OnMaxHpChanged and OnMarkDamageChanged); null stops
    // it. The handler is a member of that creature, so a call needs no subscription of its own.
    void RelayTo(Creature* creature) { _relay = creature; }

private:
    void SetInternal(float value);
    void OnMaxHpStatChanged(float current, float previous);
    void RefreshMarkDamage();
    void ShowHeal(int32_t healed);

    ICombatant* _owner = nullptr;
    Creature* _ownerCreature = nullptr;
    Creature* _relay = nullptr;
    core::Stat* _hpStat = nullptr;
    Subscription _hpSubscription;
    float _currentHp = 0;
    bool _isDead = false;
    float _healReduction = 0;
    // A mark's key, held in place when it fits (every intent key does: its prefix and two ids):
    // creatures are made anew for each battle, and a key string would take storage from the heap
    // for each of their marks. A longer key is kept in a string.
    class MarkKey {
    public:
        std::string_view View() const { return _size == kSpilledSize ? std::string_view(_spilled) : std::string_view(_text, _size); }
        void Assign(std::string_view key);

    private:
        static constexpr size_t kInline = 47;
        static constexpr unsigned char kSpilledSize = 0xFF;
        char _text[kInline];
        unsigned char _size = 0;
        std::string _spilled;
    };
    struct Mark {
        MarkKey Key;
        int32_t Damage = 0;
        bool SliderOnly = false;
        // The instance id after the key's last "_", when the key ends so (read once as the key is
        // set: the look-up by source asks every mark per enemy on every decision).
        bool HasSourceId = false;
        int64_t SourceId = 0;
    };
    Mark* FindMark(std::string_view key);
    const Mark* FindMark(std::string_view key) const;
    // A new mark's source id is read off its key unless given.
    Mark& FindOrAddMark(std::string_view key, const int64_t* sourceId = nullptr);
    void RemoveMark(Mark& mark);
    Mark& MarkAt(size_t index) { return index < kInlineMarks ? _firstMarks[index] : _moreMarks[index - kInlineMarks]; }
    // The live marks in list order (defined where it is used).
    template <class F>
    void ForEachMark(F&& visit) const;
    // A mark per key. A creature holds a few at a time, set and cleared on every intent shown,
    // so they live in one list in no particular order (only sums and look-ups by key read it):
    // the first _markCount entries are live, and a cleared entry stays behind them so that the
    // next mark reuses its key storage. Creatures are made for each battle and are marked by a
    // few sources at once (each enemy's intent, a card's preview): the first marks are held in
    // place, any more in _moreMarks.
    static constexpr size_t kInlineMarks = 4;
    Mark _firstMarks[kInlineMarks];
    std::vector<Mark> _moreMarks;
    size_t _markCount = 0;
};

}  // namespace cb::domain
