#include "lobby/robby/RobbyController.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/routines/TaskExtensions.h"
#include "domain/dungeon/Campaign.h"
#include "lobby/campaign/CampaignHandler.h"
#include "lobby/offer/AlramPresenter.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "lobby/robby/RobbyCombat.h"
#include "lobby/robby/RobbyEntryFlow.h"
#include "lobby/robby/RobbyEntrySteps.h"
#include "lobby/tabs/UIRobbyTab.h"
#include "managers/scene/ISceneService.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "session/auth/AccountLink.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/currency/CurrencyPorts.h"
#include "ui/framework/UIOkMessage.h"

namespace cb::lobby {

namespace {

constexpr const char* kAccountChangedKey = "Code.AccountLink.AccountChanged";
constexpr const char* kAccountChangedFallback = "연동된 계정으로 로그인할 수 없어\n기존 게임 데이터로 접속했습니다.\n기기의 계정 설정을 확인해 주세요.";

// Gives the entry's touch-blocker hold back however the entry steps end.
struct EntryBlockerHold {
    ~EntryBlockerHold() { ui::PresentationTouchBlocker::Release(); }
};

}  // namespace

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

    AlramPresenter::Bind(token, parts_.Ui);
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
        // The bar's own first switch to Main happens before the lobby listens: it asks for no
        // offers (the entry does).
        tabChangedSub_.Dispose();
        co_await robbyTab_->InitAsync();
        token.ThrowIfCancellationRequested();
        tabChangedSub_ = robbyTab_->OnChangeTabHandler.Subscribe([this](RobbyTabType type) { OnTabChanged(type); });
    }
    if (parts_.Scene) parts_.Scene->RevealEntry();

    co_await ui::PresentationTouchBlocker::AcquireAsync();
    {
        const EntryBlockerHold hold;
        AdInitStep adInit;
        NotificationPrefetchStep notificationPrefetch;
        MailPrefetchStep mailPrefetch;
        DungeonRewardFlyStep rewardFly(parts_.DungeonReward, parts_.CurrencyEffect, parts_.Observer);
        TutorialStartStep tutorials([this](platform::async::CancellationToken stepToken) { return RunTutorialStartAsync(std::move(stepToken)); });
        const std::vector<IRobbyEntryStep*> steps = {&adInit, &notificationPrefetch, &mailPrefetch, &rewardFly, &tutorials};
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
    core::TaskExtensions::FireAndLog(ShowAccountMismatchAsync(), "ShowAccountMismatchAsync", __FILE__, __LINE__);
}

platform::async::Task<void> RobbyController::RunTutorialStartAsync(platform::async::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    // The lobby's tutorial starter is not part of the game yet. Until it is, the lobby stands in
    // for it: the tutorials count as started here and as idle at once, at the end of the entry
    // and at each later check. The starter, once it exists, is made here, emits the EnterRobby
    // trigger and reports its idle moments to OnTutorialIdle itself.
    tutorialsStarted_ = true;
    alramRequested_ = true;
    OnTutorialIdle();
    co_return;
}

void RobbyController::RequestAlram() {
    alramRequested_ = true;
    RecheckTutorials();
}

void RobbyController::OnTabChanged(RobbyTabType type) {
    if (type == RobbyTabType::Main) alramRequested_ = true;
    RecheckTutorials();
}

void RobbyController::RecheckTutorials() {
    // Before the entry started the tutorials there is nothing to check; afterwards the starter's
    // check ends idle at once, as nothing runs tutorials yet (see RunTutorialStartAsync).
    if (!tutorialsStarted_) return;
    OnTutorialIdle();
}

void RobbyController::OnTutorialIdle() {
    if (!alramRequested_) return;
    const RobbyTabType current = robbyTab_ ? robbyTab_->CurrentType() : RobbyTabType::None;
    if (current != RobbyTabType::Main) {
        log::Info(fmt::format("[RobbyController] 알림 패키지 보류: 현재 탭={} — 메인 탭 복귀 시 재평가", RobbyTabTypeName(current)));
        return;
    }
    alramRequested_ = false;
    core::TaskExtensions::FireAndLog(AlramPresenter::RunAsync(destroyed_.Token()), "OnTutorialIdle", __FILE__, __LINE__);
}

platform::async::Task<void> RobbyController::ShowAccountMismatchAsync() {
    if (!session::AccountLink::ConsumeAccountMismatch()) co_return;
    ui::IUIService* popups = parts_.Ui;
    if (!popups) co_return;
    const std::string message = text::ExtensionLocalization::LocalizeOrValue(kAccountChangedKey, kAccountChangedFallback);
    std::string key = ui::UIOkMessage::Key;
    platform::async::CancellationToken token = destroyed_.Token();
    ui::UIOkMessage* notice = co_await popups->ShowPopupAsync<ui::UIOkMessage>(std::move(key), ui::CanvasOrderType::Top, nullptr, std::move(token));
    if (notice) notice->UISet(message);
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
    AlramPresenter::Unbind();
    tabChangedSub_.Dispose();
    if (robbyCombat_) robbyCombat_->Dispose();
    if (ui::CurrencyEffectContext::Current() == parts_.CurrencyEffect) ui::CurrencyEffectContext::SetCurrent(nullptr);
    equipChangedSub_.Dispose();
    dataReloadedSub_.Dispose();
}

}  // namespace cb::lobby
