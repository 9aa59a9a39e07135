#pragma once
// The interface of every player record: a fixed category key, the whole state as one JSON
// text, a dirty flag, and what the record gives the hero of every run (stat bonuses, default
// card enhance levels, cards, relics). An empty list means no contribution.
//
// LoadFromJson never throws. A text the record cannot read leaves the record in its initial
// state and marked IsLoadFailed until the next load that succeeds (or a reset with an empty
// text): such a record must not be saved, because its text would replace the backend's copy,
// which still holds what the player owns.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cb::domain {
class Card;
class Relics;
}  // namespace cb::domain

namespace cb::profile {

// One permanent stat bonus of the hero: applied under the sub key to the stat of that code.
struct UserStatBonus {
    std::string SubKey;
    std::string StatCode;
    int32_t Value = 0;

    bool operator==(const UserStatBonus&) const = default;
};

// A default enhance level of one card in runs.
struct UserCardEnhance {
    std::shared_ptr<const cb::domain::Card> Card;
    int32_t Level = 0;
};

class IUserData {
public:
    virtual ~IUserData() = default;

    virtual std::string_view Category() const = 0;
    // Changed since it was last loaded, cleared or saved.
    virtual bool IsDirty() const = 0;
    virtual std::string ToJson() const = 0;
    // Replaces the whole state by the text's; an empty text gives the initial state. False
    // when the text could not be read (the record then holds its initial state and
    // IsLoadFailed is set); the log line names the record and the error, never the text.
    virtual bool LoadFromJson(std::string_view json) = 0;
    virtual void ClearDirty() = 0;
    // The last load was refused: the record holds its initial state in place of the stored one.
    virtual bool IsLoadFailed() const = 0;

    virtual std::vector<UserStatBonus> GetStats() const { return {}; }
    virtual std::vector<UserCardEnhance> GetDefCardEnhance() const { return {}; }
    virtual std::vector<std::shared_ptr<const cb::domain::Card>> GetCards() const { return {}; }
    virtual std::vector<std::shared_ptr<const cb::domain::Relics>> GetRelics() const { return {}; }
};

}  // namespace cb::profile
