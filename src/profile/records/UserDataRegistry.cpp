/*
 * Routes work to the player records by category key: the key is turned into its enum value, which
 * is the index of the record's slot in records_. Calls over the whole registry walk that array
 * from front to back and skip empty slots, so results come out in enum order. Saving takes two
 * steps: CollectDirty gathers the texts and leaves the flags set, and ClearSaved later clears them
 * for the categories the caller names. LoadAll and ResetAll raise OnDataReloaded after their loop
 * has ended, not once per record.
 */
#include "profile/records/UserDataRegistry.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace cb::profile {

// Each check throws before the slot is written, and Add calls Attach only after this returns, so a
// refused record changes neither records_ nor views_.
void UserDataRegistry::Place(std::unique_ptr<IUserData> record) {
    if (!record) throw std::invalid_argument("[UserDataRegistry] no record given");
    const auto kind = UserDataKindOf(record->Category());
    if (!kind) throw std::invalid_argument("[UserDataRegistry] unknown category: " + std::string(record->Category()));
    auto& slot = records_[static_cast<size_t>(*kind)];
    if (slot) throw std::invalid_argument("[UserDataRegistry] category registered twice: " + std::string(record->Category()));
    slot = std::move(record);
}

IUserData* UserDataRegistry::Find(std::string_view category) const {
    const auto kind = UserDataKindOf(category);
    return kind ? Get(*kind) : nullptr;
}

std::vector<IUserData*> UserDataRegistry::GetAll() const {
    std::vector<IUserData*> all;
    for (const auto& record : records_) {
        if (record) all.push_back(record.get());
    }
    return all;
}

namespace {
// Each part is a local value, so its items can be moved out without touching the record. Parts of
// 2, 0 and 3 items give one list of 5.
template <class Item, class Read>
std::vector<Item> Concatenate(const std::array<std::unique_ptr<IUserData>, UserDataKindCount>& records, Read read) {
    std::vector<Item> all;
    for (const auto& record : records) {
        if (!record) continue;
        auto part = read(*record);
        all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return all;
}
}  // namespace

std::vector<UserStatBonus> UserDataRegistry::GetStats() const {
    return Concatenate<UserStatBonus>(records_, [](const IUserData& r) { return r.GetStats(); });
}

std::vector<UserCardEnhance> UserDataRegistry::GetDefCardEnhance() const {
    return Concatenate<UserCardEnhance>(records_, [](const IUserData& r) { return r.GetDefCardEnhance(); });
}

std::vector<std::shared_ptr<const cb::domain::Card>> UserDataRegistry::GetCards() const {
    return Concatenate<std::shared_ptr<const cb::domain::Card>>(records_, [](const IUserData& r) { return r.GetCards(); });
}

std::vector<std::shared_ptr<const cb::domain::Relics>> UserDataRegistry::GetRelics() const {
    return Concatenate<std::shared_ptr<const cb::domain::Relics>>(records_,
                                                                  [](const IUserData& r) { return r.GetRelics(); });
}

std::vector<std::string> UserDataRegistry::LoadAll(const std::vector<UserDataText>& texts) {
    std::vector<std::string> failed;
    for (const auto& text : texts) {
        IUserData* record = Find(text.Category);
        if (!record) {
            cb::log::Warning("[UserDataRegistry] no record for category: " + text.Category);
            continue;
        }
        if (!record->LoadFromJson(text.Json)) failed.push_back(text.Category);
        // Runs after a refused text too. A flag left over from before the load would otherwise
        // mark the freshly loaded state as a change to save.
        record->ClearDirty();
    }
    OnDataReloaded.Raise();
    return failed;
}

std::vector<UserDataText> UserDataRegistry::CollectDirty() const {
    std::vector<UserDataText> dirty;
    for (const auto& record : records_) {
        if (!record || !record->IsDirty()) continue;
        // Tested after IsDirty, so a refused record without changes gives no warning. The flag
        // stays set here, so the warning returns at each collection while both conditions hold.
        if (record->IsLoadFailed()) {
            cb::log::Warning("[UserDataRegistry] " + std::string(record->Category()) +
                             " is not saved: its stored text could not be read");
            continue;
        }
        dirty.push_back({std::string(record->Category()), record->ToJson()});
    }
    return dirty;
}

void UserDataRegistry::ClearSaved(const std::vector<std::string>& categories) {
    for (const auto& category : categories) {
        if (IUserData* record = Find(category)) record->ClearDirty();
    }
}

void UserDataRegistry::ResetAll() {
    for (const auto& record : records_) {
        // For a record built on UserRecord the empty text resets the state and also lifts the
        // load-failed mark, so later changes can be collected again.
        if (record) record->LoadFromJson({});
    }
    OnDataReloaded.Raise();
}

}  // namespace cb::profile
