/*
 * Turns event bus notifications into mission progress: the base class holds the subscription, and
 * each derived tracker looks the key up in the current tables and adds the count to its own
 * record. An event that arrives while no tables are loaded is dropped, not kept for later.
 */
#include "services/economy/MissionTrackers.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/jobs/EventBus.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserGuideQuestData.h"

namespace cb::services {

void EventKeyTracker::Subscribe() {
    Unsubscribe();
    // The handler captures this, so the subscription must not outlive the tracker.
    subscription_ = core::EventBus::OnNotifiedObs().Subscribe(
        [this](const core::EventBusNotification& notification) { OnEventNotified(notification.Key, notification.Count); });
}

void EventKeyTracker::Unsubscribe() {
    if (subscription_) subscription_->Dispose();
    subscription_.reset();
}

void DailyTracker::OnEventNotified(std::string_view key, int32_t count) {
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return;
    for (const auto* row : lookup->DailyMissionsByEventKey(key)) {
        // Several rows may name one key: with three such rows, a count of 2 is passed on three
        // times, beside each row's own target.
        record_.Internal_AddProgress(row->CodeName.view(), count, row->TargetValue);
    }
}

void GuideQuestTracker::OnEventNotified(std::string_view key, int32_t count) {
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return;
    for (const auto* task : lookup->GuideQuestTasksByEventKey(key)) {
        record_.Internal_AddCounter(task->CodeName.view(), count, task->TargetValue);
    }
}

}  // namespace cb::services
