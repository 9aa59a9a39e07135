/*
 * Carries a run through the player's records: entry, the step to the next graph, and the
 * settlement of a campaign. EnterRun takes a campaign or a lobby path, and both write the run into
 * the progress record, which AdvanceGraph then reads and on which CampaignComplete leaves a
 * pending result. Entry checks come before any charge or record change, so a refused entry leaves
 * no run behind. Record changes are gathered first and written by one SaveDirtyAsync, while
 * signals, event notices and the alram record tell other systems what happened.
 */
#include "services/run/DungeonService.h"

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/jobs/EventBus.h"
#include "domain/dungeon/Campaign.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "platform/base/Log.h"
#include "player/user/PendingRewardItem.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "profile/currency/Currency.h"
#include "services/contracts/IAlramService.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/run/EntryCost.h"
#include "services/run/IRunSignals.h"

namespace cb::services {
namespace {

template <class Response>
Response Succeeded() {
    Response response;
    response.Succeed();
    return response;
}

// Keeps stage records from being made for codes the catalogue does not know; also false while
// there is no current catalogue.
bool NamesDungeon(catalog::SpecLookup* lookup, const std::string& code) {
    return !code.empty() && lookup && lookup->Dungeon(code) != nullptr;
}

}  // namespace

DungeonService::DungeonService(IServiceHost& host, IRunSignals& signals, DungeonServiceRecords records,
                               IInventoryGateway& inventory, const domain::IIODatabaseService& ioDatabase,
                               domain::DungeonRewardHelper& rewards, IAlramService& alram)
    : host_(host), signals_(signals), records_(records), inventory_(inventory), ioDatabase_(ioDatabase),
      rewards_(rewards), alram_(alram) {}

std::string DungeonService::ChapterRewardDetail(int32_t order, bool isSuccess, bool isQuit) {
    // Success is tested before quitting: order 3 gives "3;clear" whenever isSuccess is set,
    // "3;give_up" for a quit without success, and "3;fail" otherwise.
    return fmt::format("{};{}", order, isSuccess ? "clear" : isQuit ? "give_up" : "fail");
}

Task<GetDungeonInfoResponse> DungeonService::GetDungeonInfo(GetDungeonInfoRequest request) {
    co_await host_.YieldAsync();
    auto response = Succeeded<GetDungeonInfoResponse>();
    response.TodayEntryCount = records_.Dungeon.GetTodayEntryCount(request.DungeonCode);
    response.TodayFreeEntryCount = 0;
    response.WeekEntryCount = records_.Dungeon.GetWeekEntryCount(request.DungeonCode);
    response.HighestStage = records_.Dungeon.GetHighestStage(request.DungeonCode);
    co_return response;
}

Task<DungeonRecordEntryResponse> DungeonService::RecordEntry(DungeonRecordEntryRequest request) {
    co_await host_.YieldAsync();
    // An empty code changes no record, yet the request still saves and succeeds; Undo does the
    // same.
    if (!request.DungeonCode.empty()) records_.Dungeon.Internal_Entry(request.DungeonCode);
    co_await host_.SaveDirtyAsync();
    co_return Succeeded<DungeonRecordEntryResponse>();
}

Task<DungeonUndoResponse> DungeonService::Undo(DungeonUndoRequest request) {
    co_await host_.YieldAsync();
    if (!request.DungeonCode.empty()) records_.Dungeon.Internal_Undo(request.DungeonCode);
    co_await host_.SaveDirtyAsync();
    co_return Succeeded<DungeonUndoResponse>();
}

Task<EnterRunResponse> DungeonService::EnterRun(EnterRunRequest request) {
    co_await host_.YieldAsync();
    // ChargeEntryCost is not handed to the lobby path, which spends nothing. Every kind other than
    // Lobby is treated as a campaign.
    if (request.Kind == RunSourceKind::Lobby) co_return co_await EnterLobbyRunAsync(std::move(request.SourceCode));
    co_return co_await EnterCampaignRunAsync(std::move(request.SourceCode), request.ChargeEntryCost);
}

Task<EnterRunResponse> DungeonService::EnterCampaignRunAsync(std::string code, bool charge) {
    using Response = EnterRunResponse;
    auto* lookup = catalog::SpecCatalog::Current();
    const auto campaign = lookup ? lookup->Campaign(code) : nullptr;
    if (!campaign) co_return Failed<Response>(ServiceError::NOT_FOUND, "Campaign not found: " + code);
    // The unlock check starts at order 1; a campaign of order 0 is open to everyone.
    if (campaign->OrderIndex() >= 1) {
        const auto& all = lookup->AllCampaigns();
        const player::UserCampaignData::CampaignList none;
        // A missing campaign list is passed as an empty list, not as null.
        if (!records_.Campaign.IsUnlocked(code, all ? all.get() : &none)) {
            co_return Failed<Response>(ServiceError::INVALID_REQUEST, "캠페인 미해금");
        }
    }
    // Taken once, so the seed stored in the progress record and the one returned to the caller are
    // the same.
    const int32_t seed = signals_.TickCount();
    // Checked before the charge, so a campaign without a usable first chapter costs the player
    // nothing.
    if (!campaign->GetChapter(0)) {
        log::Error(fmt::format("[EnterRun] firstChapter null: CampaignCode='{}'. ChapterCount={}. The campaign row's "
                               "dungeon codes are empty or name no dungeon definition.",
                               code, campaign->ChapterCount()));
        co_return Failed<Response>(ServiceError::NOT_FOUND, "Campaign '" + code + "'의 첫 챕터 던전 SO가 없습니다");
    }
    if (charge) {
        // No configured cost means the entry goes ahead without spending.
        if (const auto cost = ChargedEntryCost(ioDatabase_)) {
            // The spend is awaited before the run is recorded; when it fails, the progress record
            // still holds what it held before.
            const bool spent = co_await inventory_.UseAsync(cost->Currency.get(), cost->PerEntry, "chapter_start",
                                                            std::to_string(campaign->OrderIndex()));
            if (!spent) co_return Failed<Response>(ServiceError::INSUFFICIENT_CURRENCY, "스태미너 부족");
        }
    }
    // The chapter codes become the run's graph list, so in a campaign run the graph index is also
    // the chapter index.
    records_.Progress.Internal_EntryRun(RunSourceKind::Campaign, code, &campaign->ChapterCodes(), seed);
    co_await host_.SaveDirtyAsync();
    auto response = Succeeded<Response>();
    response.Seed = seed;
    co_return response;
}

Task<EnterRunResponse> DungeonService::EnterLobbyRunAsync(std::string code) {
    using Response = EnterRunResponse;
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup || !lookup->LobbyDungeon(code)) {
        co_return Failed<Response>(ServiceError::NOT_FOUND, "LobbyDungeon not found: " + code);
    }
    const int32_t cleared = records_.Lobby.GetClearedFloor(code);
    // With 4 floors cleared of 10 the run enters floor 5; with 10 cleared it is refused, since
    // there is no floor 11.
    if (cleared >= lookup->LobbyDungeonMaxFloor(code)) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "최대 층 도달");
    }
    const int32_t floor = cleared + 1;
    const auto graph = lookup->LobbyDungeonGraphCode(code, floor);
    // Tested before Internal_SetActive, so a floor without a graph leaves both the lobby and the
    // progress record unchanged.
    if (!graph || graph->empty()) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST,
                                   fmt::format("일일던전 '{}' 층 {} 그래프 코드 없음(시트 DungeonCode 확인)", code, floor));
    }
    records_.Lobby.Internal_SetActive(code);
    // A lobby run holds a single graph, so AdvanceGraph refuses it: at index 0, 0 + 1 >= 1.
    const std::vector<std::string> graphs{*graph};
    records_.Progress.Internal_EntryRun(RunSourceKind::Lobby, code, &graphs, signals_.TickCount());
    co_await host_.SaveDirtyAsync();
    // The signal and the event go out only after the save has been awaited, so listeners are not
    // told of an entry that is still unsaved.
    signals_.EnterDungeon(code);
    core::EventBus::Notify("Dungeon.Enter." + code, 1);
    auto response = Succeeded<Response>();
    // The lobby answer carries the floor but not the seed, which goes only into the progress
    // record.
    response.CurrentFloor = floor;
    co_return response;
}

