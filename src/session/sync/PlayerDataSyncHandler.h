#pragma once
// Keeps the player records in step with the backend's player data: the boot's load of every
// category, the save of the changed records after every rule operation, and the save of every
// record. Every call goes through the gate.
//
// What the sync guards beyond the plain load and save:
// - while the backend client is not started nothing is sent and the dirty flags stay, so the
//   changes go with the first save after the start;
// - a save clears the flag of a record only when the record still holds the text that was
//   sent (a change made while the save was in flight goes with the next save);
// - the backend's limits are checked before sending: at most MaxCategories categories and
//   MaxBodyBytes of body per request (larger sets go in several requests), keys of 1 to
//   MaxCategoryKeyLength characters; a record that alone breaks a limit is reported, stays dirty
//   and does not keep the others from being saved;
// - a load in which any record refuses its text puts every record back as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "session/auth/NetSessionApi.h"
#include "session/gate/NetCallResult.h"

namespace cb::profile {
class UserDataRegistry;
struct UserDataText;
}  // namespace cb::profile

namespace cb::session {

class PlayerDataSyncHandler {
public:
    enum class SyncOutcome : int32_t { Ok = 0, Error = 1 };
    struct LoadResult {
        SyncOutcome Status = SyncOutcome::Ok;
        NetBlock Block = NetBlock::None;
    };

    static constexpr std::size_t MaxCategories = 50;
    static constexpr std::size_t MaxCategoryKeyLength = 100;
    static constexpr std::size_t MaxBodyBytes = 1024 * 1024;

    PlayerDataSyncHandler(profile::UserDataRegistry& registry, NetSessionClients clients);

    platform::async::Task<LoadResult> LoadAllAsync(platform::async::CancellationToken ct);
    platform::async::Task<SyncOutcome> SaveDirtyAsync(platform::async::CancellationToken ct);
    platform::async::Task<SyncOutcome> SaveAllAsync(platform::async::CancellationToken ct);

    // The texts split into requests within the limits; texts that break a limit on their own
    // go to rejected.
    static std::vector<std::vector<profile::UserDataText>> Batches(std::vector<profile::UserDataText> texts,
                                                                   std::vector<std::string>& rejected);

private:
    bool IsStarted() const;
    platform::async::Task<SyncOutcome> SaveAsync(std::vector<profile::UserDataText> texts, platform::async::CancellationToken ct,
                                  const char* caller, const char* failureLine);
    platform::async::Task<NetCallResult> SendAsync(const std::vector<profile::UserDataText>& texts, platform::async::CancellationToken ct,
                                         const char* caller);

    profile::UserDataRegistry& registry_;
    NetSessionClients clients_;
};

}  // namespace cb::session
