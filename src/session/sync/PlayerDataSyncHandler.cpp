/*
 * Loads the registered player records from the backend and saves them back, running each request
 * through NetGate. Both public saves gather category and JSON pairs and hand them to one shared
 * save, which splits them into requests, awaits these one after another and clears dirty flags
 * after each success. The load asks for every category in one request and treats the records as a
 * unit, putting the old state back when one refuses its text. Exceptions derived from
 * std::exception become an Error outcome in the three public tasks. The registry is held by
 * reference and must outlive the handler and its running tasks.
 */
#include "session/sync/PlayerDataSyncHandler.h"

#include <fmt/format.h>

#include "net/api/clients/IPlayerDataClient.h"
#include "platform/base/Log.h"
#include "profile/records/UserDataRegistry.h"
#include "session/gate/NetGate.h"

namespace cb::session {

namespace {

// The bytes a text takes as a JSON string, quotes included.
std::size_t JsonStringBytes(const std::string& text) {
    std::size_t bytes = 2;
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte of 0x80 or more is negative; without the cast it
        // would pass the < 0x20 test and count as 6 instead of 1.
        const auto u = static_cast<unsigned char>(c);
        bytes += (c == '"' || c == '\\') ? 2 : u < 0x20 ? 6 : 1;
    }
    return bytes;
}

// One member of "playerDatas": key, colon, value and a comma.
std::size_t EntryBytes(const profile::UserDataText& text) { return JsonStringBytes(text.Category) + JsonStringBytes(text.Json) + 2; }

// {"playerDatas":{ ... }}
constexpr std::size_t EnvelopeBytes = 18;

// The state of one record before a load, enough to undo it. Record comes from the registry and is
// not owned here.
struct Snapshot {
    profile::IUserData* Record;
    std::string Json;
    bool WasDirty;
};

}  // namespace

PlayerDataSyncHandler::PlayerDataSyncHandler(profile::UserDataRegistry& registry, NetSessionClients clients)
    : registry_(registry), clients_(std::move(clients)) {}

// An empty IsStarted function counts as not started.
bool PlayerDataSyncHandler::IsStarted() const { return clients_.IsStarted && clients_.IsStarted(); }

// Fills requests greedily in input order: a text goes into the last batch or opens a new one, and
// earlier batches are not revisited. 120 small texts give batches of 50, 50 and 20. No texts, or
// only rejected ones, give no batches.
std::vector<std::vector<profile::UserDataText>> PlayerDataSyncHandler::Batches(std::vector<profile::UserDataText> texts,
                                                                               std::vector<std::string>& rejected) {
    std::vector<std::vector<profile::UserDataText>> batches;
    std::size_t bytes = EnvelopeBytes;
    for (auto& text : texts) {
        const std::size_t entry = EntryBytes(text);
        // Tests the text as if it were alone in a request. With 18 bytes of envelope, an entry may
        // take up to 1048576 - 18 = 1048558 bytes. Filtering here means that a freshly opened
        // batch can take whatever text reaches it.
        if (text.Category.empty() || text.Category.size() > MaxCategoryKeyLength || EnvelopeBytes + entry > MaxBodyBytes) {
            rejected.push_back(text.Category);
            continue;
        }
        // The empty test must come first, because back() on an empty vector is undefined. Opening
        // a batch also resets the byte count to the bare envelope.
        if (batches.empty() || batches.back().size() >= MaxCategories || bytes + entry > MaxBodyBytes) {
            batches.emplace_back();
            bytes = EnvelopeBytes;
        }
        bytes += entry;
        batches.back().push_back(std::move(text));
    }
    return batches;
}

