#pragma once
// Progress from events rather than polling: each tracker listens to the event bus and adds the
// count of every (key, count) pair to the records of the table rows that name the key. Which rows
// a key counts for is decided by the tables' indexes, not here. Neither tracker saves its record;
// the progress leaves with the next save of dirty records.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/reactive/Subscription.h"

namespace cb::player {
class UserDailyMissionData;
class UserGuideQuestData;
}

namespace cb::services {

// What both trackers share: one subscription at most, held until Unsubscribe.
class EventKeyTracker {
public:
    virtual ~EventKeyTracker() = default;
    // Ends a subscription already held, then subscribes once.
    void Subscribe();
    void Unsubscribe();
    bool IsSubscribed() const { return subscription_.has_value(); }

protected:
    virtual void OnEventNotified(std::string_view key, int32_t count) = 0;

private:
    std::optional<platform::reactive::Subscription> subscription_;
};

// Daily and weekly missions whose EventKey is the key.
class DailyTracker final : public EventKeyTracker {
public:
    explicit DailyTracker(player::UserDailyMissionData& record) : record_(record) {}

protected:
    void OnEventNotified(std::string_view key, int32_t count) override;

private:
    player::UserDailyMissionData& record_;
};

// Guide quest tasks of any step whose condition counts the key.
class GuideQuestTracker final : public EventKeyTracker {
public:
    explicit GuideQuestTracker(player::UserGuideQuestData& record) : record_(record) {}

protected:
    void OnEventNotified(std::string_view key, int32_t count) override;

private:
    player::UserGuideQuestData& record_;
};

}  // namespace cb::services
