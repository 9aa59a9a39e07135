/*
 * Tracks claimed tasks, claimed steps and one counter per task, all held in state_. Changes pass
 * through MarkChanged, which marks the record before telling the listeners; calls that change
 * nothing return earlier. A counter stops growing once its task is claimed, but its entry stays in
 * the list.
 */
#include "player/user/UserGuideQuestData.h"

#include <algorithm>
#include <limits>

#include "profile/records/RecordJson.h"

namespace cb::player {

bool UserGuideQuestData::IsTaskClaimed(std::string_view codeName) const {
    if (codeName.empty()) return false;
    return std::find(state_.ClaimedTasks.begin(), state_.ClaimedTasks.end(), codeName) != state_.ClaimedTasks.end();
}

bool UserGuideQuestData::IsStepClaimed(int32_t step) const {
    return std::find(state_.ClaimedSteps.begin(), state_.ClaimedSteps.end(), step) != state_.ClaimedSteps.end();
}

// Gives 0 both for an unknown name and for an empty one. If a loaded list holds a name twice, the
// first entry is used, as in Internal_AddCounter.
int32_t UserGuideQuestData::GetCounter(std::string_view codeName) const {
    if (codeName.empty()) return 0;
    for (const auto& counter : state_.Counters) {
        if (counter.CodeName == codeName) return counter.Count;
    }
    return 0;
}

// Adds to a task's counter, creating it on first use. A targetValue of 0 or less means no target,
// leaving only the int32_t maximum as the limit.
void UserGuideQuestData::Internal_AddCounter(std::string_view codeName, int32_t count, int32_t targetValue) {
    if (count < 1 || codeName.empty() || IsTaskClaimed(codeName)) return;
    UserGuideQuestCounter* counter = nullptr;
    for (auto& c : state_.Counters) {
        if (c.CodeName == codeName) {
            counter = &c;
            break;
        }
    }
    if (!counter) {
        state_.Counters.push_back({std::string(codeName), 0});
        // The pointer is taken after push_back, which may move the vector's elements.
        counter = &state_.Counters.back();
    }
    // A counter already at or above the target is left alone, without an event. A new counter
    // starts at 0, so it always gets past this line.
    if (targetValue > 0 && counter->Count >= targetValue) return;
    // The sum is made in 64 bits so it cannot overflow before it is limited. With count 8, 5 added
    // and target 10, next goes from 13 to 10.
    int64_t next = static_cast<int64_t>(counter->Count) + count;
    if (targetValue > 0) next = std::min<int64_t>(next, targetValue);
    counter->Count = static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
    MarkChanged();
}

void UserGuideQuestData::Internal_ClaimTask(std::string_view codeName) {
    if (codeName.empty() || IsTaskClaimed(codeName)) return;
    state_.ClaimedTasks.emplace_back(codeName);
    MarkChanged();
}

void UserGuideQuestData::Internal_ClaimStep(int32_t step) {
    if (IsStepClaimed(step)) return;
    state_.ClaimedSteps.push_back(step);
    // With CurrentStep 3, claiming step 5 moves it to 6 without listing 3 and 4 as claimed, while
    // claiming step 2 leaves it at 3. The maximum is excluded because step + 1 would overflow.
    if (step >= state_.CurrentStep && step < std::numeric_limits<int32_t>::max()) state_.CurrentStep = step + 1;
    MarkChanged();
}

void UserGuideQuestData::MarkChanged() {
    MarkDirty();
    OnChanged.Raise();
}

std::string UserGuideQuestData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["CurrentStep"] = state_.CurrentStep;
    state["ClaimedTasks"] = state_.ClaimedTasks;
    state["ClaimedSteps"] = state_.ClaimedSteps;
    profile::RecordJson::Out counters = profile::RecordJson::Out::array();
    for (const auto& c : state_.Counters) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["CodeName"] = c.CodeName;
        item["Count"] = c.Count;
        counters.push_back(std::move(item));
    }
    state["Counters"] = std::move(counters);
    return profile::RecordJson::Write(state);
}

void UserGuideQuestData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    profile::RecordJson::Read(root, "CurrentStep", state_.CurrentStep);
    profile::RecordJson::Read(root, "ClaimedTasks", state_.ClaimedTasks);
    profile::RecordJson::Read(root, "ClaimedSteps", state_.ClaimedSteps);
    if (const auto* counters = profile::RecordJson::ArrayMember(root, "Counters")) {
        for (const auto& element : *counters) {
            const auto& item = profile::RecordJson::ObjectElement(element, "Counters");
            UserGuideQuestCounter c;
            profile::RecordJson::Read(item, "CodeName", c.CodeName);
            profile::RecordJson::Read(item, "Count", c.Count);
            state_.Counters.push_back(std::move(c));
        }
    }
    // Runs after the reading so that a stored 0 or negative step is raised to 1.
    state_.CurrentStep = std::max(state_.CurrentStep, 1);
}

}  // namespace cb::player