platform::async::Task<PlayerDataSyncHandler::LoadResult> PlayerDataSyncHandler::LoadAllAsync(platform::async::CancellationToken ct) {
    // Before the start this reports Ok with no block, so Ok does not prove that anything was
    // loaded.
    if (!IsStarted()) co_return LoadResult{};
    std::vector<Snapshot> snapshots;
    try {
        std::vector<std::string> categories;
        for (profile::IUserData* record : registry_.GetAll()) categories.emplace_back(record->Category());
        const NetSessionClients& clients = clients_;
        // Categories are captured by value and the client is looked up inside the call, so each
        // run of it has its own list and the client of that moment. A missing client becomes a
        // failed task instead of a throw from the lambda.
        NetGate::CallOf<net::api::PlayerDataListResponse> call = [&clients, categories, ct]() {
            net::api::IPlayerDataClient* client = clients.PlayerData ? clients.PlayerData() : nullptr;
            if (!client) {
                return platform::async::Task<net::ApiResultOf<net::api::PlayerDataListResponse>>::FromException(
                    NotStartedFailure());
            }
            return client->ListAsync(categories, ct);
        };
        platform::async::Task<NetCallResultOf<net::api::PlayerDataListResponse>> gated = NetGate::RunAsync<net::api::PlayerDataListResponse>(
            call, NetCallKind::Read, false, true, true, ct, "LoadAllAsync");
        const NetCallResultOf<net::api::PlayerDataListResponse> result = co_await std::move(gated);
        if (!result.IsSuccess()) {
            log::Warning(fmt::format("[PlayerDataSync] ListAsync 실패: {} {}", result.ErrorType.value_or(""),
                                     result.Message.value_or("")));
            co_return LoadResult{SyncOutcome::Error, result.Block};
        }
        std::vector<profile::UserDataText> texts;
        if (result.Value && result.Value->ItemList) {
            for (const auto& item : *result.Value->ItemList) {
                // Items without a category, or with one the registry does not know, are skipped
                // and do not fail the load. Missing data is passed on as an empty text, and the
                // registry decides whether the record accepts it.
                if (!item.Category) continue;
                profile::IUserData* record = registry_.Find(*item.Category);
                if (!record) continue;
                // The snapshot must be taken before LoadAll replaces the content. There is no
                // co_await from here to the end of the restore, so the coroutine never suspends
                // with only part of the records replaced.
                snapshots.push_back({record, record->ToJson(), record->IsDirty()});
                texts.push_back({*item.Category, item.Data.value_or("")});
            }
        }
        const std::vector<std::string> refused = registry_.LoadAll(texts);
        if (!refused.empty()) {
            // One refusal undoes the accepted records too. Reloading the old JSON comes first and
            // the flag is cleared after it, so a record that was clean ends clean whatever the
            // reload does to its flag; the flag of one that was dirty is not cleared here.
            for (const Snapshot& snapshot : snapshots) {
                snapshot.Record->LoadFromJson(snapshot.Json);
                if (!snapshot.WasDirty) snapshot.Record->ClearDirty();
            }
            log::Warning(fmt::format("[PlayerDataSync] 읽을 수 없는 기록 {}개 — 모든 기록을 이전 상태로 되돌림", refused.size()));
            co_return LoadResult{SyncOutcome::Error, NetBlock::None};
        }
        co_return LoadResult{};
    } catch (const std::exception& e) {
        log::Warning(std::string("[PlayerDataSync] 예외: ") + e.what());
        co_return LoadResult{SyncOutcome::Error, NetBlock::None};
    }
}

// Sends one batch as a Mutation. The texts are taken by reference, so the caller keeps them alive
// until the task ends; SaveAsync does so with its batches.
platform::async::Task<NetCallResult> PlayerDataSyncHandler::SendAsync(const std::vector<profile::UserDataText>& texts,
                                                            platform::async::CancellationToken ct, const char* caller) {
    // The record lives for the whole gated call: a re-run sends it again with the id it was given.
    net::api::PlayerDataSetRequest request;
    net::api::StringMap<std::string> data;
    for (const auto& text : texts) data.Set(text.Category, text.Json);
    request.PlayerDatas = std::move(data);
    const NetSessionClients& clients = clients_;
    NetGate::Call call = [&clients, &request, ct]() {
        net::api::IPlayerDataClient* client = clients.PlayerData ? clients.PlayerData() : nullptr;
        if (!client) {
            return platform::async::Task<net::ApiResult>::FromException(
                NotStartedFailure());
        }
        return client->SetAsync(&request, ct);
    };
    platform::async::Task<NetCallResult> gated = NetGate::RunAsync(call, NetCallKind::Mutation, false, true, true, ct, caller);
    co_return co_await std::move(gated);
}

