/*
 * Runs the online ledger by turning each change into one diff and taking the resulting counts from
 * the server. While offline, operations fall back to LocalInventoryGateway, and deferred ones go
 * there in either state to wait as pending deltas. RunDiffAsync is the centre: under the gate it
 * resolves any old journal entry, adds the pending deltas, journals the entry, sends it, then
 * applies counts or restores the deltas. A diff of unknown fate is offset by a refund through
 * ResolveEntryAsync. InitializeAsync and ResyncAsync resolve the journal before they read the full
 * listing.
 */
#include "services/ledger/ServerInventoryGateway.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

#include "core/jobs/EventBus.h"
#include "platform/base/Log.h"
#include "platform/io/Hex.h"
#include "platform/io/SecureRandom.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "services/ledger/IInventoryReporter.h"
#include "services/ledger/IInventoryTransport.h"
#include "services/ledger/LedgerCurrencies.h"
#include "services/ledger/LocalInventoryGateway.h"

namespace cb::services {

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// A server that keeps answering full pages is not followed for ever.
constexpr int32_t kMaxPages = 10000;

using Items = std::vector<InventoryJournal::Item>;

// Keeps one line per item id and caps the sum at the int32 maximum: a line of 2147483647 plus 5
// stays at 2147483647. The sum is formed in 64 bits, so the cap is applied before anything can
// wrap. Counts of zero or less add no line, which matters because the journal refuses a Count
// below 1.
void AddMerged(Items& lines, int32_t itemId, int64_t count) {
    if (count <= 0) return;
    for (auto& line : lines) {
        if (line.ItemId == itemId) {
            line.Count = static_cast<int32_t>(std::min<int64_t>(kInt32Max, line.Count + count));
            return;
        }
    }
    lines.push_back({itemId, static_cast<int32_t>(std::min<int64_t>(kInt32Max, count))});
}

// Dereferences the currency without a check; callers rule out null first.
Items One(const profile::Currency* currency, int32_t count) {
    Items lines;
    lines.push_back(InventoryJournal::Item{static_cast<int32_t>(currency->ID()), count});
    return lines;
}

// An empty list is sent as absent, not as a list without lines.
std::optional<std::vector<InventoryLine>> WireLines(const Items& lines) {
    if (lines.empty()) return std::nullopt;
    std::vector<InventoryLine> wire;
    for (const auto& line : lines) wire.push_back({line.ItemId, line.Count});
    return wire;
}

std::string Describe(const session::NetCallResult& result) {
    return fmt::format("{} {} (status {})", result.ErrorType.value_or(""), result.Message.value_or(""),
                       result.StatusCode);
}

// A rejection without a status is the gate refusing to send while a kick is under way; what an
// earlier attempt of the same call did is then not known.
bool IsDefinitiveRejection(const session::NetCallResult& result) {
    // With status 0 the result falls through to the unknown branch in RunDiffAsync, which offsets
    // the diff instead of simply taking it as refused.
    return result.Outcome == session::NetOutcome::DefinitiveReject && result.StatusCode != 0;
}

// Stops local grants from being recorded as pending while items are applied whose currency the
// current diff has already carried; otherwise the next diff would send the same grant again. The
// destructor switches tracking on whatever the state was before, so these scopes must not be
// nested.
class SuspendGrantTracking {
public:
    explicit SuspendGrantTracking(player::UserCurrencyData& currency) : currency_(currency) {
        currency_.Internal_SetGrantTrackingSuppressed(true);
    }
    ~SuspendGrantTracking() { currency_.Internal_SetGrantTrackingSuppressed(false); }
    SuspendGrantTracking(const SuspendGrantTracking&) = delete;
    SuspendGrantTracking& operator=(const SuspendGrantTracking&) = delete;

private:
    player::UserCurrencyData& currency_;
};

}  // namespace

