#pragma once
// The named stats of one creature (or of the player's lobby view): one Stat per definition of
// the game tables, found by code, with direct references to the stats combat code reads most,
// one relay of every stat's change, and the effective-HP bonus.
//
// Owned by its creature; Dispose drops every stat (the creature's Destroy does it), after which
// every lookup gives null and every value read 0.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/stat/Stat.h"
#include "domain/creature/StatDef.h"
#include "platform/async/KeptBlocks.h"
#include "platform/base/Event.h"

namespace cb::domain {

// Every creature a battle makes has its own: their storage is kept per thread.
class Stats : public platform::async::KeptStorage<Stats, 16> {
public:
    using Stat = ::cb::core::Stat;
    using StatKey = ::cb::core::StatKey;
    using DefinitionList = std::vector<std::shared_ptr<const StatDef>>;

    static constexpr const char* PERCENT_BONUS_KEY = "PercentBonus";
    static constexpr const char* EFFECTIVE_SUB_KEY = "Effective";

    Stats() = default;
    Stats(const Stats&) = delete;
    Stats& operator=(const Stats&) = delete;
    ~Stats() { Dispose(); }

    // Rebuilds the stats from the definitions, in their order. Two definitions with one code:
    // both stats are listed, the lookup by code finds the first.
    void Initialize(const DefinitionList& definitions);
    // The same from a shared list (none: no stats). A list the stats of this thread were last laid
    // out from is known by its address, without its definitions being compared one by one.
    void Initialize(const std::shared_ptr<const DefinitionList>& definitions);
    // Empties the stat list and forgets the HP stat.
    void Clear();
    // Drops every stat; the lookups then find nothing.
    void Dispose();
    bool IsDisposed() const { return disposed_; }

    // The stats in definition order; they stay where they are until the next Initialize or Clear.
    std::span<Stat> Gets() const { return {stats_, count_}; }

    Stat* GetStat(std::string_view code) const;
    // The first stat in the list with the same code as the given one.
    Stat* GetStat(const Stat& stat) const;
    bool TryGetStat(std::string_view code, Stat*& stat) const;
    bool HasStat(std::string_view code) const { return GetStat(code) != nullptr; }
    // The value of the stat, 0 when there is none.
    float GetValue(std::string_view code) const;

    // These act on the stat of the code and do nothing (0) when there is none.
    void SetDefaultValue(std::string_view code, float value);
    float GetDefaultValue(std::string_view code) const;
    void IncreaseDefaultValue(std::string_view code, float delta);
    void SetBonusValue(std::string_view code, const StatKey& key, float value);
    void SetBonusValue(std::string_view code, const StatKey& key, const StatKey& subKey, float value);
    void SetPermanentBonus(std::string_view code, const StatKey& key, float value);
    void SetPermanentBonus(std::string_view code, const StatKey& key, const StatKey& subKey, float value);
    float GetBonusValue(std::string_view code) const;
    float GetBonusValue(std::string_view code, const StatKey& key) const;
    float GetBonusValue(std::string_view code, const StatKey& key, const StatKey& subKey) const;
    bool RemoveBonusValue(std::string_view code, const StatKey& key);
    bool RemoveBonusValue(std::string_view code, const StatKey& key, const StatKey& subKey);
    bool ContainsBonusValue(std::string_view code, const StatKey& key) const;
    bool ContainsBonusValue(std::string_view code, const StatKey& key, const StatKey& subKey) const;

    void ApplyPercentBonuses() { ApplyEffectiveHpBonus(); }
    // Hp gets the permanent bonus ("PercentBonus", "Effective") = its value without that bonus
    // x (m - 1), m = (HpPercent x 0.01 + 1) x (Final_Hp x 0.01 + 1) over the positive ones,
    // rounded half to even; recomputed from scratch, so applying it twice changes nothing.
    void ApplyEffectiveHpBonus();
    // The Hp value without the effective-HP bonus (0 without an Hp stat).
    float GetCombatBaseHp() const;

    // (stat, current value, previous value) of any contained stat.
    Event<Stat&, float, float>& onValueChanged() { return onValueChanged_; }

    // The primary stats (null when the definitions lack the code).
    Stat* hpStat = nullptr;
    Stat* atkStat = nullptr;
    Stat* criPerStat = nullptr;
    Stat* criDmgStat = nullptr;
    Stat* shieldStat = nullptr;
    Stat* powerStat = nullptr;
    Stat* manaStat = nullptr;
    Stat* handsStat = nullptr;
    Stat* shopDiscountStat = nullptr;
    Stat* evasStat = nullptr;
    Stat* hitRatioStat = nullptr;
    Stat* reducedDamageStat = nullptr;
    Stat* increasedDamageStat = nullptr;
    Stat* reducedShieldStat = nullptr;

    // Other stats that every hit reads, resolved once with the primaries instead of by a text
    // lookup per hit.
    Stat* atkPercentStat = nullptr;
    Stat* finalAtkStat = nullptr;
    Stat* dealtDamageStat = nullptr;
    Stat* hpPercentStat = nullptr;
    Stat* finalHpStat = nullptr;

private:
    // The order by code of one definition list, shared read-only by every Stats made from an
    // equal list (the same definitions in the same order) on this thread.
    struct Layout;

    // Initialize's work; `shared` is the shared list `definitions` is, when it is one.
    void Build(const DefinitionList& definitions, const std::shared_ptr<const DefinitionList>* shared);
    void ResolvePrimaries();

    // One block for every stat (a creature has about twenty): stable addresses, one allocation.
    Stat* stats_ = nullptr;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
    // Where each code's first stat lies, and the primaries'; null before Initialize and after
    // Clear (every lookup then finds nothing).
    std::shared_ptr<const Layout> layout_;
    // Every stat relays its changes here (Stat::SetValueChangedRelay).
    Event<Stat&, float, float> onValueChanged_;
    bool disposed_ = false;
};

}  // namespace cb::domain
