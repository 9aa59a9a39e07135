/*
 * Runs attempts at lobby dungeons against the player's records, the inventory ledger and the
 * catalogue. BeginStage and BeginFloor go through BeginPaidAsync, which takes one ticket for the
 * floor after the highest cleared one; ClearFloor or FailFloor then settles that floor with rolled
 * rewards, while SweepFloor pays and grants in one call. Requests that change records finish by
 * writing them out with SaveDirtyAsync. Paid entries and ClearFloor share busy_, keyed by dungeon
 * code, so they exclude each other on the same dungeon.
 */
#include "services/run/LobbyDungeonService.h"

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "platform/base/Log.h"
#include "player/content/ConditionSpecs.h"
#include "player/user/PendingRewardItem.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "profile/currency/Currency.h"
#include "services/economy/ClaimScope.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/run/IRunSignals.h"
#include "tables/schema/SheetRecords.h"

namespace cb::services {
namespace {

using tables::LobbyDungeonType;

// The response type cannot be deduced from the arguments, so callers name it, as in
// NotFound<Response>(code).
template <class Response>
Response NotFound(const std::string& code) {
    return Failed<Response>(ServiceError::NOT_FOUND, "LobbyDungeon not found: " + code);
}
template <class Response>
Response Insufficient(int32_t balance) {
    auto response = Failed<Response>(ServiceError::INSUFFICIENT_CURRENCY, "입장권 부족");
    response.TicketBalance = balance;
    return response;
}
template <class Response>
Response Invalid(std::string message) {
    return Failed<Response>(ServiceError::INVALID_REQUEST, std::move(message));
}
// Built on Invalid, as Busy is, so both carry INVALID_REQUEST and are told apart by their message
// alone.
template <class Response>
Response MaxReached() {
    return Invalid<Response>("최고층 도달 — 더 진행할 수 없습니다");
}
template <class Response>
Response Busy() {
    return Invalid<Response>("입장 처리 중");
}

catalog::SpecLookup* Lookup() { return catalog::SpecCatalog::Current(); }

// Null without a catalogue too, which callers cannot tell from an unknown code: both end as
// NOT_FOUND.
const tables::LobbyDungeonRow* Row(const std::string& code) {
    auto* lookup = Lookup();
    return lookup ? lookup->LobbyDungeon(code) : nullptr;
}

// Without a catalogue the top floor is 0, so the test cleared >= max refuses the attempt.
int32_t MaxFloor(const std::string& code) {
    auto* lookup = Lookup();
    return lookup ? lookup->LobbyDungeonMaxFloor(code) : 0;
}

// Null when there is no catalogue or the row names no currency. Callers hold the shared pointer in
// a local while the ledger works with the bare pointer taken from it.
std::shared_ptr<const profile::Currency> Ticket(const tables::LobbyDungeonRow& row) {
    auto* lookup = Lookup();
    return lookup && !row.Currency.empty() ? lookup->CurrencyObject(row.Currency) : nullptr;
}

}  // namespace

LobbyDungeonService::LobbyDungeonService(IServiceHost& host, IRunSignals& signals, LobbyDungeonRecords records,
                                         IInventoryGateway& inventory, domain::DungeonRewardHelper& rewards,
                                         const domain::IRewardTables& rewardTables)
    : host_(host), signals_(signals), records_(records), inventory_(inventory), rewards_(rewards),
      rewardTables_(rewardTables) {}

// A dungeon without a resolvable ticket counts as a balance of 0, not as an error.
int32_t LobbyDungeonService::Balance(const tables::LobbyDungeonRow& row) const {
    const auto ticket = Ticket(row);
    return ticket ? records_.Currency.GetCurrencyCount(ticket.get()) : 0;
}

Task<LobbyDungeonGetInfoResponse> LobbyDungeonService::GetInfo(LobbyDungeonGetInfoRequest request) {
    using Response = LobbyDungeonGetInfoResponse;
    co_await host_.YieldAsync();
    const auto* row = Row(request.DungeonCode);
    if (!row) co_return NotFound<Response>(request.DungeonCode);
    const int32_t cleared = records_.Lobby.GetClearedFloor(request.DungeonCode);
    const int32_t max = MaxFloor(request.DungeonCode);
    Response response;
    response.Succeed();
    response.ClearedFloor = cleared;
    // The floor to attempt next. With 4 of 10 floors cleared this is 5; with all 10 cleared it is
    // 11, past MaxFloor, so IsComplete has to be read along with it.
    response.CurrentFloor = cleared + 1;
    response.MaxFloor = max;
    response.IsComplete = cleared >= max;
    response.TicketCode = row->Currency;
    response.TicketBalance = Balance(*row);
    response.EverPaidStage = records_.Lobby.GetEverPaidStage(request.DungeonCode);
    co_return response;
}

// Takes exactly one ticket and writes the floor into the ledger entry as its detail. A missing
// ticket currency is answered like an empty purse, with balance 0; a refused spend reports the
// balance as it stands.
template <class Response>
Task<Response> LobbyDungeonService::PayTicketAsync(const tables::LobbyDungeonRow& row, int32_t floor) {
    const auto ticket = Ticket(row);
    if (!ticket) co_return Insufficient<Response>(0);
    if (!co_await inventory_.UseAsync(ticket.get(), 1, "dungeon_start", std::to_string(floor))) {
        co_return Insufficient<Response>(Balance(row));
    }
    Response response;
    response.Succeed();
    // Read after the spend, so the caller sees what is left.
    response.TicketBalance = Balance(row);
    co_return response;
}

// The code is taken by value because a coroutine keeps its own copy of such a parameter; a
// reference could dangle once the first co_await suspends. wrongKind returns null to accept the
// row or the refusal text to reject it.
template <class Response, class WrongKind, class OnPaid>
Task<Response> LobbyDungeonService::BeginPaidAsync(std::string code, WrongKind wrongKind, OnPaid onPaid) {
    co_await host_.YieldAsync();
    const auto* row = Row(code);
    if (!row) co_return NotFound<Response>(code);
    if (const char* refusal = wrongKind(*row)) co_return Invalid<Response>(refusal);
    const int32_t cleared = records_.Lobby.GetClearedFloor(code);
    // Tested before the ticket is touched, so a finished dungeon costs nothing: with 10 floors
    // cleared of 10, 10 >= 10 refuses.
    if (cleared >= MaxFloor(code)) co_return MaxReached<Response>();
    // A second entry of the same dungeon while a ticket is being paid would pay twice for one run.
    ClaimScope claim(busy_, code);
    if (!claim.Entered()) co_return Busy<Response>();
    auto response = co_await PayTicketAsync<Response>(*row, cleared + 1);
    if (!response.Success) co_return response;
    // Runs after the ticket is spent and before the save, so what it records is written together
    // with the payment. A failed payment returns above and records nothing.
    onPaid(response);
    co_await host_.SaveDirtyAsync();
    signals_.SendPlayCount();
    co_return response;
}

Task<LobbyDungeonBeginStageResponse> LobbyDungeonService::BeginStage(LobbyDungeonBeginStageRequest request) {
    using Response = LobbyDungeonBeginStageResponse;
    const std::string code = request.DungeonCode;
    // The second lambda captures code and request by reference. That holds because this coroutine
    // stays suspended, with its frame alive, until BeginPaidAsync has finished; the call must be
    // awaited here and not handed on.
    co_return co_await BeginPaidAsync<Response>(
        code,
        [](const tables::LobbyDungeonRow& row) -> const char* {
            return row.DungeonType == LobbyDungeonType::Tower ? nullptr : "BeginStage는 Tower 전용";
        },
        [&](Response& paid) {
            records_.Lobby.Internal_SetEverPaidStage(code, request.Stage);
            paid.Charged = true;
        });
}

// Differs from BeginStage in the accepted kind and in keeping no record of the paid stage, hence
// the empty callback.
Task<LobbyDungeonBeginFloorResponse> LobbyDungeonService::BeginFloor(LobbyDungeonBeginFloorRequest request) {
    using Response = LobbyDungeonBeginFloorResponse;
    co_return co_await BeginPaidAsync<Response>(
        request.DungeonCode,
        [](const tables::LobbyDungeonRow& row) -> const char* {
            return row.DungeonType == LobbyDungeonType::Boss ? nullptr : "BeginFloor는 Boss 전용";
        },
        [](Response&) {});
}

// Grants the rewards first and advances the floor afterwards, so a refused grant leaves the record
// as it was and the same floor can be settled again.
Task<LobbyDungeonClearFloorResponse> LobbyDungeonService::ClearFloor(LobbyDungeonClearFloorRequest request) {
    using Response = LobbyDungeonClearFloorResponse;
    co_await host_.YieldAsync();
    const std::string code = request.DungeonCode;
    if (!Row(code)) co_return NotFound<Response>(code);
    const int32_t cleared = records_.Lobby.GetClearedFloor(code);
    const int32_t max = MaxFloor(code);
    if (cleared >= max) co_return MaxReached<Response>();
    // No co_await lies between reading the cleared floor and this claim. A suspension there would
    // let another settlement advance the floor and leave cleared out of date.
    ClaimScope claim(busy_, code);
    if (!claim.Entered()) co_return Busy<Response>();
    const int32_t floor = cleared + 1;
    auto rewards = domain::LobbyDungeonRewardRoller::Roll(rewards_, rewardTables_, code, floor);
    // A floor that rolls nothing skips the grant and still counts as cleared.
    if (!rewards.empty()) {
        if (!co_await inventory_.ApplyObtainablesAsync(rewards, "reward_dungeon", std::to_string(floor), {})) {
            log::Error(fmt::format("[MockLobbyDungeonService] 층 클리어 보상 적립 실패 — dungeon={}, floor={}, items={}",
                                   code, floor, rewards.size()));
            // The floor stays uncleared and the run active, so the paid attempt can settle again
            // instead of being spent for nothing.
            co_return Failed<Response>(ServiceError::GRANT_FAILED, "층 클리어 보상 지급 실패");
        }
        signals_.AddDungeonRewards(rewards);
    }
    records_.Lobby.Internal_AdvanceFloor(code);
    if (const auto dungeon = records_.Progress.Data().DungeonCode(); dungeon && !dungeon->empty()) {
        // Lifts the highest stage of the dungeon in progress from below 1 to 1; a record already
        // at 1 or more is left alone.
        if (records_.Dungeon.GetHighestStage(*dungeon) < 1) records_.Dungeon.Internal_UpdateHighestStage(*dungeon, 1);
    }
    records_.Lobby.Internal_ClearActive();
    // Has to be taken before rewards is moved into the response below.
    const auto snapshot = player::PendingRewardItem::FromList(rewards);
    records_.Progress.Internal_SetPendingResult(true, &snapshot, "");
    co_await host_.SaveDirtyAsync();
    signals_.ReportLobbyDungeon(code);
    Response response;
    response.Succeed();
    response.Rewards = std::move(rewards);
    // Worked out from the value read at the start. With cleared 4 and max 5, floor 5 was settled:
    // ClearedFloor is 5, CurrentFloor 6, and 5 >= 5 makes it complete.
    response.ClearedFloor = cleared + 1;
    response.CurrentFloor = cleared + 2;
    response.IsComplete = cleared + 1 >= max;
    co_return response;
}

// Settles a lost attempt at the floor after the highest cleared one. The cleared floor is not
// advanced, so the next attempt meets the same floor.
Task<LobbyDungeonFailFloorResponse> LobbyDungeonService::FailFloor(LobbyDungeonFailFloorRequest request) {
    using Response = LobbyDungeonFailFloorResponse;
    co_await host_.YieldAsync();
    const std::string code = request.DungeonCode;
    if (!Row(code)) co_return NotFound<Response>(code);
    const int32_t floor = records_.Lobby.GetClearedFloor(code) + 1;
    auto rewards = domain::LobbyDungeonRewardRoller::RollFail(rewards_, rewardTables_, code, floor);
    if (!rewards.empty() &&
        !co_await inventory_.ApplyObtainablesAsync(rewards, "reward_dungeon", std::to_string(floor), {})) {
        log::Error(fmt::format("[MockLobbyDungeonService] 층 실패 보상 적립 실패 — dungeon={}, floor={}, items={}", code,
                               floor, rewards.size()));
        // A refused grant does not fail the request: the run still ends, and the list is emptied
        // so the response does not show items the player never received.
        rewards.clear();
    }
    records_.Lobby.Internal_ClearActive();
    co_await host_.SaveDirtyAsync();
    Response response;
    response.Succeed();
    response.Rewards = std::move(rewards);
    co_return response;
}

// Replays the highest cleared floor, not the next one: with 7 floors cleared it rolls the rewards
// of floor 7, and the record stays at 7.
Task<LobbyDungeonSweepFloorResponse> LobbyDungeonService::SweepFloor(LobbyDungeonSweepFloorRequest request) {
    using Response = LobbyDungeonSweepFloorResponse;
    co_await host_.YieldAsync();
    const std::string code = request.DungeonCode;
    const auto* row = Row(code);
    if (!row) co_return NotFound<Response>(code);
    if (row->DungeonType != LobbyDungeonType::Boss) co_return Invalid<Response>("SweepFloor는 Boss 전용");
    const int32_t floor = records_.Lobby.GetClearedFloor(code);
    const auto ticket = Ticket(*row);
    const int32_t balance = Balance(*row);
    using Verdict = player::LobbyDungeonSweepRules::Verdict;
    // The verdict comes from the floor and the balance alone, before anything is spent. Both
    // refusals carry the balance back to the caller.
    switch (player::LobbyDungeonSweepRules::Check(floor, balance)) {
        case Verdict::NoClearedFloor: {
            auto refused = Invalid<Response>("클리어한 층 없음 — 소탕 불가");
            refused.TicketBalance = balance;
            co_return refused;
        }
        case Verdict::InsufficientTicket: co_return Insufficient<Response>(balance);
        case Verdict::Ok: break;
    }
    // The ledger can still refuse after the check passed; nothing was taken then, so the balance
    // read earlier is reported.
    if (!ticket || !co_await inventory_.UseAsync(ticket.get(), 1, "sweep_start", std::to_string(floor))) {
        co_return Insufficient<Response>(balance);
    }
    auto rewards = domain::LobbyDungeonRewardRoller::Roll(rewards_, rewardTables_, code, floor);
    if (!rewards.empty() && !co_await inventory_.ApplyObtainablesAsync(rewards, "reward_sweep", std::to_string(floor), {})) {
        log::Error(fmt::format("[MockLobbyDungeonService] 소탕 보상 적립 실패 — dungeon={}, floor={}, items={}", code,
                               floor, rewards.size()));
        // The ticket paid for rewards that were not granted: it is given back.
        const bool refunded = co_await inventory_.AddAsync(ticket.get(), 1, "sweep_refund", std::to_string(floor));
        // A failed refund is logged and does not change the answer, which stays GRANT_FAILED; the
        // balance read below shows whether the ticket came back.
        if (!refunded) log::Error(fmt::format("[MockLobbyDungeonService] 소탕권 환급 실패 — dungeon={}, floor={}", code, floor));
        auto failed = Failed<Response>(ServiceError::GRANT_FAILED, "소탕 보상 지급 실패");
        failed.TicketBalance = Balance(*row);
        co_return failed;
    }
    co_await host_.SaveDirtyAsync();
    Response response;
    response.Succeed();
    response.Rewards = std::move(rewards);
    response.Floor = floor;
    response.TicketBalance = Balance(*row);
    co_return response;
}

// Ignores the request's contents and drops whatever run is active, along with its saved progress.
// No ticket is given back.
Task<LobbyDungeonAbandonResponse> LobbyDungeonService::Abandon(LobbyDungeonAbandonRequest) {
    co_await host_.YieldAsync();
    records_.Lobby.Internal_ClearActive();
    records_.Progress.Internal_ClearBlob();
    co_await host_.SaveDirtyAsync();
    LobbyDungeonAbandonResponse response;
    response.Succeed();
    co_return response;
}

}  // namespace cb::services