ServerInventoryGateway::ServerInventoryGateway(LocalInventoryGateway& local, player::UserCurrencyData& currency,
                                               IInventoryReporter& reporter, IInventoryTransport& transport,
                                               platform::engine::IFileSystem& fileSystem, std::filesystem::path dataFolder,
                                               RequestIdSource requestIds)
    : local_(local),
      currency_(currency),
      reporter_(reporter),
      transport_(transport),
      journal_(fileSystem, std::move(dataFolder)),
      requestIds_(requestIds ? std::move(requestIds) : RequestIdSource(&ServerInventoryGateway::NewRequestId)) {}

bool ServerInventoryGateway::Online() const { return transport_.Online(); }

// Sixteen random bytes become 32 lowercase hex characters.
std::string ServerInventoryGateway::NewRequestId() {
    const auto bytes = platform::io::SecureRandom::Bytes(16);
    return platform::io::Hex::EncodeLower(bytes);
}

// Collects what the server has to be told about an obtain list: currencies, and buddies converted
// to fragments. Other item types give no line and exist only in the local apply. Items of the same
// currency merge, so values 3 and 4 become one line of 7.
std::vector<InventoryJournal::Item> ServerInventoryGateway::ExtractCurrencyRewards(
    const std::vector<text::ObtainableItem>& items) {
    Items rewards;
    for (const auto& item : items) {
        switch (item.ObtainableItemType()) {
            case text::ObtainableItemType::Currency: {
                const profile::Currency* currency = LedgerCurrencies::ByCode(item.Code());
                if (currency && item.Value() > 0) AddMerged(rewards, static_cast<int32_t>(currency->ID()), item.Value());
                break;
            }
            case text::ObtainableItemType::Buddy: {
                const auto fragments = LedgerCurrencies::FragmentsOf(item.Code(), item.Value());
                if (fragments && fragments->Amount > 0) {
                    AddMerged(rewards, static_cast<int32_t>(fragments->Currency->ID()), fragments->Amount);
                }
                break;
            }
            default: break;
        }
    }
    return rewards;
}

// ---- Operations ---------------------------------------------------------------------------

platform::async::Task<bool> ServerInventoryGateway::AddAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                                   std::string atDetail) {
    if (!Online()) co_return local_.Add(currency, amount, at, atDetail);
    // Nothing to grant counts as success, and no diff is sent, so pending deltas stay where they
    // are.
    if (!currency || amount < 1) co_return true;
    // The record is not touched here: the new count comes from the server's answer inside
    // RunDiffAsync. Rejected and Unknown both become false.
    const SettleOutcome outcome = co_await RunDiffAsync(One(currency, amount), {}, {});
    if (outcome != SettleOutcome::Settled) co_return false;
    if (!at.empty()) reporter_.CurrencyChanged(*currency, amount, true, at, atDetail);
    co_return true;
}

platform::async::Task<bool> ServerInventoryGateway::UseAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                                   std::string atDetail) {
    if (!Online()) {
        // An offline spend is pending like a deferred one, so the next hydration keeps it spent.
        if (!local_.Use(currency, amount, at, atDetail)) co_return false;
        currency_.Internal_TrackUnsettledConsume(currency, amount);
        co_return true;
    }
    if (!currency) co_return false;
    if (amount < 1) co_return true;
    // Checked against the local count first, so a spend the player cannot afford costs no call and
    // writes no journal entry.
    if (currency_.GetCurrencyCount(currency) < amount) co_return false;
    const SettleOutcome outcome = co_await RunDiffAsync({}, One(currency, amount), {});
    if (outcome != SettleOutcome::Settled) co_return false;
    // The local Use is bypassed on this path, so its stamina event has to be raised here, and only
    // after the server has accepted the spend.
    if (std::string_view(currency->CodeName()) == "Stamina") core::EventBus::Notify("Stamina.Use", amount);
    if (!at.empty()) reporter_.CurrencyChanged(*currency, amount, false, at, atDetail);
    co_return true;
}

