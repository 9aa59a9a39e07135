#pragma once
// The ledger under test over small tables (Coin 1, Gem 2, Stamina 3, Frag 4 and the buddy B1
// worth 10 Frag), an in-memory crash-modelling file system, a recording reporter and applier,
// and an in-process inventory server with the backend's request-id semantics: a repeated id
// answers what it answered before, "X-refund" cancels X once (its exact inverse, 409 when a
// count would fall below 0, a tombstone when X was never seen, after which X gets 409).

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "core/jobs/EventBus.h"
#include "platform/async/CompletionSource.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "services/ledger/IInventoryReporter.h"
#include "services/ledger/IInventoryTransport.h"
#include "services/ledger/IObtainableApplier.h"
#include "services/ledger/LedgerCurrencies.h"
#include "services/ledger/LocalInventoryGateway.h"
#include "services/ledger/ServerInventoryGateway.h"
#include "tests/fixtures/CrashingFileSystem.h"
#include "tests/fixtures/UserFixture.h"

namespace cb::services::testing {

using cb::tables::CurrencyUseType;
using session::NetCallResult;
using session::NetCallResultOf;
using session::NetOutcome;

constexpr int32_t kCoin = 1;
constexpr int32_t kGem = 2;
constexpr int32_t kStamina = 3;
constexpr int32_t kFrag = 4;

// Thrown by the transport where a test cuts the process off.
struct SimulatedCrash : std::runtime_error {
    SimulatedCrash() : std::runtime_error("simulated crash") {}
};

class InventoryServer {
public:
    std::map<int32_t, int64_t> Counts;
    // How often each request id changed the counts (refunds under their own id).
    std::map<std::string, int> Applied;
    std::vector<std::string> Received;

    struct Answer {
        int32_t Status = 200;
        std::string ErrorType;
        InventoryDiffAnswer Data;
    };

    Answer Diff(const InventoryDiffOrder& order) {
        Received.push_back(order.RequestId);
        const std::string suffix(ServerInventoryGateway::RefundSuffix);
        const std::vector<InventoryLine> none;
        const auto& rewards = order.Rewards ? *order.Rewards : none;
        const auto& consumes = order.Consumes ? *order.Consumes : none;
        const bool refund = order.RequestId.size() > suffix.size() &&
                            order.RequestId.compare(order.RequestId.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (!refund) {
            if (auto it = requests_.find(order.RequestId); it != requests_.end()) {
                if (it->second.Tombstone) return Answer{409, "REQUEST_CANCELLED", {}};
                return it->second.Stored;
            }
            Record& record = requests_[order.RequestId];
            record.Stored = Apply(order.RequestId, rewards, consumes);
            record.Done = record.Stored.Status == 200;
            record.Rewards = rewards;
            record.Consumes = consumes;
            return record.Stored;
        }
        const std::string original = order.RequestId.substr(0, order.RequestId.size() - suffix.size());
        auto it = requests_.find(original);
        if (it == requests_.end()) {
            requests_[original].Tombstone = true;
            return Current(rewards, consumes);
        }
        Record& record = it->second;
        if (!record.Done || record.Cancelled || record.Tombstone) return Current(rewards, consumes);
        Answer answer = Apply(order.RequestId, record.Consumes, record.Rewards);
        if (answer.Status != 200) return Answer{409, "REFUND_CONFLICT", {}};
        record.Cancelled = true;
        return answer;
    }

    InventoryListPage Page(int32_t page, int32_t limit) const {
        InventoryListPage result;
        int32_t index = 0;
        for (const auto& [id, count] : Counts) {
            if (index >= page * limit && index < (page + 1) * limit) result.Items.push_back({id, count});
            ++index;
        }
        return result;
    }

private:
    struct Record {
        bool Done = false;
        bool Cancelled = false;
        bool Tombstone = false;
        std::vector<InventoryLine> Rewards;
        std::vector<InventoryLine> Consumes;
        Answer Stored;
    };

    Answer Apply(const std::string& id, const std::vector<InventoryLine>& rewards, const std::vector<InventoryLine>& consumes) {
        std::map<int32_t, int64_t> next = Counts;
        for (const auto& l : rewards) next[l.ItemId] += l.Count;
        for (const auto& l : consumes) {
            next[l.ItemId] -= l.Count;
            if (next[l.ItemId] < 0) return Answer{400, "ITEM_NOT_ENOUGH", {}};
        }
        Counts = next;
        ++Applied[id];
        Answer answer;
        for (const auto& l : rewards) answer.Data.Rewards.push_back({l.ItemId, Counts[l.ItemId]});
        for (const auto& l : consumes) answer.Data.Consumes.push_back({l.ItemId, Counts[l.ItemId]});
        return answer;
    }
    Answer Current(const std::vector<InventoryLine>& rewards, const std::vector<InventoryLine>& consumes) {
        Answer answer;
        for (const auto& l : rewards) answer.Data.Rewards.push_back({l.ItemId, Counts[l.ItemId]});
        for (const auto& l : consumes) answer.Data.Consumes.push_back({l.ItemId, Counts[l.ItemId]});
        return answer;
    }

    std::map<std::string, Record> requests_;
};

// What the gate hands back for one diff attempt.
enum class Delivery {
    Deliver,         // the server gets it once and the answer comes back
    DeliverTwice,    // the request arrives twice; the second answer comes back
    DeliverLost,     // the server applies it; the caller learns nothing (timeout, dropped answer)
    DeliverNoData,   // the server applies it; the answer carries no usable data
    LostBefore,      // never reaches the server, outcome unknown (500 before apply)
    Refused,         // refused with a status before anything is applied
    RefusedNoStatus, // the gate refuses to send (kick in progress)
    CrashBefore,     // the process dies before the request leaves
    CrashAfter,      // the server applies it, then the process dies
};

class FakeTransport final : public IInventoryTransport {
public:
    explicit FakeTransport(InventoryServer& server) : server_(server) {}

