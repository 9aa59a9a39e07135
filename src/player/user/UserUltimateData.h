#pragma once
// Which ultimate card each owner has equipped ("user_ultimate"); the player's owner key is
// the empty string, and the player's card joins the deck of every run.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

struct UserUltimateEntry {
    std::string Owner;
    std::string CardCode;

    bool operator==(const UserUltimateEntry&) const = default;
};

class IReadOnlyUserUltimateData {
public:
    virtual ~IReadOnlyUserUltimateData() = default;
    virtual const std::vector<UserUltimateEntry>& Entries() const = 0;
    virtual std::optional<std::string> GetEquipped(std::string_view owner) const = 0;
    virtual std::optional<std::string> FindOwner(std::string_view cardCode) const = 0;
    virtual bool IsEquipped(std::string_view owner, std::string_view cardCode) const = 0;
    virtual bool IsEquippedByAnyone(std::string_view cardCode) const = 0;
};

class UserUltimateData final : public profile::UserRecord, public IReadOnlyUserUltimateData {
public:
    static constexpr std::string_view PlayerOwner = "";

    UserUltimateData() : profile::UserRecord(profile::UserDataKind::Ultimate) {}

    std::string ToJson() const override;
    std::vector<std::shared_ptr<const cb::domain::Card>> GetCards() const override;
    const std::vector<UserUltimateEntry>& Entries() const override { return entries_; }
    const UserUltimateEntry* Find(std::string_view owner) const;
    std::optional<std::string> GetEquipped(std::string_view owner) const override;
    std::optional<std::string> FindOwner(std::string_view cardCode) const override;
    bool IsEquipped(std::string_view owner, std::string_view cardCode) const override;
    bool IsEquippedByAnyone(std::string_view cardCode) const override { return FindOwner(cardCode).has_value(); }

    void Internal_SetCard(std::string_view owner, std::string_view cardCode);
    void Internal_Clear(std::string_view owner);
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<> OnChanged;

protected:
    void ResetState() override { entries_.clear(); }
    void ReadState(std::string_view json) override;

private:
    std::vector<UserUltimateEntry> entries_;
};

// What equipping an ultimate card means: take it off (the owner wears it already), or put it
// on, taking it from the owner that holds it and replacing the owner's own card.
struct UltimateEquipPlan {
    bool IsUnequip = false;
    std::optional<std::string> TakeFromOwner;
    std::optional<std::string> ReplacedCardCode;

    bool operator==(const UltimateEquipPlan&) const = default;
};

class UltimateEquipPlanner {
public:
    static UltimateEquipPlan Compute(const IReadOnlyUserUltimateData* state, std::string_view owner,
                                     std::string_view cardCode);
};

}  // namespace cb::player
