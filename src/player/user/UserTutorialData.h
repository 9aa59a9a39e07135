#pragma once
// Completed tutorials and unlocked object tags ("user_tutorial"): screen tabs and features a
// tutorial or a rule unlocks ("ShopTab", "BuddySlot_2"). Older saves listed lobby tabs as
// numbers in "UnlockedTabs"; they are read as tags and saved in the new form.
//
// The developer entry flag unlocks every tag; it can only be set in builds without NDEBUG.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

class IReadOnlyUserTutorialData {
public:
    virtual ~IReadOnlyUserTutorialData() = default;
    virtual bool IsCompleted(std::string_view id) const = 0;
    virtual bool IsObjectUnlocked(std::string_view tag) const = 0;
};

class UserTutorialData final : public profile::UserRecord, public IReadOnlyUserTutorialData {
public:
    UserTutorialData() : profile::UserRecord(profile::UserDataKind::Tutorial) {}

    std::string ToJson() const override;
    bool IsCompleted(std::string_view id) const override;
    bool IsObjectUnlocked(std::string_view tag) const override;

    void Internal_Complete(std::string_view id);
    void Internal_Reset(std::string_view id);
    void Internal_ResetAllTutorials();
    void Internal_UnlockObject(std::string_view tag);
    // Raises OnUnlockChanged also for a tag that was not unlocked.
    void Internal_LockObject(std::string_view tag);
    void Internal_MarkDirty() { MarkDirty(); }

    const std::vector<std::string>& UnlockedObjects() const { return unlocked_; }

    cb::Event<const std::string&> OnUnlockChanged;

protected:
    void ResetState() override {
        completed_.clear();
        unlocked_.clear();
    }
    void ReadState(std::string_view json) override;

private:
    std::vector<std::string> completed_;
    std::vector<std::string> unlocked_;
};

}  // namespace cb::player