Task<AdvanceGraphResponse> DungeonService::AdvanceGraph(AdvanceGraphRequest request) {
    using Response = AdvanceGraphResponse;
    co_await host_.YieldAsync();
    const auto& run = records_.Progress.Data();
    const auto total = static_cast<int32_t>(run.GraphCodes.size());
    // With 3 graphs, index 1 may advance (2 < 3) and index 2 may not (3 >= 3). An empty list,
    // meaning no run to advance, is refused too.
    if (run.GraphCodes.empty() || run.GraphIndex + 1 >= total) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST,
                                   fmt::format("다음 그래프 없음 (index={}, total={})", run.GraphIndex, total));
    }
    const bool campaign = run.SourceKind == RunSourceKind::Campaign;
    // Copied because run refers to the live record, which Internal_AdvanceGraph is about to
    // change.
    const std::string source = run.SourceCode;
    // Must come before the advance: the index and dungeon code still name the chapter just
    // finished.
    if (campaign) MarkChapterDungeonCleared(source, run.GraphIndex, run.DungeonCode().value_or(""));
    records_.Progress.Internal_AdvanceGraph(std::move(request.SaveBlob));
    if (campaign) {
        // The index is read again after the advance, so the chapter now reached is recorded, not
        // the finished one.
        records_.Campaign.Internal_UpdateHighestChapter(source, records_.Progress.Data().GraphIndex);
        signals_.ReportCampaign();
    }
    co_await host_.SaveDirtyAsync();
    co_return Succeeded<Response>();
}

