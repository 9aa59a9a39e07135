#pragma once
// Shows the due time-limited offers of the lobby, one popup after the other. Bound to the lobby
// scene while it lives: a run waits until no presentation holds the touch blocker, asks the offer
// service once for the due offers and opens each one's popup ("PackagePop_" + its popup type)
// only after the previous one was closed, marking it popped as soon as it is filled. One run at
// a time: a request during a run is dropped, also when new offers became due meanwhile (they
// wait for the next request). An offer whose popup cannot be opened is skipped and stays due.

#include <string>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "tables/schema/SheetEnums.h"

namespace cb::ui {
class IUIService;
}

namespace cb::lobby {

class AlramPresenter {
public:
    // "PackagePop_" followed by the popup type's name ("PackagePop_Growth").
    static std::string PopupKey(tables::AlramPopupType type);

    // The lobby scene's destroy token and the popup service its popups open through.
    static void Bind(platform::async::CancellationToken sceneCt, ui::IUIService* popups);
    static void Unbind();
    static bool IsBound();
    static bool IsRunning();

    // A run on the bound scene's token; completes at once while unbound (outside the lobby).
    static platform::async::Task<void> RunAsync();
    // A run: nothing without the offer service or a popup service, or while a run is under way.
    // A cancelled token ends it at its next check or wait.
    static platform::async::Task<void> RunAsync(platform::async::CancellationToken ct);

    static void ResetStatics();
};

}  // namespace cb::lobby
