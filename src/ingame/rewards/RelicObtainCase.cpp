#include "ingame/rewards/RelicObtainCase.h"

#include <exception>
#include <string>

#include "core/routines/TaskExtensions.h"
#include "ingame/hud/UIRelicView.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIPopup.h"

namespace cb::ingame {

void RelicObtainCase::Play(platform::async::CancellationToken ct) {
    ct_ = std::move(ct);
    if (!relic_) {
        Complete();
        return;
    }
    core::TaskExtensions::FireAndLog(Show());
}

platform::async::Task<void> RelicObtainCase::Show() {
    // The case lives until its popup has let it go.
    std::shared_ptr<RelicObtainCase> self = shared_from_this();
    UIRelicView* shown = nullptr;
    try {
        UIRelicView* view = co_await ui_.ShowPopupAsync<UIRelicView>(UIRelicView::Key, ui::CanvasOrderType::Middle, nullptr, ct_);
        if (!view) {
            log::Error("[RelicObtainCase] the relic view could not be opened");
        } else {
            view->UISet(*relic_);
            shown = view;
        }
    } catch (const platform::async::OperationCanceledException&) {
    } catch (const std::exception& e) {
        log::Error(std::string("[RelicObtainCase] the relic view failed: ") + e.what());
    }
    // A view that never opened cannot be closed: the presentation is over at once. One closed
    // with a parent's close ends it too.
    if (shown) co_await ui::WaitForClose(shown);
    Complete();
}

void RelicObtainCase::Complete() {
    if (completed_) return;
    completed_ = true;
    if (OnComplete) OnComplete();
}

}  // namespace cb::ingame