// A cleared chapter dungeon counts as stage 1. The dungeon record is raised only from below 1, so
// a higher stage already reached is kept. A code that names no dungeon skips the campaign row as
// well.
void DungeonService::MarkChapterDungeonCleared(const std::string& campaignCode, int32_t chapterIndex,
                                               const std::string& dungeonCode) {
    if (!NamesDungeon(catalog::SpecCatalog::Current(), dungeonCode)) return;
    if (records_.Dungeon.GetHighestStage(dungeonCode) < 1) records_.Dungeon.Internal_UpdateHighestStage(dungeonCode, 1);
    if (chapterIndex >= 0 && !campaignCode.empty()) {
        records_.Campaign.Internal_UpdateHighestRow(campaignCode, chapterIndex, 1);
    }
}

// The counterpart for a run that was not won: it only raises the dungeon's highest stage and
// leaves the campaign row to the caller. With 3 on record, reaching 5 stores 5, and reaching 2
// changes nothing.
void DungeonService::MarkChapterDungeonReached(const std::string& dungeonCode, int32_t reachedStage) {
    if (reachedStage < 1 || !NamesDungeon(catalog::SpecCatalog::Current(), dungeonCode)) return;
    if (records_.Dungeon.GetHighestStage(dungeonCode) < reachedStage) {
        records_.Dungeon.Internal_UpdateHighestStage(dungeonCode, reachedStage);
    }
}

