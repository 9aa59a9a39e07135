#pragma once
// Dungeon runs: entering a campaign run (its entry cost spent first) or a lobby dungeon run,
// moving a campaign run on to its next chapter, settling a finished campaign run with its
// rewards, the per-dungeon entry counts and highest stages, and the prologue-seen flag.

#include <string>

#include "services/contracts/RunServices.h"

namespace cb::player {
class UserDungeonData;
class UserDungeonProgressData;
class UserCampaignData;
class UserLobbyDungeonData;
}  // namespace cb::player

namespace cb::domain {
class DungeonRewardHelper;
class IIODatabaseService;
}  // namespace cb::domain

namespace cb::services {

class IServiceHost;
class IRunSignals;
class IInventoryGateway;
class IAlramService;

struct DungeonServiceRecords {
    player::UserDungeonData& Dungeon;
    player::UserDungeonProgressData& Progress;
    player::UserCampaignData& Campaign;
    player::UserLobbyDungeonData& Lobby;
};

class DungeonService final : public IDungeonService {
public:
    DungeonService(IServiceHost& host, IRunSignals& signals, DungeonServiceRecords records,
                   IInventoryGateway& inventory, const domain::IIODatabaseService& ioDatabase,
                   domain::DungeonRewardHelper& rewards, IAlramService& alram);

    Task<GetDungeonInfoResponse> GetDungeonInfo(GetDungeonInfoRequest request) override;
    Task<DungeonRecordEntryResponse> RecordEntry(DungeonRecordEntryRequest request) override;
    Task<DungeonUndoResponse> Undo(DungeonUndoRequest request) override;
    Task<EnterRunResponse> EnterRun(EnterRunRequest request) override;
    Task<AdvanceGraphResponse> AdvanceGraph(AdvanceGraphRequest request) override;
    Task<CampaignCompleteResponse> CampaignComplete(CampaignCompleteRequest request) override;
    Task<MarkPrologueSeenResponse> MarkPrologueSeen(MarkPrologueSeenRequest request) override;

    // The settlement detail: the order, ";" and "clear", "give_up" or "fail".
    static std::string ChapterRewardDetail(int32_t order, bool isSuccess, bool isQuit);

private:
    Task<EnterRunResponse> EnterCampaignRunAsync(std::string code, bool charge);
    Task<EnterRunResponse> EnterLobbyRunAsync(std::string code);
    void MarkChapterDungeonCleared(const std::string& campaignCode, int32_t chapterIndex,
                                   const std::string& dungeonCode);
    void MarkChapterDungeonReached(const std::string& dungeonCode, int32_t reachedStage);

    IServiceHost& host_;
    IRunSignals& signals_;
    DungeonServiceRecords records_;
    IInventoryGateway& inventory_;
    const domain::IIODatabaseService& ioDatabase_;
    domain::DungeonRewardHelper& rewards_;
    IAlramService& alram_;
};

}  // namespace cb::services