platform::async::Task<bool> ServerInventoryGateway::AddDeferredAsync(const profile::Currency* currency, int32_t amount,
                                                           std::string at, std::string atDetail) {
    // Takes no gate and sends nothing, even online. The record keeps the grant as a pending
    // amount, which the next diff collects.
    co_return local_.Add(currency, amount, at, atDetail);
}

platform::async::Task<bool> ServerInventoryGateway::UseDeferredAsync(const profile::Currency* currency, int32_t amount,
                                                           std::string at, std::string atDetail) {
    if (!local_.Use(currency, amount, at, atDetail)) co_return false;
    // Add leaves its pending amount in the record by itself, but a spend has to be tracked
    // explicitly. It comes after a successful Use, so a refused spend leaves no negative delta
    // behind.
    currency_.Internal_TrackUnsettledConsume(currency, amount);
    co_return true;
}

platform::async::Task<SettleOutcome> ServerInventoryGateway::SettleAsync() {
    if (!Online()) co_return SettleOutcome::Settled;
    // With no lines of its own, the diff consists of the pending deltas alone; if there are none,
    // nothing is sent and the result is Settled.
    co_return co_await RunDiffAsync({}, {}, {});
}

platform::async::Task<void> ServerInventoryGateway::SetAsync(const profile::Currency* currency, int32_t count) {
    if (!Online()) {
        currency_.Internal_SetCurrency(currency, count);
        co_return;
    }
    if (!currency) co_return;
    const int64_t current = currency_.GetCurrencyCount(currency);
    // Online, a negative count is treated as 0. The server is sent a difference and not a total:
    // going from 10 to 4 consumes 6, going from 4 to 10 rewards 6, and an equal count sends
    // nothing.
    const int64_t target = std::max(count, 0);
    if (target > current) {
        co_await RunDiffAsync(One(currency, static_cast<int32_t>(target - current)), {}, {});
    } else if (target < current) {
        co_await RunDiffAsync({}, One(currency, static_cast<int32_t>(current - target)), {});
    }
}

platform::async::Task<bool> ServerInventoryGateway::ApplyObtainablesAsync(std::vector<text::ObtainableItem> items,
                                                                std::string at, std::string atDetail,
                                                                std::vector<std::string> itemDetails) {
    if (items.empty()) co_return true;
    if (!Online()) {
        local_.Apply(items, at, atDetail, itemDetails);
        co_return true;
    }
    // Capturing items by reference is sound because they live in this coroutine's frame, which
    // outlasts the awaited RunDiffAsync. The empty at keeps Apply silent, so the reports go out
    // only after the outcome is known.
    auto localApply = [this, &items] {
        const SuspendGrantTracking suspended(currency_);
        local_.Apply(items, {}, {}, {});
    };
    // A list without currencies still goes through RunDiffAsync: with no pending deltas either, it
    // sends nothing and just runs localApply.
    const SettleOutcome outcome = co_await RunDiffAsync(ExtractCurrencyRewards(items), {}, localApply);
    if (outcome != SettleOutcome::Settled) co_return false;
    if (!at.empty()) {
        reporter_.Obtained(items, at, atDetail, itemDetails);
        reporter_.ObtainedForOffers(items, at);
    }
    co_return true;
}

platform::async::Task<void> ServerInventoryGateway::InitializeAsync() {
    if (!Online()) co_return;
    auto hold = co_await gate_.HoldAsync();
    try {
        // Hydration waits for the journal: while an earlier refund is undecided, the local counts
        // are kept. A failure here is logged and swallowed, so start-up continues with the cached
        // counts.
        if (co_await ResolveJournalAsync()) co_await HydrateAsync();
    } catch (const std::exception& e) {
        log::Warning(std::string("[ServerInventory] 초기화 실패(로컬 캐시로 계속): ") + e.what());
    }
}