    bool IsOnline = true;
    std::deque<Delivery> Plan;  // one per diff call; Deliver when empty
    int32_t RefusedStatus = 400;
    std::string RefusedType = "VALIDATION_FAILED";
    std::vector<InventoryDiffOrder> Orders;
    std::vector<bool> Guards;
    int ListCalls = 0;
    int FailListPage = -1;
    // When set, the next diff waits for it before it reaches the server.
    std::optional<platform::async::CompletionSource<void>> Hold;
    std::map<int32_t, int64_t> ListOverride;  // items listed instead of the server's (paging tests)

    bool Online() const override { return IsOnline; }

    platform::async::Task<NetCallResultOf<InventoryDiffAnswer>> DiffAsync(InventoryDiffOrder order, bool guard) override {
        Orders.push_back(order);
        Guards.push_back(guard);
        if (Hold) {
            auto hold = *Hold;
            Hold.reset();
            co_await hold.Task();
        }
        const Delivery delivery = Plan.empty() ? Delivery::Deliver : Plan.front();
        if (!Plan.empty()) Plan.pop_front();
        NetCallResultOf<InventoryDiffAnswer> result;
        InventoryServer::Answer answer;
        switch (delivery) {
            case Delivery::CrashBefore: throw SimulatedCrash();
            case Delivery::LostBefore:
                result.Outcome = NetOutcome::Unknown;
                result.StatusCode = 500;
                result.Message = "Internal Server Error";
                co_return result;
            case Delivery::Refused:
                result.Outcome = NetOutcome::DefinitiveReject;
                result.StatusCode = RefusedStatus;
                result.ErrorType = RefusedType;
                co_return result;
            case Delivery::RefusedNoStatus:
                result.Outcome = NetOutcome::DefinitiveReject;
                result.StatusCode = 0;
                result.ErrorType = "KICK_IN_PROGRESS";
                co_return result;
            case Delivery::DeliverTwice: server_.Diff(order); [[fallthrough]];
            default: answer = server_.Diff(order);
        }
        if (delivery == Delivery::CrashAfter) throw SimulatedCrash();
        if (delivery == Delivery::DeliverLost) {
            result.Outcome = NetOutcome::Unknown;
            result.Message = "timeout";
            co_return result;
        }
        if (answer.Status != 200) {
            result.Outcome = NetOutcome::DefinitiveReject;
            result.StatusCode = answer.Status;
            result.ErrorType = answer.ErrorType;
            co_return result;
        }
        result.Outcome = NetOutcome::Success;
        if (delivery != Delivery::DeliverNoData) result.Value = answer.Data;
        co_return result;
    }

