#pragma once
// The lobby's first entry steps: the ad service's start, the notice and mail loads started in
// the background, and the fly-in of the currencies the last run brought back.

#include <string_view>

#include "lobby/robby/IRobbyEntryStep.h"

namespace cb::managers {
class IDungeonRewardService;
class IObserverService;
}  // namespace cb::managers
namespace cb::ui {
class ICurrencyEffectService;
}

namespace cb::lobby {

// Starts the rewarded-ad service when there is one.
class AdInitStep final : public IRobbyEntryStep {
public:
    std::string_view Name() const override { return "AdInitStep"; }
    platform::async::Task<void> RunAsync(platform::async::CancellationToken token) override;
};

// Starts loading the server notices and ends at once; the load overlaps the later steps.
class NotificationPrefetchStep final : public IRobbyEntryStep {
public:
    std::string_view Name() const override { return "NotificationPrefetchStep"; }
    platform::async::Task<void> RunAsync(platform::async::CancellationToken token) override;
};

// Starts loading the mailbox and ends at once.
class MailPrefetchStep final : public IRobbyEntryStep {
public:
    std::string_view Name() const override { return "MailPrefetchStep"; }
    platform::async::Task<void> RunAsync(platform::async::CancellationToken token) override;
};

// Flies each currency the last run brought back to its counter, FlyStaggerSeconds apart (other
// rewards are not flown), announces each one as obtained, waits until all have landed and then
// empties the list. Cancelled or failed before the end, the list stays for the next entry.
class DungeonRewardFlyStep final : public IRobbyEntryStep {
public:
    static constexpr double FlyStaggerSeconds = 0.25;

    // observer: where the obtained currencies are announced (none: not announced).
    DungeonRewardFlyStep(managers::IDungeonRewardService* dungeonReward, ui::ICurrencyEffectService* currencyEffect,
                         managers::IObserverService* observer)
        : dungeonReward_(dungeonReward), currencyEffect_(currencyEffect), observer_(observer) {}

    std::string_view Name() const override { return "DungeonRewardFlyStep"; }
    platform::async::Task<void> RunAsync(platform::async::CancellationToken token) override;

private:
    managers::IDungeonRewardService* dungeonReward_;
    ui::ICurrencyEffectService* currencyEffect_;
    managers::IObserverService* observer_;
};

}  // namespace cb::lobby
