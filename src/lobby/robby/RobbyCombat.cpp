#include "lobby/robby/RobbyCombat.h"

#include <exception>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "lobby/robby/UICombatChange.h"
#include "managers/assets/IAddressableService.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/GameObject.h"

namespace cb::lobby {

void RobbyCombat::Initialize(LobbyPlayerData& data) {
    dataSub_.Dispose();
    data_ = &data;
    currentValue_ = data.CombatValue();
    dataSub_ = data.OnUpdateUserStats.Subscribe([this] { UpdateCombat(); });
}

void RobbyCombat::Dispose() {
    dataSub_.Dispose();
    data_ = nullptr;
    if (debouncePending_) debounceCts_.Cancel();
    debouncePending_ = false;
    burstActive_ = false;
}

void RobbyCombat::UpdateCombat() {
    if (!data_) return;
    const int64_t value = data_->CombatValue();
    if (value > currentValue_) {
        if (!burstActive_) {
            burstActive_ = true;
            burstBaseline_ = currentValue_;
        }
        currentValue_ = value;
        RestartDebounce();
        return;
    }
    // A fall (or no change) never starts or prolongs a burst; the burst's end compares with it.
    currentValue_ = value;
}

void RobbyCombat::RestartDebounce() {
    if (debouncePending_) debounceCts_.Cancel();
    debounceCts_ = platform::async::CancellationTokenSource();
    debouncePending_ = true;
    core::TaskExtensions::FireAndLog(CoalesceAsync(debounceCts_.Token()), "UpdateCombat", __FILE__, __LINE__);
}

platform::async::Task<void> RobbyCombat::CoalesceAsync(platform::async::CancellationToken token) {
    const std::exception_ptr ended =
        co_await platform::async::SettledDelay(CoalesceWindowSeconds, platform::async::DelayType::Scaled, token);
    // Cancelled by a later rise or by Dispose: this object may be gone, touch nothing.
    if (ended || token.IsCancellationRequested()) co_return;
    debouncePending_ = false;
    const int64_t prev = burstBaseline_;
    const int64_t next = currentValue_;
    burstActive_ = false;
    if (prev < next) co_await ShowChangeAsync(assets_, prev, next);
}

platform::async::Task<void> RobbyCombat::ShowChangeAsync(managers::IAddressableService* assets, int64_t prev, int64_t next) {
    if (!assets) co_return;
    // Not tied to the lobby: a popup asked for is shown even when the lobby ends meanwhile.
    platform::engine::GameObject* made = co_await assets->InstantiateAsync(CombatChangePrefabName, nullptr, false, {});
    if (!made) co_return;
    if (auto* popup = made->GetComponent<UICombatChange>()) popup->UISet(prev, next);
}

}  // namespace cb::lobby
