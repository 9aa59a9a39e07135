/*
 * Runs a popup from opening to closing, and the hand-over to a child popup that takes its place.
 * OpenUISet hides the content group and plays the open trigger, either at once or on the first
 * RevealContent. The animated close ends in ClosePopupUI as well, once its clip has ended. While a
 * child is open, navigated_ refers to it and the child's OnClose leads back here through Back.
 */
#include "ui/framework/UIPopup.h"

#include "core/anim/AniController.h"
#include "core/anim/EngineHelperAnimator.h"
#include "platform/anim/Animator.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace cb::ui {

void UIPopup::ChainOnClose(std::function<void()> action) {
    if (!action) return;
    if (!OnClose) {
        OnClose = std::move(action);
        return;
    }
    OnClose = [first = std::move(OnClose), then = std::move(action)] {
        first();
        then();
    };
}

platform::anim::Animator* UIPopup::Animator() const {
    return GetGameObject().GetComponent<platform::anim::Animator>();
}

platform::ui::Canvas* UIPopup::PopupCanvas() const {
    return canvas_ ? canvas_ : GetGameObject().GetComponent<platform::ui::Canvas>();
}

void UIPopup::Initialize() {
    UIFrame::Initialize();
    if (platform::anim::Animator* animator = Animator()) {
        aniController_ = &core::EngineHelper::Initialize(*animator);
        aniController_->SetEndFunc(CloseClip, core::AniController::EndCallback([this](const std::string& clip) { CloseAniEndFunc(clip); }));
    }
    canvas_ = GetGameObject().GetComponent<platform::ui::Canvas>();
}

void UIPopup::OpenUISet(CanvasOrderType layer) {
    if (uiService_) uiService_->SetPopupCanvas(GetGameObject(), layer);
    // Read again after SetPopupCanvas, because the service may have just given the popup its
    // canvas.
    canvas_ = GetGameObject().GetComponent<platform::ui::Canvas>();
    SetContentVisible(false);
    if (!DeferOpenUntilReady()) PlayOpen();
}

void UIPopup::PlayOpen() {
    if (aniController_) aniController_->SetTrigger(std::string_view(OpenTrigger));
}

void UIPopup::SetContentVisible(bool visible) {
    if (!contentGroup_) return;
    contentGroup_->SetAlpha(visible ? 1.0f : 0.0f);
    // Switched together with the alpha, so content that cannot be seen does not catch taps.
    contentGroup_->SetBlocksRaycasts(visible);
}

void UIPopup::RevealContent() {
    SetContentVisible(true);
    // Further calls show the content but do not replay the opening. When the opening was not
    // deferred, OpenUISet has already played it.
    if (revealed_) return;
    revealed_ = true;
    if (DeferOpenUntilReady()) PlayOpen();
}

void UIPopup::ClosePopupUIPlayAni() {
    // Without an animator nothing would ever end the clip: close at once.
    if (!aniController_) {
        ClosePopupUI();
        return;
    }
    aniController_->SetTrigger(std::string_view(CloseTrigger));
}

void UIPopup::CloseAniEndFunc(const std::string& /*clipName*/) {
    ClosePopupUI();
}

void UIPopup::ClosePopupUI() {
    // The child's action is dropped before it closes: it would call Back and show this popup again
    // in the middle of closing. The child's own ClosePopupUI treats a popup it navigated to in the
    // same way.
    if (UIPopup* child = navigated_.Get()) {
        navigated_.Reset();
        child->OnClose = nullptr;
        child->ClosePopupUI();
    }
    // Taken out before the service is called, so a nested ClosePopupUI finds no action and cannot
    // run it twice. A moved-from std::function has unspecified content, hence the explicit null.
    std::function<void()> action = std::move(OnClose);
    OnClose = nullptr;
    if (uiService_) uiService_->ClosePopup(*this);
    if (action) action();
    CompleteCloseWaiters();
}

void UIPopup::CompleteCloseWaiters() {
    // The list is moved out first, so a waiter added while these complete does not disturb the
    // loop. TrySetResult does nothing for a source the chained close action has already completed.
    std::vector<platform::async::CompletionSource<void>> waiters = std::move(closeWaiters_);
    closeWaiters_.clear();
    for (auto& w : waiters) w.TrySetResult();
}

platform::async::Task<UIPopup*> UIPopup::NavigateToPopup(std::string key, CanvasOrderType layer) {
    // This popup can be destroyed during the await; self then reads as empty and its members must
    // not be touched.
    platform::engine::Ref<UIPopup> self(this);
    GetGameObject().SetActive(false);
    UIPopup* child = nullptr;
    std::exception_ptr failure;
    try {
        if (uiService_) child = co_await uiService_->ShowPopupAsync(std::move(key), layer, nullptr, DestroyToken());
    } catch (const platform::async::OperationCanceledException&) {
        throw;
    } catch (...) {
        // Held back until this popup is visible again, then rethrown to the caller.
        failure = std::current_exception();
    }
    if (!self) co_return child;
    if (failure || !child) {
        // Nothing opened in its place: show this popup again rather than leave the screen empty.
        GetGameObject().SetActive(true);
        PlayOpen();
        if (failure) std::rethrow_exception(failure);
        co_return nullptr;
    }
    navigated_ = platform::engine::Ref<UIPopup>(child);
    // The child's earlier action is wrapped, not replaced: Back runs it before showing this popup,
    // and it still runs alone if this popup is gone by then.
    std::function<void()> former = std::move(child->OnClose);
    child->OnClose = [self, former = std::move(former)]() mutable {
        if (UIPopup* parent = self.Get()) parent->Back(std::move(former));
        else if (former) former();
    };
    co_return child;
}

void UIPopup::Back(std::function<void()> formerOnClose) {
    // The former action may destroy this popup, so self is checked before any member is used.
    platform::engine::Ref<UIPopup> self(this);
    if (formerOnClose) formerOnClose();
    if (!self) return;
    navigated_.Reset();
    GetGameObject().SetActive(true);
    PlayOpen();
    OnNavigateBack();
}

void UIPopup::OnDestroy() {
    destroyed_.Cancel();
    // A popup destroyed without ClosePopupUI would otherwise leave its waiters pending.
    CompleteCloseWaiters();
    UIFrame::OnDestroy();
}

platform::async::Task<void> WaitForClose(UIPopup* popup) {
    if (!popup) return platform::async::Task<void>::CompletedTask();
    platform::async::CompletionSource<void> done;
    // Two routes complete the same source: the chained action on a normal close, and closeWaiters_
    // when that action was dropped or the popup is destroyed. The later one has no effect.
    popup->ChainOnClose([done]() mutable { done.TrySetResult(); });
    popup->closeWaiters_.push_back(done);
    return done.Task();
}

}  // namespace cb::ui
