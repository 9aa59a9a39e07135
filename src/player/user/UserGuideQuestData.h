#pragma once
// The guide quest's progress ("user_guide_quest"): the current step (never below 1), the
// claimed tasks and steps, and an event counter per task, never above the task's target.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

struct UserGuideQuestCounter {
    std::string CodeName;
    int32_t Count = 0;
};

struct UserGuideQuestState {
    int32_t CurrentStep = 1;
    std::vector<std::string> ClaimedTasks;
    std::vector<int32_t> ClaimedSteps;
    std::vector<UserGuideQuestCounter> Counters;
};

class IReadOnlyUserGuideQuestData {
public:
    virtual ~IReadOnlyUserGuideQuestData() = default;
    [[nodiscard]] virtual cb::Subscription SubscribeChanged(std::function<void()> handler) = 0;
    virtual int32_t CurrentStep() const = 0;
    virtual bool IsTaskClaimed(std::string_view codeName) const = 0;
    virtual bool IsStepClaimed(int32_t step) const = 0;
    virtual int32_t GetCounter(std::string_view codeName) const = 0;
};

class UserGuideQuestData final : public profile::UserRecord, public IReadOnlyUserGuideQuestData {
public:
    UserGuideQuestData() : profile::UserRecord(profile::UserDataKind::GuideQuest) {}

    std::string ToJson() const override;
    cb::Subscription SubscribeChanged(std::function<void()> handler) override {
        return OnChanged.Subscribe(std::move(handler));
    }
    int32_t CurrentStep() const override { return state_.CurrentStep; }
    bool IsTaskClaimed(std::string_view codeName) const override;
    bool IsStepClaimed(int32_t step) const override;
    int32_t GetCounter(std::string_view codeName) const override;

    void Internal_AddCounter(std::string_view codeName, int32_t count, int32_t targetValue);
    void Internal_ClaimTask(std::string_view codeName);
    // Claiming the current step or a later one moves the current step past it.
    void Internal_ClaimStep(int32_t step);
    void MarkChanged();

    cb::Event<> OnChanged;

protected:
    void ResetState() override { state_ = UserGuideQuestState{}; }
    void ReadState(std::string_view json) override;

private:
    UserGuideQuestState state_;
};

}  // namespace cb::player
