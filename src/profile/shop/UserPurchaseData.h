#pragma once
// The player records of bought products ("user_purchase": per product key the purchases ever
// and in the current period, and the last purchase date) and of shop resets
// ("user_reset_count": the same per reset key). The shop's buying limits read them. Both are
// stored as {"Items":[...]}; the period type is not stored, every read and count passes it.
// The purchase record also keeps the rolled rewards of a paid purchase whose grant the ledger
// refused ("PendingRewards", written only while there are any), so they are granted later
// instead of lost.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "text/tokens/ObtainableItem.h"
#include "profile/records/UserRecord.h"
#include "profile/shop/PeriodCount.h"

namespace cb::profile {

class IReadOnlyUserPurchaseData {
public:
    virtual ~IReadOnlyUserPurchaseData() = default;
    virtual const std::vector<PeriodCount>& Datas() const = 0;
    // Purchases of the key in the current period; 0 for a key never bought.
    virtual int32_t GetResetCount(std::string_view codeName, cb::tables::ResetDateType resetDateType) const = 0;
};

class IReadOnlyUserResetCountData {
public:
    virtual ~IReadOnlyUserResetCountData() = default;
    virtual const std::vector<PeriodCount>& Datas() const = 0;
    virtual int32_t GetResetCount(std::string_view codeName, cb::tables::ResetDateType resetDateType) const = 0;
};

// What the two counters share: the entries, their JSON form and the counting.
class PeriodCountRecord : public UserRecord {
public:
    std::string ToJson() const override;

protected:
    PeriodCountRecord(UserDataKind kind, const char* dateMember) : UserRecord(kind), dateMember_(dateMember) {}
    void ResetState() override { entries_.clear(); }
    void ReadState(std::string_view json) override;

    const PeriodCount* Find(std::string_view codeName) const;
    int32_t CountOf(std::string_view codeName, cb::tables::ResetDateType resetDateType) const;
    void Count(std::string_view codeName, cb::tables::ResetDateType resetDateType);
    // False when the key has no entry.
    bool ForceReset(std::string_view codeName);

    std::vector<PeriodCount> entries_;

private:
    const char* dateMember_;
};

// Rewards the player has paid for and not yet received, with the ledger's reason tags.
struct PendingPurchaseReward {
    std::string CodeName;  // the product key
    std::string At;
    std::string AtDetail;
    std::vector<cb::text::ObtainableItem> Items;
    bool operator==(const PendingPurchaseReward&) const = default;
};

class UserPurchaseData final : public PeriodCountRecord, public IReadOnlyUserPurchaseData {
public:
    UserPurchaseData() : PeriodCountRecord(UserDataKind::Purchase, "LastPurchaseDate") {}

    std::string ToJson() const override;
    // Oldest first.
    const std::vector<PendingPurchaseReward>& PendingRewards() const { return pending_; }
    void Internal_KeepPending(PendingPurchaseReward reward);
    // The kept rewards replaced by the given ones (those still not granted).
    void Internal_SetPending(std::vector<PendingPurchaseReward> rewards);

    const std::vector<PeriodCount>& Datas() const override { return entries_; }
    int32_t GetResetCount(std::string_view codeName, cb::tables::ResetDateType resetDateType) const override {
        return CountOf(codeName, resetDateType);
    }
    void Internal_Purchase(std::string_view codeName, cb::tables::ResetDateType resetDateType);
    // The period count back to 0 when the key exists; nothing otherwise.
    void Internal_ForceReset(std::string_view codeName);
    void Internal_MarkDirty() { MarkDirty(); }

    Event<> OnChanged;

protected:
    void ResetState() override;
    void ReadState(std::string_view json) override;

private:
    std::vector<PendingPurchaseReward> pending_;
};

class UserResetCountData final : public PeriodCountRecord, public IReadOnlyUserResetCountData {
public:
    UserResetCountData() : PeriodCountRecord(UserDataKind::ResetCount, "LastDate") {}

    const std::vector<PeriodCount>& Datas() const override { return entries_; }
    int32_t GetResetCount(std::string_view codeName, cb::tables::ResetDateType resetDateType) const override {
        return CountOf(codeName, resetDateType);
    }
    void Internal_Add(std::string_view codeName, cb::tables::ResetDateType resetDateType);
    void Internal_ForceReset(std::string_view codeName);
    void Internal_MarkDirty() { MarkDirty(); }
};

}  // namespace cb::profile
