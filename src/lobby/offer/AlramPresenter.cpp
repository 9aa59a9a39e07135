/*
 * Runs the due offers as one coroutine over a state held in a static access point. Bind stores the
 * scene token and the popup service there; RunAsync copies what it needs before its first wait,
 * then opens, fills, marks and awaits one popup after another. The running flag lives in the same
 * state, so it holds across requests from different callers. A popup that fails to open only costs
 * its own offer, while a cancellation leaves through the whole run.
 */
#include "lobby/offer/AlramPresenter.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "lobby/offer/UIProdAlram.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "services/contracts/IAlramService.h"
#include "services/locator/GameServices.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIPopup.h"

namespace cb::lobby {
namespace {

using platform::async::CancellationToken;
using platform::async::Task;

struct PresenterState {
    CancellationToken sceneCt;
    ui::IUIService* popups = nullptr;
    bool bound = false;
    bool running = false;
};

using PresenterPoint = StaticAccessPoint<"AlramPresenter", std::unique_ptr<PresenterState>>;

// Creates the state on first use, also after ResetStatics, so callers get an unbound presenter
// rather than a null.
PresenterState& PresenterSlot() {
    if (!PresenterPoint::IsBound()) PresenterPoint::Bind(std::make_unique<PresenterState>());
    return *PresenterPoint::Get();
}

// Clears the running flag however the run ends.
struct RunningScope {
    // Looks the state up again instead of keeping a reference, which ResetStatics could leave
    // dangling during a run.
    ~RunningScope() { PresenterSlot().running = false; }
};

Task<void> ForwardClose(Task<void> closed, platform::async::CompletionSource<void> done) {
    co_await closed;
    done.TrySetResult();
}

// Until the popup is closed (or destroyed without a close), or the token is cancelled.
Task<void> WaitPopupClosedAsync(ui::UIPopup* popup, CancellationToken ct) {
    platform::async::CompletionSource<void> done;
    // Runs detached, so the wait below can end by the close or by the token. Whichever comes first
    // settles the result, and the other's Try call then changes nothing.
    ForwardClose(ui::WaitForClose(popup), done).Forget();
    platform::async::CancellationRegistration cancelled = ct.Register([done, ct]() mutable { done.TrySetCanceled(ct); });
    co_await done.Task();
}

// The offer's popup, none when it cannot be opened (no asset, not an offer popup).
Task<UIProdAlram*> OpenOfferPopupAsync(ui::IUIService& popups, const player::AlramOffer& offer, CancellationToken ct) {
    std::string key = AlramPresenter::PopupKey(offer.Item->AlramPopup());
    const std::string shown = key;
    ui::UIPopup* popup = nullptr;
    std::exception_ptr failure;
    try {
        popup = co_await popups.ShowPopupAsync(std::move(key), ui::CanvasOrderType::Top, nullptr, ct);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A cancellation has to end the whole run; any other failure becomes a null, on which the
        // caller moves to the next offer.
        if (platform::async::IsCancellation(failure)) std::rethrow_exception(failure);
        log::Warning(fmt::format("[AlramPresenter] {} 열기 실패 — 다음 오퍼로\n{}", shown, platform::async::DescribeException(failure)));
        co_return nullptr;
    }
    auto* offerPopup = dynamic_cast<UIProdAlram*>(popup);
    // A popup of another class cannot be filled with the offer, so it is closed again rather than
    // left open over the lobby.
    if (popup && !offerPopup) {
        log::Warning(fmt::format("[AlramPresenter] {} 는 오퍼 팝업이 아니다 — 다음 오퍼로", shown));
        popup->ClosePopupUI();
    }
    co_return offerPopup;
}

}  // namespace

std::string AlramPresenter::PopupKey(tables::AlramPopupType type) { return fmt::format("PackagePop_{}", tables::ToName(type)); }

void AlramPresenter::Bind(CancellationToken sceneCt, ui::IUIService* popups) {
    PresenterState& state = PresenterSlot();
    state.sceneCt = std::move(sceneCt);
    state.popups = popups;
    state.bound = true;
}

// A run under way keeps its own copies of the token and the service pointer, so unbinding only
// affects later requests; its token is what ends it.
void AlramPresenter::Unbind() {
    PresenterState& state = PresenterSlot();
    state.bound = false;
    state.sceneCt = {};
    state.popups = nullptr;
}

bool AlramPresenter::IsBound() { return PresenterSlot().bound; }
bool AlramPresenter::IsRunning() { return PresenterSlot().running; }

Task<void> AlramPresenter::RunAsync() {
    const PresenterState& state = PresenterSlot();
    if (!state.bound) return Task<void>::CompletedTask();
    return RunAsync(state.sceneCt);
}

Task<void> AlramPresenter::RunAsync(CancellationToken ct) {
    services::IAlramService* alram = services::GameServices::Alram();
    PresenterState& state = PresenterSlot();
    ui::IUIService* popups = state.popups;
    if (!alram || !popups) co_return;
    // The tutorial runner's checks (a tutorial running, a scene change it asked for) join here
    // once the lobby has its tutorials.
    if (state.running) co_return;
    state.running = true;
    // Created only after the running check: a dropped request must not clear the flag of the run
    // it met.
    const RunningScope clearRunning;

    // No offer covers a presentation still playing (the entry steps, an unlock).
    co_await ui::PresentationTouchBlocker::WaitReleasedAsync(ct);
    const std::vector<player::AlramOffer> offers = co_await alram->Evaluate();
    for (const player::AlramOffer& offer : offers) {
        ct.ThrowIfCancellationRequested();
        if (!offer.Item) continue;
        UIProdAlram* popup = co_await OpenOfferPopupAsync(*popups, offer, ct);
        if (!popup) continue;
        // Watched before it is filled: a popup that closes itself while filled is seen too.
        Task<void> closed = WaitPopupClosedAsync(popup, ct);
        popup->UISet(offer, UIProdAlram::OpenReasonAuto);
        player::AlramOffer popped = offer;
        co_await alram->MarkPopped(std::move(popped));
        // If the popup closed while the mark was being made, this wait has already ended.
        co_await closed;
    }
}

void AlramPresenter::ResetStatics() { PresenterPoint::Reset(); }

}  // namespace cb::lobby
