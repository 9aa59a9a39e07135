/*
 * Resolves each balance value in two steps: GetSpec fetches the row pointer, then the accessor
 * picks the row's column or the asset's own field. FromJson fills only the fields and sets no row
 * source, so a freshly read asset answers from them until SetRowSource is called.
 */
#include "domain/config/GameBalanceSO.h"

#include "tables/schema/SheetRecords.h"
#include "domain/config/ConfigFields.h"

namespace cb::domain {

// The source is tested first because calling an empty std::function throws.
const tables::GameBalanceRow* GameBalanceSO::GetSpec() const {
    return rows_ ? rows_() : nullptr;
}

float GameBalanceSO::HpWeight() const {
    const auto* row = GetSpec();
    return row ? row->HpWeight : _hpWeight;
}

int32_t GameBalanceSO::EquipLevelUpCoinFlat() const {
    const auto* row = GetSpec();
    return row ? row->EquipLevelUpCoinFlat : _equipLevelUpCoinPerLevel;
}

// Returned by value, so the text does not depend on the row staying loaded. A row with HpWeight 0
// and an empty curve gives 0 for the weight but the asset's curve here.
std::string GameBalanceSO::EquipLevelUpCurve() const {
    const auto* row = GetSpec();
    return row && !row->EquipLevelUpCurve.empty() ? row->EquipLevelUpCurve.str() : _equipLevelUpCurve;
}

int32_t GameBalanceSO::InitMana() const {
    const auto* row = GetSpec();
    return row ? row->InitMana : _initMana;
}

int32_t GameBalanceSO::InitHandCount() const {
    const auto* row = GetSpec();
    return row ? row->InitHandCount : _initHandCount;
}

float GameBalanceSO::RestHpRecoveryPercent() const {
    const auto* row = GetSpec();
    return row ? row->RestHpRecoveryPercent : _restHpRecoveryPercent;
}

Result<GameBalanceSO> GameBalanceSO::FromJson(std::string_view text) {
    GameBalanceSO asset;
    // Each reader writes through a reference into asset, so asset must stay in place until the
    // read is done.
    const std::vector<ConfigField> fields = {
        {"_hpWeight", [&](const ConfigValue& v) { return v.Float(asset._hpWeight); }},
        {"_equipLevelUpCoinPerLevel", [&](const ConfigValue& v) { return v.Int(asset._equipLevelUpCoinPerLevel); }},
        {"_equipLevelUpCurve", [&](const ConfigValue& v) { return v.Text(asset._equipLevelUpCurve); }},
        {"_initMana", [&](const ConfigValue& v) { return v.Int(asset._initMana); }},
        {"_initHandCount", [&](const ConfigValue& v) { return v.Int(asset._initHandCount); }},
        {"_restHpRecoveryPercent", [&](const ConfigValue& v) { return v.Float(asset._restHpRecoveryPercent); }},
        {"_healFloatingMinDisplay", [&](const ConfigValue& v) { return v.Int(asset._healFloatingMinDisplay); }},
    };
    auto read = ReadConfigFields(KEY, text, fields);
    if (!read.Ok()) return Result<GameBalanceSO>::Failure(std::move(read.Error));
    return Result<GameBalanceSO>::Success(std::move(asset));
}

}  // namespace cb::domain