// Rejected texts make the outcome Error even when every batch arrives. Nothing is caught here, so
// exceptions travel to SaveDirtyAsync or SaveAllAsync.
platform::async::Task<PlayerDataSyncHandler::SyncOutcome> PlayerDataSyncHandler::SaveAsync(std::vector<profile::UserDataText> texts,
                                                                            platform::async::CancellationToken ct, const char* caller,
                                                                            const char* failureLine) {
    std::vector<std::string> rejected;
    std::vector<std::vector<profile::UserDataText>> batches = Batches(std::move(texts), rejected);
    for (const auto& category : rejected) {
        log::Warning(fmt::format("[PlayerDataSync] {} 저장 불가 — 백엔드 한도를 넘음, 변경 표시 유지", category));
    }
    SyncOutcome outcome = rejected.empty() ? SyncOutcome::Ok : SyncOutcome::Error;
    for (const auto& batch : batches) {
        platform::async::Task<NetCallResult> send = SendAsync(batch, ct, caller);
        const NetCallResult result = co_await std::move(send);
        if (!result.IsSuccess()) {
            log::Warning(fmt::format("{}{} {}", failureLine, result.ErrorType.value_or(""), result.Message.value_or("")));
            // The first failed request ends the save, and the batches after it are not sent. Flags
            // cleared for earlier batches stay cleared: if the second of 50, 50 and 20 fails, only
            // the first 50 records can have been marked saved.
            co_return SyncOutcome::Error;
        }
        std::vector<std::string> delivered;
        for (const auto& text : batch) {
            // The record is looked up again and compared as text, because it may have changed or
            // gone while the request was awaited. A record changed and then changed back to the
            // sent text counts as delivered.
            profile::IUserData* record = registry_.Find(text.Category);
            if (record && record->ToJson() == text.Json) delivered.push_back(text.Category);
        }
        registry_.ClearSaved(delivered);
    }
    co_return outcome;
}

platform::async::Task<PlayerDataSyncHandler::SyncOutcome> PlayerDataSyncHandler::SaveDirtyAsync(platform::async::CancellationToken ct) {
    // Ok here means nothing went wrong, not that the changes were delivered.
    if (!IsStarted()) co_return SyncOutcome::Ok;
    try {
        std::vector<profile::UserDataText> dirty = registry_.CollectDirty();
        if (dirty.empty()) co_return SyncOutcome::Ok;
        platform::async::Task<SyncOutcome> save = SaveAsync(std::move(dirty), ct, "SaveDirtyAsync", "[PlayerDataSync] SaveDirtyAsync 실패: ");
        // Awaiting inside the try block lets the handler below see what SaveAsync throws.
        co_return co_await std::move(save);
    } catch (const std::exception& e) {
        log::Warning(std::string("[PlayerDataSync] 저장 예외: ") + e.what());
        co_return SyncOutcome::Error;
    }
}

platform::async::Task<PlayerDataSyncHandler::SyncOutcome> PlayerDataSyncHandler::SaveAllAsync(platform::async::CancellationToken ct) {
    if (!IsStarted()) co_return SyncOutcome::Ok;
    try {
        std::vector<profile::UserDataText> all;
        // Takes clean records as well as dirty ones, unlike SaveDirtyAsync.
        for (profile::IUserData* record : registry_.GetAll()) {
            // A record whose stored text could not be read holds its initial state: never sent.
            if (record->IsLoadFailed()) continue;
            all.push_back({std::string(record->Category()), record->ToJson()});
        }
        if (all.empty()) co_return SyncOutcome::Ok;
        platform::async::Task<SyncOutcome> save = SaveAsync(std::move(all), ct, "SaveAllAsync", "[PlayerDataSync] 전체 저장 실패: ");
        co_return co_await std::move(save);
    } catch (const std::exception& e) {
        log::Warning(std::string("[PlayerDataSync] 전체 저장 예외: ") + e.what());
        co_return SyncOutcome::Error;
    }
}

}  // namespace cb::session
