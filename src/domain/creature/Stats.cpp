#include "domain/creature/Stats.h"

#include "domain/creature/CombatRounding.h"

namespace cb::domain {

size_t Stats::TextHash::operator()(std::string_view text) const noexcept {
    // FNV-1a: the lookup never depends on the standard library's hash.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

void Stats::Initialize(const DefinitionList& definitions) {
    Clear();
    statsDics_.clear();
    disposed_ = false;
    stats_.reserve(definitions.size());
    relays_.reserve(definitions.size());
    for (const auto& definition : definitions) {
        if (!definition) continue;
        auto& stat = stats_.emplace_back(std::make_unique<Stat>(definition));
        statsDics_.try_emplace(definition->CodeName(), stat.get());
        relays_.push_back(stat->onValueChanged().Subscribe(
            [this](Stat& changed, float current, float previous) { onValueChanged_.Raise(changed, current, previous); }));
    }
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
    relays_.clear();
    stats_.clear();
    hpStat = nullptr;
    // The lookup and the other references would point at freed stats: forget them too.
    statsDics_.clear();
    ResolvePrimaries();
}

void Stats::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Clear();
}

Stats::Stat* Stats::GetStat(std::string_view code) const {
    auto it = statsDics_.find(code);
    return it == statsDics_.end() ? nullptr : it->second;
}

Stats::Stat* Stats::GetStat(const Stat& stat) const {
    const std::string code = stat.CodeName();
    for (const auto& own : stats_)
        if (own->CodeName() == code) return own.get();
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