Task<CampaignCompleteResponse> DungeonService::CampaignComplete(CampaignCompleteRequest request) {
    co_await host_.YieldAsync();
    const std::string& code = request.CampaignCode;
    auto* lookup = catalog::SpecCatalog::Current();
    // Runs for won and lost runs alike, so the stage reached in the last chapter is kept whatever
    // the result.
    if (!code.empty() && request.LastReachedStage >= 1) {
        records_.Campaign.Internal_UpdateHighestRow(code, request.LastChapterIndex, request.LastReachedStage);
    }
    const auto campaign = lookup && !code.empty() ? lookup->Campaign(code) : nullptr;
    // An unknown campaign does not stop the settlement: the order stays empty, the signals that
    // need it are skipped, and the reward detail uses 0.
    const std::optional<int32_t> order = campaign ? std::optional<int32_t>(campaign->OrderIndex()) : std::nullopt;
    bool isNewClear = false;
    if (request.IsSuccess) {
        // Completion is recorded once; isNewClear stays false on a repeated win, which holds back
        // the first-clear signal and is reported in the answer.
        if (!records_.Campaign.IsCompleted(code)) {
            records_.Campaign.Internal_Complete(code);
            isNewClear = true;
        }
        // A win counts the next chapter as reached, a loss only the last one: with last index 2, a
        // win passes 3 and a loss passes 2.
        records_.Campaign.Internal_UpdateHighestChapter(code, request.LastChapterIndex + 1);
        signals_.ClearStage(fmt::format("{}:{}", code, request.LastReachedStage));
        MarkChapterDungeonCleared(code, request.LastChapterIndex, request.LastChapterDungeonCode);
        // The run's counters are reported only for a win, and a count of zero sends no event.
        if (request.CardUseCount > 0) core::EventBus::Notify("Card.Use", request.CardUseCount);
        if (request.EnemyKillCount > 0) core::EventBus::Notify("Enemy.Kill", request.EnemyKillCount);
        if (request.BattleClearCount > 0) core::EventBus::Notify("Battle.Clear", request.BattleClearCount);
        core::EventBus::Notify("Campaign.Clear", 1);
        if (isNewClear && order) signals_.SendChapterFirstClear(*order);
        // Sent for orders 1 to 20, so 0 and 21 send nothing. Unlike the first-clear signal it is
        // repeated on every later win.
        if (order && *order >= 1 && *order <= 20) signals_.SendProgressPass(fmt::format("Ch{}_Clear", *order), 0);
    } else {
        records_.Campaign.Internal_UpdateHighestChapter(code, request.LastChapterIndex);
        MarkChapterDungeonReached(request.LastChapterDungeonCode, request.LastReachedStage);
    }
    signals_.ReportCampaign();

    std::vector<text::ObtainableItem> rewards =
        rewards_.RollCampaignSettlement(code, request.IsSuccess, request.LastChapterIndex, request.LastReachedStage);
    // A given-up run keeps none of the currencies earned inside it.
    if (!request.IsQuit && request.InGameEarnedCurrency) {
        for (const auto& earned : *request.InGameEarnedCurrency) {
            // Entries with no code, no positive amount or a code unknown to the catalogue are
            // dropped; without a catalogue none of them is paid. A failed run that was not given
            // up still gets its earnings.
            if (earned.Code.empty() || earned.Amount <= 0 || !lookup || !lookup->CurrencyObject(earned.Code)) continue;
            rewards.emplace_back(text::CurrencyObtain(earned.Code, earned.Amount));
        }
    }
    const std::string detail = ChapterRewardDetail(order.value_or(0), request.IsSuccess, request.IsQuit);
    if (!rewards.empty()) {
        const bool granted = co_await inventory_.ApplyObtainablesAsync(rewards, "reward_chapter", detail, {});
        if (granted) {
            signals_.AddDungeonRewards(rewards);
        } else {
            log::Error(fmt::format("[MockDungeonService] 캠페인 정산 보상 적립 실패 — campaign={}, items={}", code,
                                   rewards.size()));
            // Emptied so that the pending result and the answer do not show rewards the player
            // never received.
            rewards.clear();
        }
    }
    records_.Dungeon.Internal_MarkPlayed();
    // The value is 1 for a win, 2 for a given-up run and 0 for a defeat, with success tested first
    // as in ChapterRewardDetail.
    alram_.Record("CampaignResult", code, request.IsSuccess ? 1 : request.IsQuit ? 2 : 0);
    // Taken after the grant is decided and before rewards is moved into the response, so the
    // record and the answer list the same items.
    const auto snapshot = player::PendingRewardItem::FromList(rewards);
    // Stored before the save below, so the pending result is written together with the campaign
    // and dungeon progress it belongs to.
    records_.Progress.Internal_SetPendingResult(request.IsSuccess, &snapshot, detail);
    co_await host_.SaveDirtyAsync();
    auto response = Succeeded<CampaignCompleteResponse>();
    response.IsNewClear = isNewClear;
    response.Rewards = std::move(rewards);
    co_return response;
}

Task<MarkPrologueSeenResponse> DungeonService::MarkPrologueSeen(MarkPrologueSeenRequest) {
    co_await host_.YieldAsync();
    // No save here: the flag goes with the next save of the dirty records.
    records_.Dungeon.Internal_MarkPrologueSeen();
    co_return Succeeded<MarkPrologueSeenResponse>();
}

}  // namespace cb::services
