#pragma once
// The battle's balance defaults (configuration asset "GameBalanceSO"). Each accessor but
// HealFloatingMinDisplay answers the loaded tables' GameBalance row when there is one, whatever
// its value (0 included; the curve only when not empty), else the asset's field. The row comes
// from the row source at every call (the configuration service points it at the current
// tables), so a reload takes effect at once; without a source the asset's fields answer.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace cb::tables {
struct GameBalanceRow;
}  // namespace cb::tables

namespace cb::domain {

class GameBalanceSO {
public:
    static constexpr std::string_view KEY = "GameBalanceSO";

    // The loaded tables' GameBalance row, or none.
    using RowSource = std::function<const tables::GameBalanceRow*()>;

    float HpWeight() const;
    int32_t EquipLevelUpCoinFlat() const;
    std::string EquipLevelUpCurve() const;
    int32_t InitMana() const;
    int32_t InitHandCount() const;
    float RestHpRecoveryPercent() const;
    int32_t HealFloatingMinDisplay() const { return _healFloatingMinDisplay; }
    // The loaded GameBalance row, or none.
    const tables::GameBalanceRow* GetSpec() const;

    void SetRowSource(RowSource source) { rows_ = std::move(source); }
    static Result<GameBalanceSO> FromJson(std::string_view text);

    float _hpWeight = 1.0f;
    int32_t _equipLevelUpCoinPerLevel = 100;
    std::string _equipLevelUpCurve = "0:5/5:12/10:25/20:40";
    int32_t _initMana = 3;
    int32_t _initHandCount = 4;
    float _restHpRecoveryPercent = 30.0f;
    int32_t _healFloatingMinDisplay = 1;

private:
    RowSource rows_;
};

}  // namespace cb::domain