platform::async::Task<void> ServerInventoryGateway::ResyncAsync() {
    if (!Online()) co_return;
    // Resync takes the same gate as a diff, so its listing cannot be applied halfway through one.
    auto hold = co_await gate_.HoldAsync();
    try {
        if (co_await ResolveJournalAsync()) co_await HydrateAsync();
    } catch (const std::exception& e) {
        log::Warning(std::string("[ServerInventory] 재동기화 실패(로컬 캐시로 계속): ") + e.what());
    }
}

// ---- One diff -----------------------------------------------------------------------------

platform::async::Task<SettleOutcome> ServerInventoryGateway::RunDiffAsync(Items rewards, Items consumes,
                                                                std::function<void()> localApply) {
    // The guard is held until this coroutine ends, offsets and hydration included. The journal has
    // one slot, so a second diff entering earlier could overwrite the entry of one still in
    // flight.
    auto hold = co_await gate_.HoldAsync();
    if (!co_await ResolveJournalAsync()) {
        log::Warning("[ServerInventory] diff 보류: an earlier refund is still undecided; nothing sent");
        co_return SettleOutcome::Unknown;
    }

    InventoryJournal::Entry entry;
    entry.RequestId = requestIds_();
    // Merging again gives one line per item on each side, but the sides are not netted: a reward
    // of 5 with a pending delta of -3 on the same currency is sent as Rewards 5 and Consumes 3.
    for (const auto& line : rewards) AddMerged(entry.Rewards, line.ItemId, line.Count);
    for (const auto& line : consumes) AddMerged(entry.Consumes, line.ItemId, line.Count);

    // Carry the pending deltas; codes that resolve to no currency go back untouched.
    std::map<std::string, int32_t> setAside;
    // Taking removes the deltas from the record, so from here each path that does not settle must
    // either restore them or leave them in the journal for a later attempt.
    if (const auto taken = currency_.Internal_TakeUnsettled()) {
        for (const auto& [code, delta] : *taken) {
            const profile::Currency* currency = LedgerCurrencies::ByCode(code);
            if (!currency) {
                log::Warning(fmt::format("[ServerInventory] 미정산 해석 실패 — 원복 후 다음 diff 재시도: {} x{}", code, delta));
                setAside[code] = delta;
                continue;
            }
            const auto id = static_cast<int32_t>(currency->ID());
            if (delta > 0) {
                AddMerged(entry.Rewards, id, delta);
            } else {
                // Widened before the sign is flipped, because the negation of the smallest int32,
                // 2147483648, does not fit; AddMerged then caps it at 2147483647.
                AddMerged(entry.Consumes, id, -static_cast<int64_t>(delta));
            }
            // Remembered by code and signed delta, apart from the merged lines, so exactly this
            // part can go back to the record if the diff does not stand.
            entry.Deferred.push_back({code, delta});
        }
        if (!setAside.empty()) currency_.Internal_RestoreUnsettled(&setAside, false);
    }

    // Nothing to tell the server, yet localApply must still run: equipment or cards obtained
    // without any currency arrive here.
    if (entry.Rewards.empty() && entry.Consumes.empty()) {
        if (localApply) localApply();
        co_return SettleOutcome::Settled;
    }

    // The entry must be on disk before the request leaves, since a crash after sending can be
    // resolved only from the journal.
    if (!journal_.Save(entry)) {
        // Unjournalled it could not be offset after a crash: it is not sent at all.
        RestoreDeferred(entry.Deferred, false, false);
        co_return SettleOutcome::Unknown;
    }
    // Marks the entry as this run's own, which later tells ResolveJournalAsync that the record in
    // memory has already given up its deltas.
    written_.insert(entry.RequestId);

    // Named, not a temporary: GCC 12 destroys an aggregate temporary argument of a coroutine twice.
    InventoryDiffOrder order{entry.RequestId, WireLines(entry.Rewards), WireLines(entry.Consumes)};
    auto result = co_await transport_.DiffAsync(std::move(order), true);

    if (IsDefinitiveRejection(result)) {
        log::Warning("[ServerInventory] diff 거부: " + Describe(result) + " " + entry.RequestId);
        // Marked as decided before the delete. Should the delete fail, the next
        // ResolveJournalAsync finds the id here and only retries the deletion; without the mark it
        // would refund a spend the server never made.
        decided_.insert(entry.RequestId);
        journal_.DeleteFile();
        RestoreDeferred(entry.Deferred, true, false);
        co_return SettleOutcome::Rejected;
    }
    // Anything that is neither a success nor a definite rejection may have been applied by the
    // server, so it is offset at once while the gate is still held.
    if (!result.IsSuccess()) {
        log::Warning("[ServerInventory] diff 결과 불명 — 즉시 상쇄 시도: " + Describe(result) + " " + entry.RequestId);
        const Resolution resolution = co_await ResolveEntryAsync(entry, false);
        // A dropped grant or a standing diff moved the server's counts without telling us.
        if (resolution == Resolution::Standing || resolution == Resolution::Dropped) co_await HydrateAsync();
        co_return SettleOutcome::Unknown;
    }

    // The local apply must come before the server's counts. With 10 held and a reward of 5, it
    // makes 15 and the after count of 15 then confirms it; the other way round the reward would be
    // added on top of 15 and show 20.
    if (localApply) localApply();
    // A success without a body gives no after counts, so the full listing is read in their place.
    if (result.Value) {
        ApplyAfterCounts(*result.Value);
    } else {
        co_await HydrateAsync();
    }
    // The entry is released only after the local changes and counts are in, so up to this point a
    // crash still leaves it to be resolved.
    decided_.insert(entry.RequestId);
    journal_.DeleteFile();
    co_return SettleOutcome::Settled;
}

