/*
 * Runs a lobby page's start-up once and then toggles its visibility through a CanvasGroup.
 * Initialize finds or adds that group and switches the animator off; Show turns the animator on
 * just long enough to apply the opened pose. Show, Hide and OnDisable share shown_, so that a
 * visit ended by Hide or by deactivation gets one OnTabHide.
 */
#include "lobby/tabs/RobbyTabContent.h"

#include "platform/anim/Animator.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace cb::lobby {

void RobbyTabContent::Initialize() {
    UIFrame::Initialize();
    platform::engine::GameObject& go = GetGameObject();
    if (auto* canvas = go.GetComponent<platform::ui::Canvas>()) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(0);
    }
    canvasGroup_ = go.GetComponent<platform::ui::CanvasGroup>();
    if (canvasGroup_ == nullptr) canvasGroup_ = &go.AddComponent<platform::ui::CanvasGroup>();
    animator_ = go.GetComponent<platform::anim::Animator>();
    if (animator_ != nullptr) animator_->SetEnabled(false);
}

platform::async::Task<void> RobbyTabContent::InitAsync() {
    // The completion is stored before RunInit starts, because RunInit copies it from initTask_. It
    // is not cleared afterwards, so callers that come after a failure get that same failure and no
    // new run.
    if (!initTask_) {
        initTask_.emplace();
        // The run settles the completion; awaiting callers only read it.
        RunInit().Forget();
    }
    return initTask_->Task();
}

platform::async::Task<void> RobbyTabContent::RunInit() {
    platform::async::CompletionSource<void> done = *initTask_;
    try {
        co_await InitInternalAsync();
        done.TrySetResult();
    } catch (const platform::async::OperationCanceledException&) {
        done.TrySetCanceled();
    } catch (...) {
        done.TrySetException(std::current_exception());
    }
}

void RobbyTabContent::Show() {
    if (GetGameObject().IsDestroyPending()) return;
    GetGameObject().SetActive(true);
    if (canvasGroup_ != nullptr) {
        canvasGroup_->SetAlpha(1);
        canvasGroup_->SetInteractable(true);
        canvasGroup_->SetBlocksRaycasts(true);
    }
    if (animator_ != nullptr) {
        // The page opens in its final pose: the open animation is for popups, not for tabs.
        animator_->SetEnabled(true);
        animator_->Play("Open", 0, 1);
        animator_->Advance(0);
        animator_->SetEnabled(false);
    }
    OnTabShow();
    shown_ = true;
}

void RobbyTabContent::Hide() {
    if (GetGameObject().IsDestroyPending()) return;
    if (shown_) {
        OnTabHide();
        shown_ = false;
    }
    // This part runs even for a page that was never shown: a prewarmed page gets Hide first and
    // must turn transparent without an OnTabHide.
    if (canvasGroup_ != nullptr) {
        canvasGroup_->SetAlpha(0);
        canvasGroup_->SetInteractable(false);
        canvasGroup_->SetBlocksRaycasts(false);
    }
}

void RobbyTabContent::OnDisable() {
    if (!shown_) return;
    OnTabHide();
    // Cleared so that a later Hide does not call OnTabHide a second time.
    shown_ = false;
}

}  // namespace cb::lobby
