/*
 * Declares the abstract classes that callers use to enter and finish runs, store them, play lobby
 * dungeons, sweep, record campaign progress and collect from the expedition. Every operation is a
 * task that yields a response record, so a caller awaits it and checks Success before trusting the
 * other fields. The interfaces share no state and do not enforce an order between calls; a call
 * made out of turn can only be refused by the implementation.
 */
#pragma once
// The interfaces of the run services: dungeon runs, the run save, lobby dungeons, sweeps,
// campaign progress and the idle expedition.

#include "platform/async/Task.h"
#include "services/contracts/RunRecords.h"

namespace cb::services {

using platform::async::Task;

class IDungeonService {
public:
    // Virtual so that an implementation held through a pointer to this interface is destroyed
    // completely; the other interfaces need theirs for the same reason.
    virtual ~IDungeonService() = default;
    virtual Task<GetDungeonInfoResponse> GetDungeonInfo(GetDungeonInfoRequest request) = 0;
    virtual Task<DungeonRecordEntryResponse> RecordEntry(DungeonRecordEntryRequest request) = 0;
    // Takes only a dungeon code, like RecordEntry, so the caller cannot say which entry is meant.
    virtual Task<DungeonUndoResponse> Undo(DungeonUndoRequest request) = 0;
    virtual Task<EnterRunResponse> EnterRun(EnterRunRequest request) = 0;
    virtual Task<AdvanceGraphResponse> AdvanceGraph(AdvanceGraphRequest request) = 0;
    virtual Task<CampaignCompleteResponse> CampaignComplete(CampaignCompleteRequest request) = 0;
    virtual Task<MarkPrologueSeenResponse> MarkPrologueSeen(MarkPrologueSeenRequest request) = 0;
};

class IDungeonSaveService {
public:
    virtual ~IDungeonSaveService() = default;
    virtual Task<DungeonSaveSaveResponse> Save(DungeonSaveSaveRequest request) = 0;
    virtual Task<DungeonSaveLoadResponse> Load(DungeonSaveLoadRequest request) = 0;
    virtual Task<DungeonSaveDeleteResponse> Delete(DungeonSaveDeleteRequest request) = 0;
    // Answers with the HasData flag alone, which spares a caller the save text when it only needs
    // to know whether a run can be resumed.
    virtual Task<DungeonSaveExistsResponse> Exists(DungeonSaveExistsRequest request) = 0;
    virtual Task<DungeonSaveMarkAdDoubleResponse> MarkAdDouble(DungeonSaveMarkAdDoubleRequest request) = 0;
    // The procedural map has its own save and load pair, apart from the run save. This interface
    // offers no separate delete for it.
    virtual Task<ProceduralMapSaveResponse> SaveProceduralMap(ProceduralMapSaveRequest request) = 0;
    virtual Task<ProceduralMapLoadResponse> LoadProceduralMap(ProceduralMapLoadRequest request) = 0;
};

class ILobbyDungeonService {
public:
    virtual ~ILobbyDungeonService() = default;
    virtual Task<LobbyDungeonGetInfoResponse> GetInfo(LobbyDungeonGetInfoRequest request) = 0;
    // Works with a stage number given by the caller, whereas BeginFloor, ClearFloor, FailFloor and
    // SweepFloor receive none.
    virtual Task<LobbyDungeonBeginStageResponse> BeginStage(LobbyDungeonBeginStageRequest request) = 0;
    virtual Task<LobbyDungeonBeginFloorResponse> BeginFloor(LobbyDungeonBeginFloorRequest request) = 0;
    virtual Task<LobbyDungeonClearFloorResponse> ClearFloor(LobbyDungeonClearFloorRequest request) = 0;
    virtual Task<LobbyDungeonFailFloorResponse> FailFloor(LobbyDungeonFailFloorRequest request) = 0;
    virtual Task<LobbyDungeonSweepFloorResponse> SweepFloor(LobbyDungeonSweepFloorRequest request) = 0;
    virtual Task<LobbyDungeonAbandonResponse> Abandon(LobbyDungeonAbandonRequest request) = 0;
};

class ISweepService {
public:
    virtual ~ISweepService() = default;
    virtual Task<SweepRechargeResponse> Recharge(SweepRechargeRequest request) = 0;
    virtual Task<SweepExecuteResponse> Execute(SweepExecuteRequest request) = 0;
};

class IProgressService {
public:
    virtual ~IProgressService() = default;
    virtual Task<ClaimChapterRewardsResponse> ClaimChapterRewards(ClaimChapterRewardsRequest request) = 0;
    virtual Task<RecordHighestRowResponse> RecordHighestRow(RecordHighestRowRequest request) = 0;
};

class IExpeditionService {
public:
    virtual ~IExpeditionService() = default;
    virtual Task<ExpeditionStateResponse> GetState() = 0;
    virtual Task<ExpeditionClaimResponse> Claim() = 0;
    // The way of paying is chosen by the method, not by a field. FastForwardAd returns the same
    // type, so one piece of code can handle both answers.
    virtual Task<ExpeditionFastForwardResponse> FastForwardStamina() = 0;
    virtual Task<ExpeditionFastForwardResponse> FastForwardAd() = 0;
};

}  // namespace cb::services
