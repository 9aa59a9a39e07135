#pragma once
// The registered ledger: the backend's inventory is the authority. An immediate spend or grant
// is one inventory diff, journalled before it is sent; the local balance then follows the
// after-counts the server answers with. Deferred changes apply locally at once and ride along
// with the next diff as the currency record's pending amounts. Offline (client not started or
// not logged in) every operation goes to the offline ledger.
//
// A diff whose fate stays unknown is offset by "<id>-refund", which the server treats as a
// cancel of the diff (its exact inverse when it was applied, a tombstone when it never arrived).
// Conservation rules beyond that:
// - the pending deltas a diff carried are kept in its journal entry; they return to the record
//   only once the diff is known not to stand (rejected, or its refund settled);
// - a refund refused with a status means the diff stands: nothing is restored and the balances
//   are hydrated again;
// - while a refund is undecided no new diff is sent and no hydration runs: every diff (and every
//   online boot) first tries that refund again under the same id;
// - a diff whose journal write failed is not sent;
// - spends made offline are tracked as pending spends, so hydration does not give them back.
//
// Nothing is retried on a timer. One diff, initialisation or resync holds the ledger at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/ledger/IInventoryGateway.h"
#include "services/ledger/InventoryJournal.h"
#include "services/ledger/OneSlotGate.h"

namespace cb::platform::engine {
class IFileSystem;
}
namespace cb::player {
class UserCurrencyData;
}

namespace cb::services {

class IInventoryReporter;
class IInventoryTransport;
class LocalInventoryGateway;
struct InventoryDiffAnswer;

class ServerInventoryGateway final : public IInventoryGateway {
public:
    static constexpr int32_t PageLimit = 100;
    static constexpr std::string_view RefundSuffix = "-refund";
    using RequestIdSource = std::function<std::string()>;

    // requestIds: the source of new request ids (32 lowercase hexadecimal digits of a secure
    // random 128-bit value when empty).
    ServerInventoryGateway(LocalInventoryGateway& local, player::UserCurrencyData& currency,
                           IInventoryReporter& reporter, IInventoryTransport& transport,
                           platform::engine::IFileSystem& fileSystem, std::filesystem::path dataFolder,
                           RequestIdSource requestIds = {});

    platform::async::Task<bool> AddAsync(const profile::Currency* currency, int32_t amount, std::string at,
                               std::string atDetail) override;
    platform::async::Task<bool> UseAsync(const profile::Currency* currency, int32_t amount, std::string at,
                               std::string atDetail) override;
    platform::async::Task<bool> AddDeferredAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                       std::string atDetail) override;
    platform::async::Task<bool> UseDeferredAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                       std::string atDetail) override;
    platform::async::Task<SettleOutcome> SettleAsync() override;
    platform::async::Task<void> SetAsync(const profile::Currency* currency, int32_t count) override;
    platform::async::Task<bool> ApplyObtainablesAsync(std::vector<text::ObtainableItem> items, std::string at,
                                            std::string atDetail, std::vector<std::string> itemDetails) override;
    platform::async::Task<void> InitializeAsync() override;
    platform::async::Task<void> ResyncAsync() override;

    bool Online() const;
    InventoryJournal& Journal() { return journal_; }
    static std::string NewRequestId();
    // The reward lines of an obtain list: its currencies and its buddies' fragments, merged by id.
    static std::vector<InventoryJournal::Item> ExtractCurrencyRewards(const std::vector<text::ObtainableItem>& items);

private:
    enum class Resolution { NotStanding, Standing, Dropped, Undecided };
    using Items = std::vector<InventoryJournal::Item>;

    platform::async::Task<SettleOutcome> RunDiffAsync(Items rewards, Items consumes, std::function<void()> localApply);
    platform::async::Task<Resolution> ResolveEntryAsync(InventoryJournal::Entry entry, bool fromEarlierRun);
    // Resolves a journal left behind; false while its refund stays undecided.
    platform::async::Task<bool> ResolveJournalAsync();
    platform::async::Task<bool> HydrateAsync();
    void ApplyAfterCounts(const InventoryDiffAnswer& answer);
    void RestoreDeferred(const std::vector<InventoryJournal::Pending>& deferred, bool rejected, bool fromEarlierRun);

    LocalInventoryGateway& local_;
    player::UserCurrencyData& currency_;
    IInventoryReporter& reporter_;
    IInventoryTransport& transport_;
    InventoryJournal journal_;
    OneSlotGate gate_;
    RequestIdSource requestIds_;
    // Entries of this run whose outcome is decided: a journal file whose delete failed is then
    // removed again, never resolved a second time.
    std::set<std::string> decided_;
    // The request ids this run wrote to the journal.
    std::set<std::string> written_;
};

}  // namespace cb::services