// True means the slot is free for a new diff; false means that an earlier entry is undecided or
// its file could not be deleted. Callers must hold the gate.
platform::async::Task<bool> ServerInventoryGateway::ResolveJournalAsync() {
    auto entry = journal_.TryLoad();
    if (!entry) co_return true;
    if (decided_.count(entry->RequestId) > 0) {
        // Decided in this run; only its delete had failed.
        co_return journal_.DeleteFile();
    }
    log::Warning("[ServerInventory] 미완결 작업 발견 — 복구 시작: " + entry->RequestId);
    // An id missing from written_ was journalled by an earlier process. In that case the loaded
    // record may still contain the deltas, which RestoreDeferred has to check.
    const bool fromEarlierRun = written_.count(entry->RequestId) == 0;
    const Resolution resolution = co_await ResolveEntryAsync(std::move(*entry), fromEarlierRun);
    co_return resolution != Resolution::Undecided;
}

platform::async::Task<ServerInventoryGateway::Resolution> ServerInventoryGateway::ResolveEntryAsync(InventoryJournal::Entry entry,
                                                                                         bool fromEarlierRun) {
    // Deferred must be empty as well, because this branch restores nothing: dropping an entry that
    // carried pending deltas would lose them.
    if (entry.Consumes.empty() && entry.Deferred.empty()) {
        // A grant of unknown fate is not repeated: when it arrived, hydration shows it.
        log::Warning("[ServerInventory] 미완결 지급 작업 폐기(복구 불요): " + entry.RequestId);
        decided_.insert(entry.RequestId);
        journal_.DeleteFile();
        co_return Resolution::Dropped;
    }
    // Derived from the entry's id and not drawn anew, so a repeated refund, in this run or after a
    // restart, carries the same id.
    const std::string refundId = entry.RequestId + std::string(RefundSuffix);
    // The consumed lines are sent back as rewards: a Consumes line of item 7, count 3 becomes a
    // Rewards line of item 7, count 3.
    InventoryDiffOrder order{refundId, WireLines(entry.Consumes), std::nullopt};
    auto result = co_await transport_.DiffAsync(std::move(order), false);
    if (result.IsSuccess()) {
        // The diff does not stand: what it carried is pending again, then the refund's counts apply.
        RestoreDeferred(entry.Deferred, false, fromEarlierRun);
        if (result.Value) ApplyAfterCounts(*result.Value);
        decided_.insert(entry.RequestId);
        journal_.DeleteFile();
        log::Info("[ServerInventory] 미완결 소비 작업 상쇄 완료(소비분 환불): " + entry.RequestId);
        co_return Resolution::NotStanding;
    }
    if (IsDefinitiveRejection(result)) {
        // The diff stands as the server applied it; the caller hydrates.
        log::Warning("[ServerInventory] 환불 거부(수용): " + Describe(result) + " " + entry.RequestId);
        decided_.insert(entry.RequestId);
        journal_.DeleteFile();
        co_return Resolution::Standing;
    }
    log::Warning("[ServerInventory] 환불 결과 불명 — 저널 유지, 다음 부팅 재시도: " + entry.RequestId);
    // The journal stays and the id is not marked as decided, so the next diff, resync or start
    // tries this refund again; until one gets an answer, RunDiffAsync sends nothing new.
    co_return Resolution::Undecided;
}

