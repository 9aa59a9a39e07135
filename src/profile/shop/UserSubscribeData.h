#pragma once
// The player record of subscriptions ("user_subscribe"): per subscription product id the date
// its daily reward was last claimed. Stored as {"Entries":[{"Id":..,"LastDayClaimDate":".."}]}.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::profile {

struct SubscribeEntry {
    int32_t Id = 0;
    std::string LastDayClaimDate;  // Unix seconds; empty when never claimed
};

class IReadOnlyUserSubscribeData {
public:
    virtual ~IReadOnlyUserSubscribeData() = default;
    // The entry exists and its last claim falls on today (game clock, UTC).
    virtual bool WasDayClaimedToday(int32_t id) const = 0;
    [[nodiscard]] virtual Subscription SubscribeOnChanged(std::function<void()> handler) = 0;
};

class UserSubscribeData final : public UserRecord, public IReadOnlyUserSubscribeData {
public:
    UserSubscribeData() : UserRecord(UserDataKind::Subscribe) {}

    std::string ToJson() const override;
    const SubscribeEntry* Find(int32_t id) const;
    bool WasDayClaimedToday(int32_t id) const override;
    Subscription SubscribeOnChanged(std::function<void()> handler) override {
        return OnChanged.Subscribe(std::move(handler));
    }
    void Internal_MarkDayClaimed(int32_t id);
    void Internal_MarkDirty() { MarkDirty(); }

    Event<> OnChanged;

protected:
    void ResetState() override { entries_.clear(); }
    void ReadState(std::string_view json) override;

private:
    std::vector<SubscribeEntry> entries_;
};

}  // namespace cb::profile
