#pragma once
// The campaign map over the run service tables (C1 with three milestones: Gem 1 at chapter 0
// floor 2, Gem 2 at chapter 1 floor 2, Gem 3 at the boss of chapter 1; C2 here with one
// milestone, Gem 5 at its boss; C3; Ghost of order 4), the real campaign progress service over
// a recording ledger, and a presenter that records what a claim shows and tells.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/map/LobbyMapController.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "services/run/ProgressService.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"
#include "tests/fixtures/services/RunTablesFixture.h"

namespace cb::lobby::testing {

// Counts the claims that reach the service, then hands them on.
class CountingProgress final : public services::IProgressService {
public:
    explicit CountingProgress(services::IProgressService& inner) : inner_(inner) {}
    std::vector<std::string> Claims;
    platform::async::Task<services::ClaimChapterRewardsResponse> ClaimChapterRewards(
        services::ClaimChapterRewardsRequest request) override {
        Claims.push_back(request.CampaignCode);
        return inner_.ClaimChapterRewards(std::move(request));
    }
    platform::async::Task<services::RecordHighestRowResponse> RecordHighestRow(
        services::RecordHighestRowRequest request) override {
        return inner_.RecordHighestRow(std::move(request));
    }

private:
    services::IProgressService& inner_;
};

class LobbyMapTest : public services::testing::RunTablesTest {
protected:
    void AddRows(tables::SpecRowSet& rows) override { rows.Campaign[2].MilestoneRewards = {"Currency,Gem,5"}; }
    void SetUp() override {
        RunTablesTest::SetUp();
        service.emplace(host, claims, campaign, held, Rewards(), alram);
        progress.emplace(*service);
        CampaignMapReward::Presenter presenter;
        presenter.ShowRewardPopupAsync = [this](std::vector<text::ObtainableItem> items) -> platform::async::Task<void> {
            std::string line = "popup";
            for (const auto& item : items) line += " " + item.CurrencyValue()->CodeName + "x" + std::to_string(item.Value());
            Told.push_back(line);
            co_return;
        };
        presenter.EmitRewardClaimed = [this](const domain::CampaignRewardEntry& entry) {
            Told.push_back("claimed " + entry.CampaignCode + " " + std::to_string(entry.Index));
        };
        presenter.ClaimSettled = [this](bool moved) { Told.push_back(moved ? "settled, moved" : "settled"); };
        map.emplace(campaign, claims, *progress, presenter);
    }
    // Chapter 1 reached at row 2: C1's milestones 0 and 1 are met, 2 (the boss) is not.
    void ReachChapterOneRowTwo() {
        campaign.Internal_UpdateHighestChapter("C1", 1);
        campaign.Internal_UpdateHighestRow("C1", 1, 2);
    }
    void ClaimAll(const std::string& code, int32_t count) {
        for (int32_t i = 0; i < count; ++i) claims.Internal_Claim(code, i);
    }
    std::vector<CampaignMapReward::RewardState> States() const {
        std::vector<CampaignMapReward::RewardState> out;
        for (const auto& marker : map->Rewards()) out.push_back(marker->State());
        return out;
    }

    services::testing::CountingHost host;
    services::testing::RecordingAlram alram;
    player::UserCampaignRewardData claims;
    player::UserCampaignData campaign;
    player::UserCurrencyData currency;
    services::testing::RecordLedger ledger{currency};
    services::testing::HeldLedger held{ledger};
    std::optional<services::ProgressService> service;
    std::optional<CountingProgress> progress;
    std::vector<std::string> Told;
    std::optional<LobbyMapController> map;
};

}  // namespace cb::lobby::testing
