/*
 * Keeps the lobby's start button in step with the player's records and carries one tap through to
 * a running dungeon. UISet subscribes to campaign changes and completed tutorials, and each notice
 * redraws the price label or the tutorial hand from current state. A tap goes through
 * OnClickGameStart, which holds the starting_ flag while StartFlowAsync checks the campaign, then
 * the map, then asks the dungeon service for entry. The setters and Construct have to run before
 * UISet, since a collaborator that is null at that moment gets no subscription. OnDestroy cancels
 * the token that every suspended flow consults before touching the button again.
 */
#include "lobby/robby/GameStartButton.h"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "domain/dungeon/Campaign.h"
#include "lobby/map/LobbyMapController.h"
#include "lobby/campaign/CampaignHandler.h"
#include "managers/observer/IObserverService.h"
#include "managers/scene/ISceneService.h"
#include "platform/engine/GameObject.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserTutorialData.h"
#include "profile/records/IUserDataSource.h"
#include "profile/records/UserDataCatalog.h"
#include "platform/base/Log.h"
#include "platform/ui/Label.h"
#include "player/content/DungeonEntryConfig.h"
#include "services/contracts/RunRecords.h"
#include "services/contracts/RunServices.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/framework/UIToast.h"

namespace cb::lobby {

void GameStartButton::RefreshDisplay() {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::IsLoaded() ? catalog::SpecCatalog::Current() : nullptr;
    if (!entryConfig_ || !campaigns_ || !lookup) {
        log::Warning("[GameStartButton] RefreshDisplay 호출 시 의존성 미준비 — 호출 시점을 확인하세요.");
        return;
    }
    if (!currencyText_) return;
    const std::shared_ptr<const domain::Campaign> campaign = campaigns_->CurrentCampaign();
    // The label shows a price only if all of these hold, so a campaign without chapters, a zero
    // amount or a code the tables lack reads "FREE". With 5 of a known currency X the text is
    // "<sprite name=X>x5".
    const bool paid = campaign && campaign->ChapterCount() > 0 && entryConfig_->Currency() == player::DungeonEntryConfig::CurrencyType::Currency &&
                      entryConfig_->ItemValue() > 0 && lookup->CurrencyObject(entryConfig_->ItemCodeName());
    currencyText_->SetText(paid ? fmt::format("<sprite name={}>x{}", entryConfig_->ItemCodeName(), entryConfig_->ItemValue()) : std::string("FREE"));
}

void GameStartButton::UISet() {
    if (campaigns_) {
        campaignSub_ = campaigns_->OnChanged.Subscribe([this] { RefreshDisplay(); });
        RefreshDisplay();
    }
    RefreshTutorialHand();
    if (observer_) {
        tutorialCompletedSub_ = observer_->OnMetaTriggerObs([this](const managers::MetaTriggerEvent& event) {
            if (event.Type == managers::MetaTrigger::TutorialCompleted) RefreshTutorialHand();
        });
    }
}

void GameStartButton::RefreshTutorialHand() {
    if (!tutorialHand_) return;
    const profile::IUserDataSource* source = profile::UserDataCatalog::Current();
    const player::IReadOnlyUserTutorialData* tutorials = source ? source->UserTutorialData() : nullptr;
    const player::IReadOnlyUserDungeonData* dungeons = source ? source->UserDungeonData() : nullptr;
    // Without a data source or record all three flags stay false, and the hand is hidden because
    // afterDone is required. With the draw tutorial done, the map tutorial open and highest stage
    // 0 it shows; a highest stage of 1 hides it.
    const bool afterDone = tutorials && tutorials->IsCompleted(HAND_AFTER_TUTORIAL);
    const bool untilTutorialDone = tutorials && tutorials->IsCompleted(HAND_UNTIL_TUTORIAL);
    const bool untilDungeonCleared = dungeons && dungeons->GetHighestStage(HAND_UNTIL_DUNGEON) >= 1;
    tutorialHand_->SetActive(ShouldShowTutorialHand(afterDone, untilTutorialDone, untilDungeonCleared));
}

platform::async::Task<void> GameStartButton::OnClickGameStart() {
    // Nothing starts while the map cross-fades to another campaign: the campaign may change.
    if (starting_ || (map_ && map_->IsTransitioning())) co_return;
    // Set before the first suspension, so a second tap arriving while the flow waits already sees
    // it.
    starting_ = true;
    const platform::async::CancellationToken token = destroyed_.Token();
    // Cleared however the flow ends, unless the button was destroyed meanwhile (then it may be
    // gone and is not touched).
    struct ClearStarting {
        bool& starting;
        // Refers to the token copy in the coroutine's own frame, declared before the guard and so
        // destroyed after it. The check therefore needs nothing from the button.
        const platform::async::CancellationToken& token;
        ~ClearStarting() {
            if (!token.IsCancellationRequested()) starting = false;
        }
    } clear{starting_, token};
    co_await StartFlowAsync(token);
}

platform::async::Task<void> GameStartButton::StartFlowAsync(platform::async::CancellationToken token) {
    std::shared_ptr<const domain::Campaign> campaign;
    if (campaigns_) campaign = campaigns_->CurrentCampaign();
    if (!campaign || campaign->ChapterCount() == 0) {
        co_await ShowMessage(text::ExtensionLocalization::Localize(NoCampaignKey), token);
        co_return;
    }
    // Checked before the entry request, so a tap that ends here pays nothing. The flow stops even
    // when no UI service is there to show the toast.
    if (map_ && map_->TryFocusUnclaimed()) {
        if (ui_) {
            ui::UIToast* toast = co_await ui_->ShowPopupAsync<ui::UIToast>("UIToast", ui::CanvasOrderType::Top, nullptr, token);
            if (toast) toast->Show(text::ExtensionLocalization::Localize(ClaimFirstKey));
        }
        co_return;
    }
    if (!dungeon_) co_return;
    services::EnterRunRequest request;
    request.Kind = services::RunSourceKind::Campaign;
    request.SourceCode = campaign->CodeName();
    request.ChargeEntryCost = true;
    // The request takes no token, so destroying the button does not cancel it through this flow.
    // The check after it must come before any member is read.
    const services::EnterRunResponse response = co_await dungeon_->EnterRun(std::move(request));
    if (token.IsCancellationRequested()) co_return;
    if (response.Success) {
        if (tutorialHand_) tutorialHand_->SetActive(false);
        // Not awaited: this flow ends once the load has been started, and a failed load is only
        // logged.
        if (scene_) core::TaskExtensions::FireAndLog(scene_->LoadSceneAsync(managers::SceneType::InGame, token), "OnClickGameStart", __FILE__, __LINE__);
        co_return;
    }
    // This code is handled ahead of the general refusal, so it opens the purchase popup and its
    // message text is not shown.
    if (response.Error && response.Error->Code == "INSUFFICIENT_CURRENCY") {
        if (ui_) (void)co_await ui_->ShowPopupAsync("UIStaminaPurchase", ui::CanvasOrderType::Middle, nullptr, token);
        co_return;
    }
    std::string message;
    // The service's own text wins; a refusal with no error or an empty message falls back to the
    // localized key.
    if (response.Error && !response.Error->Message.empty()) message = response.Error->Message;
    else message = text::ExtensionLocalization::Localize(CannotEnterKey);
    co_await ShowMessage(std::move(message), token);
}

platform::async::Task<void> GameStartButton::ShowMessage(std::string message, platform::async::CancellationToken token) {
    if (!ui_) co_return;
    ui::UIOkMessage* popup = co_await ui_->ShowPopupAsync<ui::UIOkMessage>("UIOkMessage", ui::CanvasOrderType::Middle, nullptr, token);
    if (popup) popup->UISet(message);
}

void GameStartButton::OnDestroy() {
    // Cancelled first, so a flow that resumes later finds its token cancelled and leaves the
    // members alone.
    destroyed_.Cancel();
    campaignSub_.Dispose();
    campaigns_ = nullptr;
    tutorialCompletedSub_.Dispose();
}

}  // namespace cb::lobby
