/*
 * Carries the data of run, save, lobby dungeon, sweep, campaign and expedition operations as plain
 * structs without logic. Each response extends ServiceResponse, so Success is read first: after a
 * failure the numbers are zero and cannot be told from real zeros. Dungeons and campaigns are
 * named by string codes, and saves travel as text that these records neither parse nor check.
 * Several responses return new balances or remaining uses, which lets a caller refresh its display
 * without a second query.
 */
#pragma once
// Request and response records of the run services: dungeon runs, the run save, lobby dungeons,
// sweeps, campaign progress and the idle expedition.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/dungeon/CampaignRewardEntry.h"
#include "player/user/UserDungeonProgressData.h"
#include "services/contracts/GrowthRecords.h"

namespace cb::services {

using player::RunSourceKind;

// ---- Dungeon run ----
struct GetDungeonInfoRequest { std::string DungeonCode; };
struct GetDungeonInfoResponse : ServiceResponse {
    int32_t TodayEntryCount = 0;
    int32_t TodayFreeEntryCount = 0;
    int32_t WeekEntryCount = 0;
    int32_t HighestStage = 0;
};
struct DungeonRecordEntryRequest { std::string DungeonCode; };
struct DungeonRecordEntryResponse : ServiceResponse {};
struct DungeonUndoRequest { std::string DungeonCode; };
struct DungeonUndoResponse : ServiceResponse {};
struct EnterRunRequest {
    // Says what sort of source SourceCode names, so the two must be set together; left alone, the
    // kind is Campaign.
    RunSourceKind Kind = RunSourceKind::Campaign;
    std::string SourceCode;
    // Charging has to be asked for: a request that leaves this untouched enters without asking for
    // the cost to be taken.
    bool ChargeEntryCost = false;
};
struct EnterRunResponse : ServiceResponse {
    int32_t Seed = 0;
    int32_t CurrentFloor = 0;
};
struct AdvanceGraphRequest { std::string SaveBlob; };
struct AdvanceGraphResponse : ServiceResponse {};
struct CurrencyValuePair {
    std::string Code;
    int32_t Amount = 0;
};
struct CampaignCompleteRequest {
    std::string CampaignCode;
    bool IsSuccess = false;
    int32_t LastChapterIndex = 0;
    std::string LastChapterDungeonCode;
    int32_t LastReachedStage = 0;
    int32_t EnemyKillCount = 0;
    int32_t CardUseCount = 0;
    int32_t BattleClearCount = 0;
    // Independent of IsSuccess. With both false the run ended without success and without
    // quitting; the struct does not stop both being true, so the caller must keep them consistent.
    bool IsQuit = false;
    // An absent list and an empty one are different values here, so a reader must test before
    // walking it.
    std::optional<std::vector<CurrencyValuePair>> InGameEarnedCurrency;
};
struct CampaignCompleteResponse : ServiceResponse {
    bool IsNewClear = false;
    ObtainableList Rewards;
};
struct MarkPrologueSeenRequest {};
struct MarkPrologueSeenResponse : ServiceResponse {};

// ---- Run save ----
struct DungeonSaveSaveRequest {
    std::string JsonBlob;
    std::string AppVersion;
};
struct DungeonSaveSaveResponse : ServiceResponse {};
struct DungeonSaveLoadRequest {};
struct DungeonSaveLoadResponse : ServiceResponse {
    std::string JsonBlob;
    // Tells a load that worked but found nothing (Success true, HasData false) from one that
    // failed (Success false). Read JsonBlob only when both are true.
    bool HasData = false;
};
struct DungeonSaveDeleteRequest {};
struct DungeonSaveDeleteResponse : ServiceResponse {};
struct DungeonSaveExistsRequest {};
struct DungeonSaveExistsResponse : ServiceResponse { bool HasData = false; };
struct DungeonSaveMarkAdDoubleRequest {};
struct DungeonSaveMarkAdDoubleResponse : ServiceResponse {};
// Has the same fields as DungeonSaveSaveRequest but is a separate type, so the compiler rejects a
// map passed where a run save is expected.
struct ProceduralMapSaveRequest {
    std::string JsonBlob;
    std::string AppVersion;
};
struct ProceduralMapSaveResponse : ServiceResponse {};
struct ProceduralMapLoadRequest {};
struct ProceduralMapLoadResponse : ServiceResponse {
    std::string JsonBlob;
    bool HasData = false;
};

// ---- Lobby dungeon: every request names its dungeon ----
struct LobbyDungeonGetInfoRequest { std::string DungeonCode; };
struct LobbyDungeonGetInfoResponse : ServiceResponse {
    int32_t ClearedFloor = 0;
    int32_t CurrentFloor = 0;
    int32_t MaxFloor = 0;
    bool IsComplete = false;
    std::string TicketCode;
    int32_t TicketBalance = 0;
    int32_t EverPaidStage = 0;
};
struct LobbyDungeonBeginStageRequest {
    std::string DungeonCode;
    // The caller chooses the stage here, while the floor requests below carry only the dungeon
    // code and leave the floor to the service.
    int32_t Stage = 0;
};
struct LobbyDungeonBeginStageResponse : ServiceResponse {
    // Separates a start that took payment from one that succeeded without it; Success alone does
    // not say which.
    bool Charged = false;
    int32_t TicketBalance = 0;
};
struct LobbyDungeonBeginFloorRequest { std::string DungeonCode; };
// On failure this is 0 like every other field, so a shown balance must be replaced only after
// Success has been checked.
struct LobbyDungeonBeginFloorResponse : ServiceResponse { int32_t TicketBalance = 0; };
struct LobbyDungeonClearFloorRequest { std::string DungeonCode; };
struct LobbyDungeonClearFloorResponse : ServiceResponse {
    ObtainableList Rewards;
    int32_t ClearedFloor = 0;
    int32_t CurrentFloor = 0;
    bool IsComplete = false;
};
struct LobbyDungeonFailFloorRequest { std::string DungeonCode; };
// A failed floor can still carry rewards. Success here concerns the request, not the outcome of
// the fight.
struct LobbyDungeonFailFloorResponse : ServiceResponse { ObtainableList Rewards; };
struct LobbyDungeonSweepFloorRequest { std::string DungeonCode; };
struct LobbyDungeonSweepFloorResponse : ServiceResponse {
    ObtainableList Rewards;
    int32_t Floor = 0;
    int32_t TicketBalance = 0;
};
struct LobbyDungeonAbandonRequest { std::string DungeonCode; };
struct LobbyDungeonAbandonResponse : ServiceResponse {};

// ---- Sweep ----
struct SweepRechargeRequest {
    std::string FreeTicketCurrencyCode;
    int32_t Amount = 0;
    bool ViaAd = false;
};
struct SweepRechargeResponse : ServiceResponse { int32_t NewBalance = 0; };
struct SweepExecuteRequest {
    std::string DungeonCode;
    int32_t SweepCount = 0;
    std::string FreeTicketCode;
    std::string PaidTicketCode;
};
struct SweepExecuteResponse : ServiceResponse {
    // Free and paid tickets are counted apart, matching the two codes in the request and the two
    // new balances below.
    int32_t UsedFreeTickets = 0;
    int32_t UsedPaidTickets = 0;
    int32_t TotalEntryCost = 0;
    ObtainableList Rewards;
    int32_t NewFreeBalance = 0;
    int32_t NewPaidBalance = 0;
};

// ---- Campaign progress ----
struct ClaimChapterRewardsRequest { std::string CampaignCode; };
struct ClaimChapterRewardsResponse : ServiceResponse {
    // Keeps the claimed campaign entries beside the items in Rewards, so a caller can tell which
    // entries were settled as well as what was paid.
    std::optional<std::vector<domain::CampaignRewardEntry>> Claimed;
    ObtainableList Rewards;
};
struct RecordHighestRowRequest {
    std::string CampaignCode;
    int32_t ChapterIndex = 0;
    int32_t Row = 0;
};
struct RecordHighestRowResponse : ServiceResponse {};

// ---- Expedition: its operations take no request ----
struct ExpeditionStateResponse : ServiceResponse {
    std::string CampaignCode;
    // A fraction of hours is kept, while the maximum is a whole number. IsCapped comes ready from
    // the service, so screens need not compare the two.
    double AccumHours = 0;
    int32_t MaxAccumHours = 0;
    bool IsCapped = false;
    ObtainableList PendingRewards;
    int32_t PendingClears = 0;
    int32_t StaminaUsesLeft = 0;
    int32_t StaminaUsesTotal = 0;
    int32_t AdUsesLeft = 0;
    int32_t AdUsesTotal = 0;
    int32_t StaminaCostPerUse = 0;
    bool IsStaminaUnlimited = false;
};
struct ExpeditionClaimResponse : ServiceResponse {
    ObtainableList Rewards;
    int32_t ClaimedClears = 0;
};
// Shared by the stamina and the ad fast-forward, which is why it returns the remaining uses of
// both whichever was used.
struct ExpeditionFastForwardResponse : ServiceResponse {
    ObtainableList Rewards;
    int32_t StaminaUsesLeft = 0;
    int32_t AdUsesLeft = 0;
    int32_t TotalEntryCost = 0;
};

}  // namespace cb::services
