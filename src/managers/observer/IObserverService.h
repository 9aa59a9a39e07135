#pragma once
// The application's observer hub: the battle side the domain sees (battle triggers, dynamic
// card counts) plus meta triggers with their one-shot buffer, currency changes, relic changes
// and the game-table reload signal. Streams are hot: a subscriber hears only what is emitted
// after it subscribed, synchronously on the emitting call.

#include <cstdint>
#include <functional>
#include <string_view>

#include "catalog/lookup/ISpecReloadObserver.h"
#include "domain/context/IObserverService.h"
#include "managers/observer/MetaTrigger.h"
#include "platform/base/Subscription.h"

namespace cb::domain {
class Relics;
}

namespace cb::managers {

class IObserverService : public domain::IObserverService, public catalog::ISpecReloadObserver {
public:
    using MetaHandler = std::function<void(const MetaTriggerEvent&)>;
    using CurrencyHandler = std::function<void(std::string_view code, int32_t amount)>;
    using RelicsHandler = std::function<void(const domain::Relics* relic)>;

    [[nodiscard]] virtual Subscription OnMetaTriggerObs(MetaHandler handler) = 0;
    virtual void EmitMetaTrigger(MetaTrigger type, MetaPayload payload = {}) = 0;
    // Emits like EmitMetaTrigger, then buffers it for a late listener.
    virtual void EmitOneShotMetaTrigger(MetaTrigger type, MetaPayload payload = {}) = 0;
    virtual void DrainOneShotMetaTriggers(const MetaTriggerBus::Handler& handler) = 0;
    virtual void ClearOneShotMetaTriggers() = 0;

    [[nodiscard]] virtual Subscription OnChangeCurrencyObs(CurrencyHandler handler) = 0;
    virtual void EmitChangeCurrency(std::string_view code, int32_t amount) = 0;
    // The relic that was added or removed.
    [[nodiscard]] virtual Subscription OnRelicsChangedObs(RelicsHandler handler) = 0;
    virtual void EmitRelicsChanged(const domain::Relics* relic) = 0;
    [[nodiscard]] virtual Subscription OnSpecDataReloadedObs(std::function<void()> handler) = 0;
    // Ends every dynamic-count subscription; later subscribers hear later emits.
    virtual void ResetDynamicCount() = 0;
};

}  // namespace cb::managers
