#include "domain/creature/Stats.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "domain/creature/CombatRounding.h"
#include "platform/async/SpareArrays.h"
#include "platform/base/PerThread.h"

namespace cb::domain {

namespace {

// The stats that Stats points at directly, resolved with the layout.
constexpr std::pair<std::string_view, Stats::Stat* Stats::*> kPrimaries[] = {
    {"Hp", &Stats::hpStat},
    {"Atk", &Stats::atkStat},
    {"CriPercent", &Stats::criPerStat},
    {"CriDamage", &Stats::criDmgStat},
    {"Shield", &Stats::shieldStat},
    {"Power", &Stats::powerStat},
    {"Mana", &Stats::manaStat},
    {"Hands", &Stats::handsStat},
    {"ShopDiscount", &Stats::shopDiscountStat},
    {"Evas", &Stats::evasStat},
    {"HitRatio", &Stats::hitRatioStat},
    {"ReducedDamage", &Stats::reducedDamageStat},
    {"IncreasedDamage", &Stats::increasedDamageStat},
    {"ReducedShield", &Stats::reducedShieldStat},
    {"AtkPercent", &Stats::atkPercentStat},
    {"Final_Atk", &Stats::finalAtkStat},
    {"DealtDamage", &Stats::dealtDamageStat},
    {"HpPercent", &Stats::hpPercentStat},
    {"Final_Hp", &Stats::finalHpStat},
};
constexpr std::size_t kPrimaryCount = std::size(kPrimaries);
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Stat blocks freed on this thread, kept for the next stats of the same length: every battle
// spawns its creatures anew from the one catalogue list, and a block this large (about twenty
// stats, some ten kilobytes) takes the heap's slow path, often sweeping its free lists, each
// time it is asked for. Only the storage is kept; each stat is built and destroyed as usual.
// A few creatures' worth: the hero, a room's enemies and summons.
using SpareStatBlocks = platform::async::detail::SpareArrays<Stats::Stat, 8>;

// The order of the layout's codes: shorter codes first, codes of one length byte by byte. Most
// codes differ in length, so a lookup mostly compares lengths instead of reading the texts.
bool CodeBefore(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace

struct Stats::Layout {
    // The list it was made from. Holding the definitions keeps them alive, so a list of the same
    // pointers is a list of the same definitions (they never change once made).
    DefinitionList Source;
    // A shared list found equal to Source, held: an unchanging list that no other list can take
    // the address of while it is held here.
    mutable std::shared_ptr<const DefinitionList> Shared;
    // (code, place of that code's first stat among the built ones), in CodeBefore's order.
    std::vector<std::pair<std::string, std::size_t>> ByCode;
    std::array<std::size_t, kPrimaryCount> Primaries{};
    // Each definition's limits as its stat starts from them, in the list's order (unused for a
    // null definition): read and worked out once instead of for every creature made. Read
    // straight off the final definition type, not through a virtual call per value.
    std::vector<Stat::PreparedLimits> Limits;

    explicit Layout(const DefinitionList& definitions) : Source(definitions) {
        Limits.reserve(definitions.size());
        for (const auto& definition : definitions)
            Limits.push_back(definition ? Stat::Prepare({definition->DefaultValue(), definition->MinValue(), definition->MaxValue()})
                                        : Stat::PreparedLimits{});
        ByCode.reserve(definitions.size());
        for (const auto& definition : definitions)
            if (definition) ByCode.emplace_back(definition->CodeName(), ByCode.size());
        // Stable, so that among stats of one code the first listed comes first and stays. An
        // insertion sort: the list is short and usually already in order, and it needs no buffer.
        for (size_t i = 1; i < ByCode.size(); ++i) {
            if (!CodeBefore(ByCode[i].first, ByCode[i - 1].first)) continue;
            auto moving = std::move(ByCode[i]);
            size_t j = i;
            for (; j > 0 && CodeBefore(moving.first, ByCode[j - 1].first); --j) ByCode[j] = std::move(ByCode[j - 1]);
            ByCode[j] = std::move(moving);
        }
        ByCode.erase(std::unique(ByCode.begin(), ByCode.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                     ByCode.end());
        for (std::size_t i = 0; i < kPrimaryCount; ++i) Primaries[i] = Find(kPrimaries[i].first);
    }

    std::size_t Find(std::string_view code) const {
        const auto it = std::lower_bound(ByCode.begin(), ByCode.end(), code,
                                         [](const std::pair<std::string, std::size_t>& entry, std::string_view wanted) {
                                             return CodeBefore(entry.first, wanted);
                                         });
        return it != ByCode.end() && it->first == code ? it->second : kNone;
    }

    // The layout of an equal list made last on this thread, else a new one (kept for the next).
    // Creatures are made from the one catalogue list again and again, so this is nearly always
    // the one before.
    // A shared list (when given, the list of `definitions`) that was found equal once is known by
    // its address from then on.
    static std::shared_ptr<const Layout> For(const DefinitionList& definitions, const std::shared_ptr<const DefinitionList>* shared) {
        std::shared_ptr<const Layout>* last = detail::PerThread<std::shared_ptr<const Layout>>::Get();
        if (last && *last) {
            const Layout& known = **last;
            if (shared && known.Shared == *shared) return *last;
            if (known.Source == definitions) {
                if (shared) known.Shared = *shared;
                return *last;
            }
        }
        auto made = std::make_shared<const Layout>(definitions);
        if (shared) made->Shared = *shared;
        if (last) *last = made;
        return made;
    }
};

void Stats::Initialize(const DefinitionList& definitions) { Build(definitions, nullptr); }

void Stats::Initialize(const std::shared_ptr<const DefinitionList>& definitions) {
    static const DefinitionList none;
    if (!definitions) {
        Build(none, nullptr);
        return;
    }
    Build(*definitions, &definitions);
}

void Stats::Build(const DefinitionList& definitions, const std::shared_ptr<const DefinitionList>* shared) {
    Clear();
    disposed_ = false;
    std::shared_ptr<const Layout> layout = Layout::For(definitions, shared);
    if (!definitions.empty()) stats_ = SpareStatBlocks::Take(definitions.size());
    capacity_ = definitions.size();
    const Stat::PreparedLimits* limits = layout->Limits.data();
    for (const auto& definition : definitions) {
        const Stat::PreparedLimits& prepared = *limits++;
        if (!definition) continue;
        // The layout holds every definition until after the stats are gone (Clear drops the stats
        // first), so each stat borrows its definition: no count to raise here and drop again in
        // Clear, about forty times per battle.
        std::shared_ptr<const core::IStatDef> borrowed(std::shared_ptr<const StatDef>(), definition.get());
        // Counted once built, so that Clear undoes exactly what a throwing definition left.
        Stat* stat = std::construct_at(stats_ + count_, std::move(borrowed), prepared);
        ++count_;
        stat->SetValueChangedRelay(&onValueChanged_);
    }
    layout_ = std::move(layout);
    ResolvePrimaries();
}

void Stats::ResolvePrimaries() {
    // Every creature resolves them as it spawns and forgets them as it goes: the table's members
    // are known here, so each is one store, with no walk over the table's member pointers.
    [this]<std::size_t... I>(std::index_sequence<I...>) {
        if (!layout_) {
            ((this->*kPrimaries[I].second = nullptr), ...);
            return;
        }
        const auto& places = layout_->Primaries;
        ((this->*kPrimaries[I].second = places[I] == kNone ? nullptr : stats_ + places[I]), ...);
    }(std::make_index_sequence<kPrimaryCount>());
}

void Stats::Clear() {
    // Nothing built (a new Stats, or one already cleared): the primaries are null already.
    if (!stats_ && !layout_) return;
    std::destroy_n(stats_, count_);
    count_ = 0;
    SpareStatBlocks::Keep(stats_, capacity_);
    stats_ = nullptr;
    capacity_ = 0;
    // The lookup and the other references would point at freed stats: forget them too.
    layout_.reset();
    ResolvePrimaries();
}

void Stats::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Clear();
}

Stats::Stat* Stats::GetStat(std::string_view code) const {
    if (!layout_) return nullptr;
    const std::size_t place = layout_->Find(code);
    return place == kNone ? nullptr : stats_ + place;
}

Stats::Stat* Stats::GetStat(const Stat& stat) const {
    const std::string_view code = stat.CodeNameView();
    for (Stat& own : Gets())
        if (own.CodeNameView() == code) return &own;
    return nullptr;
}

bool Stats::TryGetStat(std::string_view code, Stat*& stat) const {
    stat = GetStat(code);
    return stat != nullptr;
}

float Stats::GetValue(std::string_view code) const {
    const Stat* stat = GetStat(code);
    return stat ? stat->Value() : 0.0f;
}

void Stats::SetDefaultValue(std::string_view code, float value) {
    if (Stat* stat = GetStat(code)) stat->SetDefaultValue(value);
}
float Stats::GetDefaultValue(std::string_view code) const {
    const Stat* stat = GetStat(code);
    return stat ? stat->DefaultValue() : 0.0f;
}
void Stats::IncreaseDefaultValue(std::string_view code, float delta) {
    if (Stat* stat = GetStat(code)) stat->SetDefaultValue(stat->DefaultValue() + delta);
}
void Stats::SetBonusValue(std::string_view code, const StatKey& key, float value) {
    if (Stat* stat = GetStat(code)) stat->SetBonusValue(key, value);
}
void Stats::SetBonusValue(std::string_view code, const StatKey& key, const StatKey& subKey, float value) {
    if (Stat* stat = GetStat(code)) stat->SetBonusValue(key, subKey, value);
}
void Stats::SetPermanentBonus(std::string_view code, const StatKey& key, float value) {
    if (Stat* stat = GetStat(code)) stat->SetPermanentBonus(key, value);
}
void Stats::SetPermanentBonus(std::string_view code, const StatKey& key, const StatKey& subKey, float value) {
    if (Stat* stat = GetStat(code)) stat->SetPermanentBonus(key, subKey, value);
}
float Stats::GetBonusValue(std::string_view code) const {
    const Stat* stat = GetStat(code);
    return stat ? stat->BonusValue() : 0.0f;
}
float Stats::GetBonusValue(std::string_view code, const StatKey& key) const {
    const Stat* stat = GetStat(code);
    return stat ? stat->GetBonusValue(key) : 0.0f;
}
float Stats::GetBonusValue(std::string_view code, const StatKey& key, const StatKey& subKey) const {
    const Stat* stat = GetStat(code);
    return stat ? stat->GetBonusValue(key, subKey) : 0.0f;
}
bool Stats::RemoveBonusValue(std::string_view code, const StatKey& key) {
    Stat* stat = GetStat(code);
    return stat && stat->RemoveBonusValue(key);
}
bool Stats::RemoveBonusValue(std::string_view code, const StatKey& key, const StatKey& subKey) {
    Stat* stat = GetStat(code);
    return stat && stat->RemoveBonusValue(key, subKey);
}
bool Stats::ContainsBonusValue(std::string_view code, const StatKey& key) const {
    const Stat* stat = GetStat(code);
    return stat && stat->ContainsBonusValue(key);
}
bool Stats::ContainsBonusValue(std::string_view code, const StatKey& key, const StatKey& subKey) const {
    const Stat* stat = GetStat(code);
    return stat && stat->ContainsBonusValue(key, subKey);
}

void Stats::ApplyEffectiveHpBonus() {
    if (!hpStat) return;
    hpStat->RemoveBonusValue(PERCENT_BONUS_KEY);
    const float v = hpStat->Value();
    float m = 1.0f;
    if (hpPercentStat && hpPercentStat->Value() > 0) m = hpPercentStat->Value() * 0.01f + 1.0f;
    if (finalHpStat && finalHpStat->Value() > 0) m = m * (finalHpStat->Value() * 0.01f + 1.0f);
    if (m <= 1.0f) return;
    hpStat->SetPermanentBonus(PERCENT_BONUS_KEY, EFFECTIVE_SUB_KEY, static_cast<float>(RoundHalfEven(v * (m - 1.0f))));
}

float Stats::GetCombatBaseHp() const {
    if (!hpStat) return 0.0f;
    return hpStat->Value() - hpStat->GetBonusValue(PERCENT_BONUS_KEY);
}

}  // namespace cb::domain
