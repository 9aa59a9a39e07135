/*
 * Keeps two lists of names, completed tutorials and unlocked tags, and answers lookups by linear
 * search. Changes to the tags raise OnUnlockChanged after the record is marked dirty, while
 * completions change silently. ReadState folds old tab numbers into the tag list, so the other
 * methods deal with tags alone.
 */
#include "player/user/UserTutorialData.h"

#include <algorithm>

#include "core/jobs/DevEntry.h"
#include "profile/records/RecordJson.h"

namespace cb::player {

namespace {
bool Has(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The lobby tabs of older saves: Shop 1, Equip 2, Training 4.
std::string_view TagOfTab(int32_t tab) {
    switch (tab) {
        case 1: return "ShopTab";
        case 2: return "EquipTab";
        case 4: return "TrainingTab";
        default: return {};
    }
}
}  // namespace

bool UserTutorialData::IsCompleted(std::string_view id) const { return Has(completed_, id); }

bool UserTutorialData::IsObjectUnlocked(std::string_view tag) const {
    // The developer flag changes only this answer; unlocked_, and so the saved record, keeps the
    // tags really unlocked.
    return cb::core::DevEntry::IsActive() || Has(unlocked_, tag);
}

void UserTutorialData::Internal_Complete(std::string_view id) {
    if (Has(completed_, id)) return;
    completed_.emplace_back(id);
    MarkDirty();
}

void UserTutorialData::Internal_Reset(std::string_view id) {
    std::erase(completed_, id);
    MarkDirty();
}

void UserTutorialData::Internal_ResetAllTutorials() {
    completed_.clear();
    MarkDirty();
}

void UserTutorialData::Internal_UnlockObject(std::string_view tag) {
    if (Has(unlocked_, tag)) return;
    unlocked_.emplace_back(tag);
    MarkDirty();
    OnUnlockChanged.Raise(unlocked_.back());
}

void UserTutorialData::Internal_LockObject(std::string_view tag) {
    // The copy is taken before the erase because tag may view an element of unlocked_, and the
    // event still needs the text afterwards.
    const std::string name(tag);
    std::erase(unlocked_, name);
    MarkDirty();
    OnUnlockChanged.Raise(name);
}

std::string UserTutorialData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["CompletedIds"] = completed_;
    // Stays empty because the tags already cover the tabs; numbers written here would unlock a
    // locked tab again on the next load.
    state["UnlockedTabs"] = profile::RecordJson::Out::array();
    state["UnlockedObjects"] = unlocked_;
    return profile::RecordJson::Write(state);
}

void UserTutorialData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    profile::RecordJson::Read(root, "CompletedIds", completed_);
    profile::RecordJson::Read(root, "UnlockedObjects", unlocked_);
    std::vector<int32_t> tabs;
    profile::RecordJson::Read(root, "UnlockedTabs", tabs);
    // Runs after the tags are read, so a tab present in both forms is added once: tags
    // ["EquipTab"] with tabs [1, 2, 3] give ["EquipTab", "ShopTab"], as 3 has no tag.
    for (const int32_t tab : tabs) {
        const auto tag = TagOfTab(tab);
        if (!tag.empty() && !Has(unlocked_, tag)) unlocked_.emplace_back(tag);
    }
}

}  // namespace cb::player
