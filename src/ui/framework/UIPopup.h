#pragma once
// The base of every popup: "Open" and "Close" triggers on its animator, a sorting canvas of its
// own on a layer of the popup service, an optional content group hidden until the content is
// ready, a close action that runs once, and navigation to a child popup that hides this one
// until the child closes.

#include <functional>
#include <string>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIBase.h"

namespace cb::platform::anim {
class Animator;
}
namespace cb::core {
class AniController;
}

namespace cb::platform::ui {
class Canvas;
class CanvasGroup;
}  // namespace cb::platform::ui
namespace cb::ui {


class UIPopup : public UIFrame {
public:
    static constexpr const char* OpenTrigger = "Open";
    static constexpr const char* CloseTrigger = "Close";
    static constexpr const char* CloseClip = "Close";

    // Run once when the popup closes, after it has left the service.
    std::function<void()> OnClose;
    // Chains an action behind the present OnClose.
    void ChainOnClose(std::function<void()> action);

    void Initialize() override;
    virtual bool DeferOpenUntilReady() const { return contentGroup_ != nullptr; }
    // Called by the service as the popup opens; subclasses call the base first.
    virtual void OpenUISet(CanvasOrderType layer);
    // Closes at once; subclasses release their own things and then call the base.
    virtual void ClosePopupUI();
    virtual void OnNavigateBack() {}

    platform::anim::Animator* Animator() const;
    core::AniController* AniController() const { return aniController_; }
    // The popup's own canvas (the one the service gave it, once open).
    platform::ui::Canvas* PopupCanvas() const;
    IUIService* UIService() const { return uiService_; }
    void SetUIService(IUIService* service) { uiService_ = service; }
    platform::ui::CanvasGroup* ContentGroup() const { return contentGroup_; }
    void SetContentGroup(platform::ui::CanvasGroup* group) { contentGroup_ = group; }
    bool Revealed() const { return revealed_; }
    UIPopup* NavigatedPopup() const { return navigated_.Get(); }

    void PlayOpen();
    void SetContentVisible(bool visible);
    void RevealContent();
    void ClosePopupUIPlayAni();
    void CloseAniEndFunc(const std::string& clipName);

    // Opens a child in place of this popup; this one shows again (with "Open" and
    // OnNavigateBack) when the child closes by itself. Cancelled when this popup is destroyed
    // while the child opens; none when the child could not be opened (this one shows again).
    template <class T>
    platform::async::Task<T*> NavigateTo(std::string key, CanvasOrderType layer) {
        UIPopup* child = co_await NavigateToPopup(std::move(key), layer);
        co_return dynamic_cast<T*>(child);
    }
    platform::async::Task<UIPopup*> NavigateToPopup(std::string key, CanvasOrderType layer);

    platform::async::CancellationToken DestroyToken() const { return destroyed_.Token(); }

protected:
    void OnDestroy() override;

private:
    void Back(std::function<void()> formerOnClose);

    core::AniController* aniController_ = nullptr;
    platform::ui::Canvas* canvas_ = nullptr;
    IUIService* uiService_ = nullptr;
    platform::ui::CanvasGroup* contentGroup_ = nullptr;
    bool revealed_ = false;
    platform::engine::Ref<UIPopup> navigated_;
    platform::async::CancellationTokenSource destroyed_;
    std::vector<platform::async::CompletionSource<void>> closeWaiters_;

    friend platform::async::Task<void> WaitForClose(UIPopup* popup);
    void CompleteCloseWaiters();
};

// Completes when the popup's OnClose runs, and also when its close action is dropped because a
// parent closed it (so a waiter never hangs); for none, at once.
platform::async::Task<void> WaitForClose(UIPopup* popup);

}  // namespace cb::ui
