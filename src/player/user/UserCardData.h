#pragma once
// The player's cards ("user_card", {"Items":[...]} of UserCard): spare copies held as level-up
// material, the card level, and whether the card is unlocked or its first copy was obtained.
// Unlocked cards give the hero stat bonuses; card levels give default enhance levels in runs.
// Entries are shared with readers, who see later changes to them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/card/CardLevelUnlock.h"
#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

class UserCard {
public:
    UserCard() = default;
    UserCard(const UserCard&) = delete;
    UserCard& operator=(const UserCard&) = delete;

    std::string CodeName;
    int32_t Count = 0;
    int32_t Level = 1;
    bool IsUnlocked = false;
    bool Obtained = false;

    // Setters that raise the entry's own events; counts never go below 0, levels below 1.
    void AddCount(int32_t delta);
    void SetCount(int32_t count);
    void LevelUp();
    void SetLevel(int32_t level);
    void SetUnlocked(bool unlocked);
    void SetObtained(bool obtained);

    cb::Event<int32_t> OnCountChange;
    cb::Event<int32_t> OnLevelChange;
    cb::Event<bool> OnUnlockChange;
    cb::Event<bool> OnObtainedChange;
};

using UserCardPtr = std::shared_ptr<UserCard>;

class IReadOnlyUserCardData {
public:
    virtual ~IReadOnlyUserCardData() = default;
    [[nodiscard]] virtual cb::Subscription SubscribeCollectionChanged(std::function<void()> h) = 0;
    [[nodiscard]] virtual cb::Subscription SubscribeCardChanged(std::function<void(const UserCard&)> h) = 0;
    virtual const std::vector<UserCardPtr>& Datas() const = 0;
    virtual UserCardPtr GetCard(std::string_view code) const = 0;
    virtual int32_t GetCount(std::string_view code) const = 0;
    virtual int32_t GetLevel(std::string_view code) const = 0;
    virtual int32_t GetEnhance(std::string_view code) const = 0;
    virtual bool IsUnlocked(std::string_view code) const = 0;
    virtual bool CanUnlock(std::string_view code) const = 0;
    virtual std::vector<std::shared_ptr<const cb::domain::Card>> GetCards() const = 0;
    virtual std::vector<std::shared_ptr<const cb::domain::Relics>> GetRelics() const = 0;
};

class UserCardData final : public profile::UserRecord, public IReadOnlyUserCardData {
public:
    UserCardData() : profile::UserRecord(profile::UserDataKind::Card) {}

    std::string ToJson() const override;
    std::vector<profile::UserStatBonus> GetStats() const override;
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const override;
    std::vector<std::shared_ptr<const cb::domain::Card>> GetCards() const override { return {}; }
    std::vector<std::shared_ptr<const cb::domain::Relics>> GetRelics() const override { return {}; }

    cb::Subscription SubscribeCollectionChanged(std::function<void()> h) override {
        return OnCollectionChanged.Subscribe(std::move(h));
    }
    cb::Subscription SubscribeCardChanged(std::function<void(const UserCard&)> h) override {
        return OnCardChanged.Subscribe(std::move(h));
    }
    const std::vector<UserCardPtr>& Datas() const override { return cards_; }
    UserCardPtr GetCard(std::string_view code) const override;
    int32_t GetCount(std::string_view code) const override;
    // Spares plus the first copy once obtained.
    int32_t GetOwnedCount(std::string_view code) const;
    int32_t GetLevel(std::string_view code) const override;
    int32_t GetEnhance(std::string_view code) const override;
    bool IsUnlocked(std::string_view code) const override;
    bool CanUnlock(std::string_view code) const override;
    std::vector<cb::domain::CardLevelUnlock> GetLevelUnlocks(std::string_view code) const;

    // A locked card's first copy makes it obtainable; every further copy is a spare.
    void Internal_AddCount(std::string_view code, int32_t count);
    void Internal_Unlock(std::string_view code);
    void Internal_LevelUp(std::string_view code, int32_t consumedCopies);
    void Internal_SetUnlock(std::string_view code, bool unlocked);
    void Internal_SetObtained(std::string_view code, bool obtained);
    void Internal_SetLevel(std::string_view code, int32_t level);
    void Internal_SetCount(std::string_view code, int32_t count);
    void Internal_Remove(std::string_view code);
    void Internal_Clear();
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<> OnCollectionChanged;
    cb::Event<const UserCard&> OnCardChanged;

    // The enhance level that the unlocks grant at a level: the value of the enhance unlock with
    // the highest unlock level not above it, 0 when none.
    static int32_t EnhanceAt(const std::vector<cb::domain::CardLevelUnlock>& unlocks, int32_t level);

protected:
    void ResetState() override { cards_.clear(); }
    void ReadState(std::string_view json) override;

private:
    UserCard& GetOrCreate(std::string_view code);
    void Changed(const UserCardPtr& card);

    std::vector<UserCardPtr> cards_;
};

}  // namespace cb::player