// Puts the deltas of a diff back into the record, summed per code. The rejected flag is handed on
// to the record unchanged.
void ServerInventoryGateway::RestoreDeferred(const std::vector<InventoryJournal::Pending>& deferred, bool rejected,
                                             bool fromEarlierRun) {
    std::map<std::string, int32_t> restore;
    for (const auto& d : deferred) {
        if (fromEarlierRun) {
            // The record loaded at this boot may predate the flush (the crash came before its
            // save): it then still holds exactly this delta, which must not be added twice.
            int32_t held = 0;
            for (const auto& e : currency_.Entries()) {
                if (e.CodeName == d.Code) held += e.Unsettled;
            }
            // Example: the journal holds -3 for a code. If the loaded record also has -3 pending,
            // it was saved before the deltas were taken, and adding would make -6. If it has 0,
            // the -3 is missing and is restored.
            if (held == d.Delta) continue;
        }
        restore[d.Code] += d.Delta;
    }
    if (!restore.empty()) currency_.Internal_RestoreUnsettled(&restore, rejected);
}

// ---- Balances -----------------------------------------------------------------------------

void ServerInventoryGateway::ApplyAfterCounts(const InventoryDiffAnswer& answer) {
    // Consumes come second, so for an item on both sides the count of its consume line is applied
    // last.
    for (const auto* lines : {&answer.Rewards, &answer.Consumes}) {
        for (const auto& line : *lines) {
            // Lines for items that are not currencies in the loaded tables are skipped.
            if (const profile::Currency* currency = LedgerCurrencies::ByItemId(line.ItemId)) {
                currency_.Internal_HydrateCount(currency, line.AfterCount);
            }
        }
    }
}

// Collects all pages before touching the record, so a page that fails midway returns false with
// the local counts unchanged instead of a mix of old and new.
platform::async::Task<bool> ServerInventoryGateway::HydrateAsync() {
    std::vector<InventoryLine> collected;
    for (int32_t page = 0; page < kMaxPages; ++page) {
        auto result = co_await transport_.ListAsync(page, PageLimit);
        if (!result.IsSuccess() || !result.Value) {
            log::Warning("[ServerInventory] 원장 조회 실패(로컬 캐시로 계속): " + Describe(result));
            co_return false;
        }
        const auto& items = result.Value->Items;
        collected.insert(collected.end(), items.begin(), items.end());
        // A page that is not full is the last one. A listing that fills exactly two pages
        // therefore takes a third, empty request to end.
        if (static_cast<int32_t>(items.size()) <= PageLimit - 1) break;
    }
    // Only listed items are updated; a currency the server does not list keeps its local count.
    for (const auto& item : collected) {
        if (const profile::Currency* currency = LedgerCurrencies::ByItemId(item.ItemId)) {
            currency_.Internal_HydrateCount(currency, item.Count);
        }
    }
    co_return true;
}

}  // namespace cb::services
