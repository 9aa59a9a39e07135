#pragma once
// The base of the lobby's tab pages. A page is loaded once and then only shown and hidden:
// hidden means transparent and deaf to the pointer while the object stays active, so a page
// keeps its state between visits. OnTabShow and OnTabHide pair up: a page never shown gets no
// OnTabHide.

#include <optional>

#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "ui/framework/UIBase.h"

namespace cb::platform::anim {
class Animator;
}
namespace cb::platform::ui {
class CanvasGroup;
}
namespace cb::ui {
class IUIService;
}

namespace cb::lobby {

class RobbyTabContent : public ui::UIFrame {
public:
    void Initialize() override;

    // Runs InitInternalAsync once; every caller gets a task of that one run.
    platform::async::Task<void> InitAsync();
    void Show();
    void Hide();
    bool IsShown() const noexcept { return shown_; }

    // Pages with sub-tabs select one; the base has none.
    virtual void SelectSubTab(int32_t index) { (void)index; }

    ui::IUIService* UIService() const noexcept { return uiService_; }
    void SetUIService(ui::IUIService* service) noexcept { uiService_ = service; }

protected:
    virtual platform::async::Task<void> InitInternalAsync() { co_return; }
    virtual void OnTabShow() {}
    virtual void OnTabHide() {}
    void OnDisable() override;

private:
    platform::async::Task<void> RunInit();

    ui::IUIService* uiService_ = nullptr;
    platform::anim::Animator* animator_ = nullptr;
    platform::ui::CanvasGroup* canvasGroup_ = nullptr;
    bool shown_ = false;
    std::optional<platform::async::CompletionSource<void>> initTask_;
};

}  // namespace cb::lobby
