#pragma once
// The scene's currency fly-in: counters register where their currency lands, and a gain sprays
// coins from the source (the screen centre when none) to the visible destination registered
// last for the currency, primary ones before fallbacks. Each landing coin plays
// "sfx_add_currency" and tells the destination; the effect completes 1.65 s after it started.
// The coins fly on the coin layer (UICurrencySpawn), made on first use above every popup.
// Where the scene has a landing panel (the lobby) and a counter of the screen is registered for
// the currency, the coins land on the panel's slot instead, and the effect lasts until the
// panel's slots have left.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::core {
class IRandomSource;
}

namespace cb::managers {
class IAddressableService;
class ISoundService;
}  // namespace cb::managers

namespace cb::ui {

class FlyDest;
class UICurrencySpawn;

class CurrencyEffectPresenter : public platform::engine::Component, public ICurrencyEffectService, public ICurrencyDropRegistry {
public:
    static constexpr float COIN_FLIGHT_SECONDS = 1.65f;
    static constexpr const char* AddSound = "sfx_add_currency";

    void Construct(managers::ISoundService* sound, managers::IAddressableService* addressable) {
        sound_ = sound, addressable_ = addressable;
    }
    // The coin object's address, the source of each coin's pop-out and the currency icons.
    void SetCurrencySpawnAddress(std::string address) { currencySpawnRef_ = std::move(address); }
    void SetRandom(core::IRandomSource* random) { random_ = random; }
    void SetIconResolver(std::function<std::optional<platform::ui::Sprite>(const std::string& code)> icons) { icons_ = std::move(icons); }
    // The landing panel's address (empty, the default: no panel, as in the run) and the balance
    // source the panel's slots follow.
    void SetFlyDestAddress(std::string address) { flyDestRef_ = std::move(address); }
    void SetChangeSource(ICurrencyChangeSource* source) { source_ = source; }
    static constexpr const char* FlySound = "sfx_fly_currency";

    platform::async::Task<void> CurrencySpawnEffect(std::string code, int32_t amount, platform::engine::Transform* source) override;

    void Register(const std::string& code, ICurrencyDropTarget& target) override { Add(targets_, code, target); }
    void Unregister(const std::string& code, ICurrencyDropTarget& target) override { Remove(targets_, code, target); }
    void RegisterFallback(const std::string& code, ICurrencyDropTarget& target) override { Add(fallbackTargets_, code, target); }
    void UnregisterFallback(const std::string& code, ICurrencyDropTarget& target) override {
        Remove(fallbackTargets_, code, target);
    }

    // The visible destination registered last for the code, primary before fallback; none.
    ICurrencyDropTarget* ResolveDestination(const std::string& code) const;
    // Present, active in the hierarchy and not hidden by a fully transparent canvas group.
    static bool IsVisible(ICurrencyDropTarget& target);
    UICurrencySpawn* SpawnContainer() const { return spawnContainer_; }
    FlyDest* Panel() const;

protected:
    void OnDestroy() override;

private:
    using Targets = std::map<std::string, std::vector<ICurrencyDropTarget*>, std::less<>>;
    static void Add(Targets& map, const std::string& code, ICurrencyDropTarget& target);
    static void Remove(Targets& map, const std::string& code, ICurrencyDropTarget& target);
    // A registered primary destination that still has its landing point.
    bool HasLiveTarget(const std::string& code) const;
    platform::async::Task<FlyDest*> EnsureFlyDestAsync();
    platform::async::Task<void> RunFlyDestEffect(std::string code, int32_t amount, platform::engine::Transform* source);
    platform::async::Task<void> EffectSpawn(std::optional<platform::ui::Sprite> icon, int32_t count, platform::engine::Transform* destination,
                                  platform::engine::Transform* source, std::function<void()> onArrive);

    managers::ISoundService* sound_ = nullptr;
    managers::IAddressableService* addressable_ = nullptr;
    std::string currencySpawnRef_ = "Common/CurrencySpawn";
    core::IRandomSource* random_ = nullptr;
    std::function<std::optional<platform::ui::Sprite>(const std::string&)> icons_;
    Targets targets_;
    Targets fallbackTargets_;
    UICurrencySpawn* spawnContainer_ = nullptr;
    std::string flyDestRef_;
    ICurrencyChangeSource* source_ = nullptr;
    platform::engine::Ref<FlyDest> flyDest_;
    bool flyDestLoading_ = false;
    platform::async::CancellationTokenSource destroyed_;
};

// The coin layer: a screen-overlay canvas sorted above the landing panel.
class UICurrencySpawn : public platform::engine::Component {
public:
    static constexpr int SORTING_ORDER = 10002;
    // A new "UICurrencySpawn" object under the parent (none: a root object).
    static UICurrencySpawn& Create(platform::engine::World& world, platform::engine::GameObject* parent);
    platform::engine::Transform& SpawnRoot() const;
    // The world point of the screen centre on its rectangle; zero when it has none.
    Vector3 ScreenCenter() const;
};

}  // namespace cb::ui
