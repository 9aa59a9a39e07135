#pragma once
// A row of small cells that show how much the player holds of each currency of a list (growth
// screens put one under a cost). Cells are made from a template through the asset service and
// reused between fills; a newer fill supersedes a running one, which destroys the cell it was
// waiting for and stops.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "text/tokens/CurrencyValue.h"

namespace cb::managers {
class IAddressableService;
}
namespace cb::platform::engine {
class GameObject;
}
namespace cb::platform::ui {
class Label;
}
namespace cb::player {
class IReadOnlyUserCurrencyData;
}

namespace cb::lobby {

// One cell: the currency's inline sprite followed by the amount the player holds of it (the
// value's own amount is not shown). Finds its "Value" child label when none is set.
class CurrencyCell : public platform::engine::Component {
public:
    void SetValueText(platform::ui::Label* label) { valueText_ = label; }
    // The record the held amounts come from (none: 0).
    void SetCurrencyData(player::IReadOnlyUserCurrencyData* data) { data_ = data; }
    void Set(const text::CurrencyValue& value);
    platform::ui::Label* ValueText() const { return valueText_; }

protected:
    void Awake() override;

private:
    platform::ui::Label* valueText_ = nullptr;
    player::IReadOnlyUserCurrencyData* data_ = nullptr;
};

class CurrencyBox : public platform::engine::Component {
public:
    // The cells' parent (the box's own object when unset) and the cell template's address.
    void SetParent(platform::engine::GameObject* parent) { parent_ = parent; }
    void SetCellAddress(std::string address) { cellAddress_ = std::move(address); }
    void Construct(managers::IAddressableService* addressable, player::IReadOnlyUserCurrencyData* data) {
        addressable_ = addressable;
        data_ = data;
    }

    // Starts the fill without waiting; a failure is logged.
    void Set(std::vector<text::CurrencyValue> values);
    const std::vector<CurrencyCell*>& Cells() const { return cells_; }

protected:
    void OnDestroy() override { destroyed_.Cancel(); }

private:
    platform::async::Task<void> FillAsync(std::vector<text::CurrencyValue> values, int32_t version, platform::async::CancellationToken token);
    platform::engine::GameObject& Parent();

    platform::engine::GameObject* parent_ = nullptr;
    std::string cellAddress_;
    managers::IAddressableService* addressable_ = nullptr;
    player::IReadOnlyUserCurrencyData* data_ = nullptr;
    std::vector<CurrencyCell*> cells_;
    int32_t spawnVersion_ = 0;
    platform::async::CancellationTokenSource destroyed_;
};

}  // namespace cb::lobby
