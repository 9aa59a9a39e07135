#pragma once
// The player record of subscriptions ("user_subscribe"): per subscription product id the date
// its daily reward was last claimed and until when it is held. Stored as
// {"Entries":[{"Id":..,"LastDayClaimDate":"..","ExpiryDate":".."}]}; "ExpiryDate" is written only
// for a held (or once held) subscription, so a record of day claims alone keeps its old form.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::profile {

struct SubscribeEntry {
    int32_t Id = 0;
    std::string LastDayClaimDate;  // Unix seconds; empty when never claimed
    // Unix seconds of the end; "0" for a subscription without end; empty when never held.
    std::string ExpiryDate;
};

class IReadOnlyUserSubscribeData {
public:
    virtual ~IReadOnlyUserSubscribeData() = default;
    // The entry exists and its last claim falls on today (game clock, UTC).
    virtual bool WasDayClaimedToday(int32_t id) const = 0;
    // The player holds the subscription now (game clock): held without end, or before its end.
    virtual bool IsHeld(int32_t id) const = 0;
    [[nodiscard]] virtual Subscription SubscribeOnChanged(std::function<void()> handler) = 0;
};

class UserSubscribeData final : public UserRecord, public IReadOnlyUserSubscribeData {
public:
    UserSubscribeData() : UserRecord(UserDataKind::Subscribe) {}

    std::string ToJson() const override;
    const SubscribeEntry* Find(int32_t id) const;
    bool WasDayClaimedToday(int32_t id) const override;
    bool IsHeld(int32_t id) const override;
    Subscription SubscribeOnChanged(std::function<void()> handler) override {
        return OnChanged.Subscribe(std::move(handler));
    }
    void Internal_MarkDayClaimed(int32_t id);
    // A bought subscription: held for days more from its end (from now when it has ended or
    // was never held); days below 1 hold it without end. A held-without-end one stays so.
    void Internal_Extend(int32_t id, int32_t days);
    void Internal_MarkDirty() { MarkDirty(); }

    Event<> OnChanged;

protected:
    void ResetState() override { entries_.clear(); }
    void ReadState(std::string_view json) override;

private:
    static constexpr const char* NoEnd = "0";
    SubscribeEntry& GetOrAdd(int32_t id);

    std::vector<SubscribeEntry> entries_;
};

}  // namespace cb::profile
