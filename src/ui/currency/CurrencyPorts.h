#pragma once
// The ports between the currency widgets and the screens that own balances and counters.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/async/Task.h"
#include "profile/currency/ICurrencyChangeSource.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/base/Subscription.h"

namespace cb::platform::engine {
class Transform;
class World;
}  // namespace cb::platform::engine

namespace cb::ui {

// Per-currency balances, provided by the lobby and by the run (the port sits with the currencies,
// below the screens, because the run's source implements it).
using ICurrencyChangeSource = profile::ICurrencyChangeSource;

// A place where the coins of a fly-in land (a lobby currency counter, a fallback anchor).
class ICurrencyDropTarget {
public:
    virtual ~ICurrencyDropTarget() = default;
    virtual platform::engine::Transform* DestPoint() = 0;
    virtual void OnFlyBegin(int32_t amount, int32_t coinCount) = 0;
    virtual void OnArrive() = 0;
};

// Plays the fly-in of a gain: coins from the source (the screen centre when none) to where the
// currency is shown. Completes at once when there is nowhere to fly to.
class ICurrencyEffectService {
public:
    virtual ~ICurrencyEffectService() = default;
    virtual platform::async::Task<void> CurrencySpawnEffect(std::string code, int32_t amount, platform::engine::Transform* source) = 0;
};

// The landing places a scene's counters register per currency.
class ICurrencyDropRegistry {
public:
    virtual ~ICurrencyDropRegistry() = default;
    virtual void Register(const std::string& code, ICurrencyDropTarget& target) = 0;
    virtual void Unregister(const std::string& code, ICurrencyDropTarget& target) = 0;
    virtual void RegisterFallback(const std::string& code, ICurrencyDropTarget& target) = 0;
    virtual void UnregisterFallback(const std::string& code, ICurrencyDropTarget& target) = 0;
};

// The fly-in of the running scene for code that is not injected: set by the lobby and the
// in-run controllers when their scene starts, cleared when it ends and at start-up.
class CurrencyEffectContext {
public:
    static ICurrencyEffectService* Current() { return Point::Get(); }
    // Null clears.
    static void SetCurrent(ICurrencyEffectService* service) { Point::Bind(service); }
    static void ResetStatics() { Point::Reset(); }
    // Registers ResetStatics with the world's first start-up stage.
    static void InstallStartupHook(platform::engine::World& world);

private:
    using Point = StaticAccessPoint<"CurrencyEffectContext", ICurrencyEffectService*>;
};

}  // namespace cb::ui
