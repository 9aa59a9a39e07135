#include "lobby/robby/RobbyController.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/routines/TaskExtensions.h"
#include "domain/dungeon/Campaign.h"
#include "lobby/campaign/CampaignHandler.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "lobby/robby/RobbyCombat.h"
#include "lobby/robby/RobbyEntryFlow.h"
#include "lobby/robby/RobbyEntrySteps.h"
#include "lobby/tabs/UIRobbyTab.h"
#include "managers/scene/ISceneService.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::lobby {

RobbyController::RobbyController() = default;
RobbyController::~RobbyController() = default;

std::shared_ptr<const domain::Campaign> RobbyController::DefaultCampaign() const {
    return campaignHandler_ ? campaignHandler_->CurrentCampaign() : nullptr;
}

void RobbyController::Start() { core::TaskExtensions::FireAndLog(StartAsync(), "Start", __FILE__, __LINE__); }

platform::async::Task<void> RobbyController::StartAsync() {
    const platform::async::CancellationToken token = destroyed_.Token();
    // A lobby over a failed boot would show half-loaded records: stop before anything is made.
    if (parts_.Boot && !parts_.Boot->IsReady()) {
        const std::string result = co_await parts_.Boot->EnsureReadyAsync();
        if (result != "Success") throw std::runtime_error(fmt::format("[RobbyController] GameBootstrap 실패: {} — 씬 초기화 중단(반-초기화 방지)", result));
    }
    token.ThrowIfCancellationRequested();

    campaignHandler_ = std::make_unique<CampaignHandler>();
    if (parts_.PrepareCampaign) {
        std::string campaignCode;
        if (const auto& campaign = campaignHandler_->CurrentCampaign()) campaignCode = campaign->CodeName();
        co_await parts_.PrepareCampaign(std::move(campaignCode), token);
        token.ThrowIfCancellationRequested();
    }
    if (parts_.PlayerData) {
        parts_.PlayerData->EnsureInitialized();
        robbyCombat_ = std::make_unique<RobbyCombat>(parts_.Assets);
        robbyCombat_->Initialize(*parts_.PlayerData);
    }
    ui::CurrencyEffectContext::SetCurrent(parts_.CurrencyEffect);
    // Assigning over a subscription ends the earlier one: a second start-up never listens twice.
    if (parts_.EquipChanged) equipChangedSub_ = parts_.EquipChanged->Subscribe([this] { OnEquipChanged(); });
    if (parts_.DataReloaded) dataReloadedSub_ = parts_.DataReloaded->Subscribe([this] { OnAllDataReloaded(); });

    if (robbyTab_) {
        co_await robbyTab_->InitAsync();
        token.ThrowIfCancellationRequested();
    }
    if (parts_.Scene) parts_.Scene->RevealEntry();

    AdInitStep adInit;
    NotificationPrefetchStep notificationPrefetch;
    MailPrefetchStep mailPrefetch;
    DungeonRewardFlyStep rewardFly(parts_.DungeonReward, parts_.CurrencyEffect, parts_.Observer);
    const std::vector<IRobbyEntryStep*> steps = {&adInit, &notificationPrefetch, &mailPrefetch, &rewardFly};
    // However the steps end, the lobby is entered from then on; a cancellation means the
    // controller is being destroyed and may be gone when the flow ends, so it is not touched.
    struct MarkEntered {
        bool& entered;
        const platform::async::CancellationToken& token;
        ~MarkEntered() {
            if (!token.IsCancellationRequested()) entered = true;
        }
    } markEntered{entered_, token};
    co_await RobbyEntryFlow::RunAsync(steps, token);
}

void RobbyController::OnEquipChanged() {
    if (parts_.PlayerData) parts_.PlayerData->Refresh();
}

void RobbyController::OnAllDataReloaded() {
    if (parts_.PlayerData) parts_.PlayerData->Refresh();
    if (campaignHandler_) campaignHandler_->Refresh();
}

void RobbyController::OnDestroy() {
    destroyed_.Cancel();
    if (robbyCombat_) robbyCombat_->Dispose();
    if (ui::CurrencyEffectContext::Current() == parts_.CurrencyEffect) ui::CurrencyEffectContext::SetCurrent(nullptr);
    equipChangedSub_.Dispose();
    dataReloadedSub_.Dispose();
}

}  // namespace cb::lobby
