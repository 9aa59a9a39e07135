#pragma once
// The idle expedition ("user_expedition"): the last claim time (ticks) and how many
// fast-forwards were paid today with stamina and with ads; the counts reset at the first read
// or change after 00:00 UTC.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

struct ExpeditionState {
    int64_t LastClaimTicks = 0;
    std::string LastResetDate;
    int32_t StaminaUsedToday = 0;
    int32_t AdUsedToday = 0;
};

class IReadOnlyUserExpeditionData {
public:
    virtual ~IReadOnlyUserExpeditionData() = default;
    [[nodiscard]] virtual cb::Subscription SubscribeChanged(std::function<void()> h) = 0;
    virtual int64_t LastClaimTicks() const = 0;
    virtual int32_t StaminaUsedToday() = 0;
    virtual int32_t AdUsedToday() = 0;
};

class UserExpeditionData final : public profile::UserRecord, public IReadOnlyUserExpeditionData {
public:
    UserExpeditionData() : profile::UserRecord(profile::UserDataKind::Expedition) {}

    std::string ToJson() const override;
    cb::Subscription SubscribeChanged(std::function<void()> h) override { return OnChanged.Subscribe(std::move(h)); }
    int64_t LastClaimTicks() const override { return state_.LastClaimTicks; }
    int32_t StaminaUsedToday() override;
    int32_t AdUsedToday() override;

    void Internal_SetLastClaimTicks(int64_t ticks);
    void Internal_AddStaminaUsed(int32_t count);
    void Internal_AddAdUsed(int32_t count);
    void Internal_ResetAll();
    void EnsureToday();
    void ResetDaily();
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<> OnChanged;

protected:
    void ResetState() override { state_ = ExpeditionState{}; }
    void ReadState(std::string_view json) override;

private:
    ExpeditionState state_;
};

}  // namespace cb::player
