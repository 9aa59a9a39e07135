#pragma once
// The player's buddies ("user_buddy"): level, promotion tier and unlock flag per buddy, the
// formation of the hero and up to two buddies, and the buddies whose obtained presentation was
// shown. Unlocked buddies give the hero stat bonuses by level and tier. The formation is
// repaired on every read, so it follows the second slot's unlock and the tables.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

struct UserBuddy {
    std::string CodeName;
    int32_t Level = 1;
    int32_t Tier = 0;
    bool IsUnlocked = false;

    bool operator==(const UserBuddy&) const = default;
};

struct UserBuddyState {
    std::vector<UserBuddy> Buddies;
    std::vector<std::string> Formation;
    std::vector<std::string> ObtainShown;
};

class IReadOnlyUserBuddyData {
public:
    virtual ~IReadOnlyUserBuddyData() = default;
    virtual const std::vector<UserBuddy>& Datas() const = 0;
    virtual const UserBuddy* GetBuddy(std::string_view code) const = 0;
    virtual int32_t GetLevel(std::string_view code) const = 0;
    virtual int32_t GetTier(std::string_view code) const = 0;
    virtual bool IsUnlocked(std::string_view code) const = 0;
    virtual bool IsEquipped(std::string_view code) = 0;
    virtual bool CanUnlock(std::string_view code) const = 0;
    virtual bool IsObtainShown(std::string_view code) const = 0;
    virtual int32_t EquippedCount() = 0;
    virtual int32_t SlotCapacity() const = 0;
    virtual bool HasFreeSlot() = 0;
    virtual const UserBuddy* GetEquippedAt(int32_t index) = 0;
    // The repaired formation.
    virtual const std::vector<std::string>& Formation() = 0;
    [[nodiscard]] virtual cb::Subscription SubscribeChanged(std::function<void()> h) = 0;
};

class UserBuddyData final : public profile::UserRecord, public IReadOnlyUserBuddyData {
public:
    static constexpr int32_t TOTAL_SLOTS = 2;
    static constexpr std::string_view Slot2UnlockTag = "BuddySlot_2";

    UserBuddyData() : profile::UserRecord(profile::UserDataKind::Buddy) {}

    std::string ToJson() const override;
    std::vector<profile::UserStatBonus> GetStats() const override;

    const std::vector<UserBuddy>& Datas() const override { return state_.Buddies; }
    const UserBuddy* GetBuddy(std::string_view code) const override;
    int32_t GetLevel(std::string_view code) const override;
    int32_t GetTier(std::string_view code) const override;
    bool IsUnlocked(std::string_view code) const override;
    bool IsEquipped(std::string_view code) override;
    // Needs the tables and, for a buddy that costs fragments, the bound currency view.
    bool CanUnlock(std::string_view code) const override;
    bool IsObtainShown(std::string_view code) const override;
    int32_t EquippedCount() override;
    // 2 once the tutorial record has unlocked the second slot, else 1.
    int32_t SlotCapacity() const override;
    bool HasFreeSlot() override { return EquippedCount() < SlotCapacity(); }
    const UserBuddy* GetEquippedAt(int32_t index) override;
    const std::vector<std::string>& Formation() override;
    cb::Subscription SubscribeChanged(std::function<void()> h) override { return OnChanged.Subscribe(std::move(h)); }

    void Internal_Unlock(std::string_view code);
    void Internal_MarkObtainShown(std::string_view code);
    void Internal_Ascend(std::string_view code);
    void Internal_LevelUp(std::string_view code);
    void Internal_ResetLevel(std::string_view code);
    void Internal_SetEquipped(std::string_view code, bool equipped);
    bool Internal_TryEquip(std::string_view code);
    // Only a reorder of the repaired formation's own entries is taken.
    bool Internal_SetFormation(const std::vector<std::optional<std::string>>& order);
    void Internal_SetUnlocked(std::string_view code, bool unlocked);
    void Internal_SetLevel(std::string_view code, int32_t level);
    void Internal_SetTier(std::string_view code, int32_t tier);
    void Internal_Remove(std::string_view code);
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<> OnChanged;

protected:
    void ResetState() override { state_ = UserBuddyState{}; }
    void ReadState(std::string_view json) override;

private:
    UserBuddy* Find(std::string_view code);
    UserBuddy& GetOrCreate(std::string_view code);
    bool SecondSlotUnlocked() const;
    void Changed();

    UserBuddyState state_;
};

}  // namespace cb::player
