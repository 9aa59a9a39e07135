/*
 * Turns record bonuses into stat entries, which the composer can ask for during a Binding's
 * lifetime.
 */
#include "app/UserStatRecords.h"

#include "managers/userdata/UserDataManager.h"
#include "profile/records/IUserData.h"

namespace cb::app {

std::vector<domain::UserStatEntry> UserStatRecords::Entries(const managers::UserDataManager& records) {
    std::vector<domain::UserStatEntry> entries;
    for (const profile::UserStatBonus& bonus : records.GetStats())
        entries.push_back({bonus.SubKey, bonus.StatCode, static_cast<float>(bonus.Value)});
    return entries;
}

UserStatRecords::Binding::Binding(const managers::UserDataManager& records) {
    // The source holds a reference, not a list: each call builds the entries afresh.
    domain::PlayerStatComposer::BindUserStats([&records] { return Entries(records); });
}

// Clears whichever source is bound, even a later Binding's, so lifetimes must not overlap.
UserStatRecords::Binding::~Binding() { domain::PlayerStatComposer::BindUserStats({}); }

}  // namespace cb::app
