/*
 * Holds the bodies of the entry steps that reach the game's services. The ad, notice and mail
 * steps look their service up when they run and end without a wait, doing nothing when it is
 * absent. The reward step is the one that holds the flow up, as it awaits its staggered flights
 * before it empties the reward list.
 */
#include "lobby/robby/RobbyEntrySteps.h"

#include <utility>
#include <vector>

#include "core/routines/TaskExtensions.h"
#include "managers/observer/IObserverService.h"
#include "managers/reward/IDungeonRewardService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/WhenAll.h"
#include "services/contracts/EconomyServices.h"
#include "services/locator/GameServices.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::lobby {

platform::async::Task<void> AdInitStep::RunAsync(platform::async::CancellationToken) {
    if (services::IAdService* ad = services::GameServices::Ad()) ad->Initialize();
    co_return;
}

platform::async::Task<void> NotificationPrefetchStep::RunAsync(platform::async::CancellationToken) {
    if (services::INotificationService* notices = services::GameServices::Notification()) {
        // The load is not awaited and gets no token: the step's end does not mean the notices have
        // arrived, and cancelling the entry does not reach the load from here.
        core::TaskExtensions::FireAndLog(notices->LoadAsync(), "RunAsync", __FILE__, __LINE__);
    }
    co_return;
}

platform::async::Task<void> MailPrefetchStep::RunAsync(platform::async::CancellationToken) {
    if (services::IMailService* mail = services::GameServices::Mail()) core::TaskExtensions::FireAndLog(mail->LoadAsync(), "RunAsync", __FILE__, __LINE__);
    co_return;
}

platform::async::Task<void> DungeonRewardFlyStep::RunAsync(platform::async::CancellationToken token) {
    if (!dungeonReward_) co_return;
    // A copy: the list may be added to while the flights run, and what is added then is not
    // shown now but stays for the next entry only if Clear below is not reached.
    const std::vector<text::ObtainableItem> rewards = dungeonReward_->Data();
    std::vector<platform::async::Task<void>> flights;
    for (const text::ObtainableItem& item : rewards) {
        if (item.ObtainableItemType() != text::ObtainableItemType::Currency) continue;
        const std::optional<text::CurrencyValue> currency = item.CurrencyValue();
        if (!currency) continue;
        // The wait comes only between flights: three currencies start at about 0, 0.25 and 0.5
        // seconds. Without an effect service the flights stay empty, so nothing waits, yet each
        // currency is still announced.
        if (!flights.empty()) co_await platform::async::Delay(FlyStaggerSeconds, token);
        if (currencyEffect_) flights.push_back(currencyEffect_->CurrencySpawnEffect(currency->CodeName, currency->Value, nullptr));
        if (observer_) observer_->EmitOneShotMetaTrigger(managers::MetaTrigger::OutgameCurrencyObtained, currency->CodeName);
    }
    if (!flights.empty()) co_await platform::async::WhenAll(std::move(flights));
    // Reached with no flights too, so rewards that are not currencies leave the list here as well.
    dungeonReward_->Clear();
}

}  // namespace cb::lobby