    platform::async::Task<NetCallResultOf<InventoryListPage>> ListAsync(int32_t page, int32_t limit) override {
        ++ListCalls;
        NetCallResultOf<InventoryListPage> result;
        if (page == FailListPage) {
            result.Outcome = NetOutcome::Unknown;
            result.Message = "timeout";
            co_return result;
        }
        result.Outcome = NetOutcome::Success;
        if (ListOverride.empty()) {
            result.Value = server_.Page(page, limit);
        } else {
            InventoryServer listed;
            listed.Counts = ListOverride;
            result.Value = listed.Page(page, limit);
        }
        co_return result;
    }

private:
    InventoryServer& server_;
};

class RecordingReporter final : public IInventoryReporter {
public:
    std::vector<std::string> Lines;
    void CurrencyChanged(const profile::Currency& currency, int32_t amount, bool earned, const std::string& at,
                         const std::string& atDetail) override {
        Lines.push_back((earned ? "earn " : "spend ") + std::string(currency.CodeName()) + " " + std::to_string(amount) +
                        " " + at + " " + atDetail);
    }
    void Obtained(const std::vector<text::ObtainableItem>& items, const std::string& at, const std::string&,
                  const std::vector<std::string>&) override {
        Lines.push_back("obtained " + std::to_string(items.size()) + " " + at);
    }
    void ObtainedForOffers(const std::vector<text::ObtainableItem>& items, const std::string& at) override {
        Lines.push_back("offers " + std::to_string(items.size()) + " " + at);
    }
};

// Applies currencies to the currency record and counts card copies, as the record registry does.
class RecordingApplier final : public IObtainableApplier {
public:
    explicit RecordingApplier(player::UserCurrencyData& currency) : currency_(currency) {}
    std::map<std::string, int32_t> Cards;
    void AddObtainableItems(const std::vector<text::ObtainableItem>& items) override {
        for (const auto& item : items) {
            if (item.ObtainableItemType() == text::ObtainableItemType::Currency) {
                currency_.Internal_AddCurrency(LedgerCurrencies::ByCode(item.Code()), item.Value());
            } else if (item.ObtainableItemType() == text::ObtainableItemType::Card) {
                Cards[item.Code()] += item.Value();
            }
        }
    }

private:
    player::UserCurrencyData& currency_;
};

// Runs a task that finishes without the main loop (every fake answers at once).
template <class T>
T Await(platform::async::Task<T> task) {
    EXPECT_TRUE(task.IsCompleted());
    if constexpr (!std::is_void_v<T>) return task.Result();
    else task.Result();
}

class LedgerTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        cb::tables::SpecRowSet rows;
        rows.ServerItem = {profile::testing::CurrencyRow(kCoin, "Coin", CurrencyUseType::None),
                           profile::testing::CurrencyRow(kGem, "Gem", CurrencyUseType::None),
                           profile::testing::CurrencyRow(kStamina, "Stamina", CurrencyUseType::None),
                           profile::testing::CurrencyRow(kFrag, "Frag", CurrencyUseType::None)};
        cb::tables::BuddyRow buddy;
        buddy.Id = 1;
        buddy.CodeName = "B1";
        buddy.PieceCurrency = "Frag";
        buddy.UnlockFragments = 10;
        rows.Buddy = {buddy};
        UseTables(std::move(rows));
        Build();
    }

    // (Re)builds every client object over the same files and server, with the currency record
    // as last saved.
    void Build(const std::string& savedRecord = "") {
        ledger_.reset();
        local_.reset();
        applier_.reset();
        currency_ = std::make_unique<player::UserCurrencyData>();
        if (!savedRecord.empty()) {
            EXPECT_TRUE(currency_->LoadFromJson(savedRecord));
        }
        applier_ = std::make_unique<RecordingApplier>(*currency_);
        local_ = std::make_unique<LocalInventoryGateway>(*applier_, *currency_, reporter_);
        ledger_ = std::make_unique<ServerInventoryGateway>(*local_, *currency_, reporter_, *transport, files_, "/data",
                                                           [this] { return "r" + std::to_string(++nextId_); });
    }
    // Server and local balances of one currency start equal.
    void Seed(int32_t itemId, int64_t count) {
        server_.Counts[itemId] = count;
        currency_->Internal_HydrateCount(C(itemId), count);
    }
    const profile::Currency* C(int32_t itemId) { return LedgerCurrencies::ByItemId(itemId); }
    int32_t Count(int32_t itemId) { return currency_->GetCurrencyCount(C(itemId)); }
    int32_t Unsettled(int32_t itemId) {
        for (const auto& e : currency_->Entries()) {
            if (e.CodeName == std::string(C(itemId)->CodeName())) return e.Unsettled;
        }
        return 0;
    }
    bool JournalExists() { return files_.Exists("/data/inventory_journal.json"); }

    InventoryServer server_;
    FakeTransport transport_{server_};
    // What the ledger is built over: the fake unless a test puts the gated transport in.
    IInventoryTransport* transport = &transport_;
    platform::engine::test::CrashingFileSystem files_;
    RecordingReporter reporter_;
    std::unique_ptr<player::UserCurrencyData> currency_;
    std::unique_ptr<RecordingApplier> applier_;
    std::unique_ptr<LocalInventoryGateway> local_;
    std::unique_ptr<ServerInventoryGateway> ledger_;
    int nextId_ = 0;
};

}  // namespace cb::services::testing
