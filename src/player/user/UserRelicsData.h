#pragma once
// The relics the player owns for good ("user_relics", {"Items":[{"CodeName":...}]}); each is
// given at the start of every run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

struct UserRelics {
    std::string CodeName;
};

class IReadOnlyUserRelicsData {
public:
    virtual ~IReadOnlyUserRelicsData() = default;
    [[nodiscard]] virtual cb::Subscription SubscribeChanged(std::function<void(const UserRelics&)> handler) = 0;
    virtual bool IsHave(const cb::domain::Relics* relics) const = 0;
    // The relic of every owned code in list order; codes without a relic row are skipped.
    virtual std::vector<std::shared_ptr<const cb::domain::Relics>> GetRelics() const = 0;
};

class UserRelicsData final : public profile::UserRecord, public IReadOnlyUserRelicsData {
public:
    UserRelicsData() : profile::UserRecord(profile::UserDataKind::Relics) {}

    std::string ToJson() const override;
    cb::Subscription SubscribeChanged(std::function<void(const UserRelics&)> handler) override {
        return OnChanged.Subscribe(std::move(handler));
    }
    bool IsHave(const cb::domain::Relics* relics) const override;
    std::vector<std::shared_ptr<const cb::domain::Relics>> GetRelics() const override;

    // False when owned already (or no relic given).
    bool Internal_AddRelics(const cb::domain::Relics* relics);
    void Internal_MarkDirty() { MarkDirty(); }

    const std::vector<UserRelics>& Items() const { return items_; }

    cb::Event<const UserRelics&> OnChanged;

protected:
    void ResetState() override { items_.clear(); }
    void ReadState(std::string_view json) override;

private:
    bool Owns(std::string_view code) const;

    std::vector<UserRelics> items_;
};

}  // namespace cb::player
