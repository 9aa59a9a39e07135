#include "domain/creature/Stats.h"

#include <algorithm>
#include <memory>

#include "domain/creature/CombatRounding.h"

namespace cb::domain {

void Stats::Initialize(const DefinitionList& definitions) {
    Clear();
    disposed_ = false;
    if (!definitions.empty()) stats_ = std::allocator<Stat>().allocate(definitions.size());
    capacity_ = definitions.size();
    byCode_.reserve(definitions.size());
    for (const auto& definition : definitions) {
        if (!definition) continue;
        // Counted once built, so that Clear undoes exactly what a throwing definition left.
        Stat* stat = std::construct_at(stats_ + count_, definition);
        ++count_;
        stat->SetValueChangedRelay(&onValueChanged_);
        byCode_.emplace_back(definition->CodeName(), stat);
    }
    // Stable, so that among stats of one code the first listed comes first and stays. An
    // insertion sort: the list is short and usually already in order, and it needs no buffer.
    for (size_t i = 1; i < byCode_.size(); ++i) {
        if (!(byCode_[i].first < byCode_[i - 1].first)) continue;
        auto moving = std::move(byCode_[i]);
        size_t j = i;
        for (; j > 0 && moving.first < byCode_[j - 1].first; --j) byCode_[j] = std::move(byCode_[j - 1]);
        byCode_[j] = std::move(moving);
    }
    byCode_.erase(std::unique(byCode_.begin(), byCode_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  byCode_.end());
    ResolvePrimaries();
}

void Stats::ResolvePrimaries() {
    hpStat = GetStat("Hp");
    atkStat = GetStat("Atk");
    criPerStat = GetStat("CriPercent");
    criDmgStat = GetStat("CriDamage");
    shieldStat = GetStat("Shield");
    powerStat = GetStat("Power");
    manaStat = GetStat("Mana");
    handsStat = GetStat("Hands");
    shopDiscountStat = GetStat("ShopDiscount");
    evasStat = GetStat("Evas");
    hitRatioStat = GetStat("HitRatio");
    reducedDamageStat = GetStat("ReducedDamage");
    increasedDamageStat = GetStat("IncreasedDamage");
    reducedShieldStat = GetStat("ReducedShield");
    atkPercentStat = GetStat("AtkPercent");
    finalAtkStat = GetStat("Final_Atk");
    dealtDamageStat = GetStat("DealtDamage");
    hpPercentStat = GetStat("HpPercent");
    finalHpStat = GetStat("Final_Hp");
}

void Stats::Clear() {
    std::destroy_n(stats_, count_);
    count_ = 0;
    if (stats_) std::allocator<Stat>().deallocate(stats_, capacity_);
    stats_ = nullptr;
    capacity_ = 0;
    hpStat = nullptr;
    // The lookup and the other references would point at freed stats: forget them too.
    byCode_.clear();
    ResolvePrimaries();
}

void Stats::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Clear();
}

Stats::Stat* Stats::GetStat(std::string_view code) const {
    const auto it = std::lower_bound(byCode_.begin(), byCode_.end(), code,
                                     [](const std::pair<std::string, Stat*>& entry, std::string_view wanted) { return entry.first < wanted; });
    return it != byCode_.end() && it->first == code ? it->second : nullptr;
}

Stats::Stat* Stats::GetStat(const Stat& stat) const {
    const std::string code = stat.CodeName();
    for (Stat& own : Gets())
        if (own.CodeName() == code) return &own;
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
