#pragma once
// The player record of triggered offers ("user_alram"): the game events recorded for offers
// and the offer instances created from them. An instance is active for its product's minutes
// or until bought; instances are never removed, so a product fires at most once per payload.
// Stored as {"Events":[...],"Instances":[...]}.
//
// The event list is bounded: past MaxEvents the oldest events are dropped, so events that
// some offer keeps waiting for can never grow the record without limit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

// The event kinds the rule services record.
namespace AlramEventKind {
inline constexpr std::string_view ContentOpen = "ContentOpen";
inline constexpr std::string_view CampaignResult = "CampaignResult";
inline constexpr std::string_view CardUnlock = "CardUnlock";
inline constexpr std::string_view CardLevel = "CardLevel";
inline constexpr std::string_view BuddyUnlock = "BuddyUnlock";
inline constexpr std::string_view BuddyPromote = "BuddyPromote";
inline constexpr std::string_view EquipGrade = "EquipGrade";
inline constexpr std::string_view Purchased = "Purchased";
inline constexpr std::string_view CampaignRewardsClaimed = "CampaignRewardsClaimed";
inline constexpr std::string_view CardObtain = "CardObtain";
inline constexpr int32_t CampaignResultDefeat = 0;
inline constexpr int32_t CampaignResultSuccess = 1;
inline constexpr int32_t CampaignResultQuit = 2;
}  // namespace AlramEventKind

struct AlramEvent {
    std::string Kind;
    std::string Payload;
    int32_t Arg = 0;
    std::string At;  // Unix seconds
};

struct AlramInstance {
    int32_t Id = 0;
    std::string Payload;
    std::string CreatedAt;  // Unix seconds
    bool Popped = false;
    bool Purchased = false;
};

class IReadOnlyUserAlramData {
public:
    using EventList = std::vector<std::shared_ptr<const AlramEvent>>;
    virtual ~IReadOnlyUserAlramData() = default;
    virtual const EventList& Events() const = 0;
    virtual const std::vector<std::unique_ptr<AlramInstance>>& Instances() const = 0;
    // The first instance of that product and payload (empty payload for none), or null.
    virtual const AlramInstance* Find(int32_t id, std::string_view payload) const = 0;
    [[nodiscard]] virtual Subscription SubscribeOnChanged(std::function<void()> handler) = 0;
};

class UserAlramData final : public profile::UserRecord, public IReadOnlyUserAlramData {
public:
    static constexpr size_t MaxEvents = 256;

    UserAlramData() : profile::UserRecord(profile::UserDataKind::Alram) {}

    std::string ToJson() const override;
    const EventList& Events() const override { return events_; }
    const std::vector<std::unique_ptr<AlramInstance>>& Instances() const override { return instances_; }
    const AlramInstance* Find(int32_t id, std::string_view payload) const override;
    Subscription SubscribeOnChanged(std::function<void()> handler) override {
        return OnChanged.Subscribe(std::move(handler));
    }

    // Appends an event stamped now (dropping the oldest past MaxEvents).
    void Internal_Record(std::string_view kind, std::string_view payload, int32_t arg);
    // The existing instance of (id, payload), else a new active one.
    AlramInstance& Internal_AddInstance(int32_t id, std::string_view payload);
    void Internal_MarkPopped(AlramInstance* instance);
    void Internal_MarkPurchased(AlramInstance* instance);
    // The events to keep; nothing happens when they are the very same events in order.
    void Internal_SetEvents(EventList keep);
    void Internal_MarkDirty() { MarkDirty(); }

    Event<> OnChanged;

protected:
    void ResetState() override;
    void ReadState(std::string_view json) override;

private:
    void Changed();

    EventList events_;
    std::vector<std::unique_ptr<AlramInstance>> instances_;
};

}  // namespace cb::player
