#pragma once
// Watches the lobby's combat power and, when it rises, shows the change popup with the power
// before the rise and the increase. Rises less than CoalesceWindowSeconds apart form one burst and
// one popup, shown that long after the last rise and measured from the power before the burst's
// first rise; a burst that ends no higher than it began shows nothing. The wait runs on the frame
// clock (scaled time).

#include <cstdint>
#include <string>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Subscription.h"

namespace cb::managers {
class IAddressableService;
}

namespace cb::lobby {

class LobbyPlayerData;

class RobbyCombat {
public:
    static constexpr const char* CombatChangePrefabName = "Lobby/UICombatChange";
    static constexpr double CoalesceWindowSeconds = 0.25;

    // assets: where the popup is instantiated from (none: bursts are tracked, nothing is shown).
    explicit RobbyCombat(managers::IAddressableService* assets) : assets_(assets) {}
    ~RobbyCombat() { Dispose(); }
    RobbyCombat(const RobbyCombat&) = delete;
    RobbyCombat& operator=(const RobbyCombat&) = delete;

    // Takes the data's power as the starting value and listens to its recomputations (a second
    // call replaces the first's listener).
    void Initialize(LobbyPlayerData& data);
    // Stops listening and drops a pending burst's wait (its popup is never shown).
    void Dispose();

    int64_t CurrentValue() const noexcept { return currentValue_; }
    bool BurstActive() const noexcept { return burstActive_; }

private:
    void UpdateCombat();
    void RestartDebounce();
    platform::async::Task<void> CoalesceAsync(platform::async::CancellationToken token);
    static platform::async::Task<void> ShowChangeAsync(managers::IAddressableService* assets, int64_t prev, int64_t next);

    managers::IAddressableService* assets_;
    LobbyPlayerData* data_ = nullptr;
    Subscription dataSub_;
    int64_t currentValue_ = 0;
    int64_t burstBaseline_ = 0;
    bool burstActive_ = false;
    platform::async::CancellationTokenSource debounceCts_;
    bool debouncePending_ = false;
};

}  // namespace cb::lobby
