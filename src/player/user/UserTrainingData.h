#pragma once
// The attack and HP training levels ("user_training", an indented {"AtkLevel","HpLevel"});
// they give the hero the training stat bonus. A text that cannot be read loads as levels 0
// and keeps the record out of saves, so the stored levels are never overwritten by zeros.

#include <cstdint>
#include <functional>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

class IReadOnlyUserTrainingData {
public:
    virtual ~IReadOnlyUserTrainingData() = default;
    [[nodiscard]] virtual cb::Subscription SubscribeChanged(std::function<void()> h) = 0;
    virtual int32_t AtkLevel() const = 0;
    virtual int32_t HpLevel() const = 0;
};

class UserTrainingData final : public profile::UserRecord, public IReadOnlyUserTrainingData {
public:
    UserTrainingData() : profile::UserRecord(profile::UserDataKind::Training) {}

    std::string ToJson() const override;
    std::vector<profile::UserStatBonus> GetStats() const override;
    cb::Subscription SubscribeChanged(std::function<void()> h) override { return OnChanged.Subscribe(std::move(h)); }
    int32_t AtkLevel() const override { return atkLevel_; }
    int32_t HpLevel() const override { return hpLevel_; }

    void Internal_SetLevels(int32_t atkLevel, int32_t hpLevel);
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<> OnChanged;

protected:
    void ResetState() override {
        atkLevel_ = 0;
        hpLevel_ = 0;
    }
    void ReadState(std::string_view json) override;

private:
    int32_t atkLevel_ = 0;
    int32_t hpLevel_ = 0;
};

}  // namespace cb::player
