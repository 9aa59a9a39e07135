/*
 * Both Play overloads wrap their arguments in a fill callback and start Run without waiting for
 * it; Run opens the popup, attaches the handlers, applies the setup and then fills. Picks travel
 * from the popup through SelectCard to the owner's OnSelectResultCard, and every ending goes
 * through OnSelectExit. The owner sets both callbacks before Play, because an exit is reported
 * once and not repeated for a late listener.
 */
#include "ingame/picks/CardSelectCase.h"

#include <exception>

#include "core/routines/TaskExtensions.h"
#include "ingame/picks/UICardSelect.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "ui/framework/IUIService.h"

namespace cb::ingame {

void CardSelectCase::Play(int32_t count, const domain::CardPickOptions& options, platform::async::CancellationToken ct) {
    core::TaskExtensions::FireAndLog(Run([count, options](UICardSelect& popup) { popup.UISet(count, options); }, std::move(ct)));
}

void CardSelectCase::Play(domain::CardPool fixedCards, bool cancelable, platform::async::CancellationToken ct) {
    core::TaskExtensions::FireAndLog(
        Run([cards = std::move(fixedCards), cancelable](UICardSelect& popup) mutable { popup.UISet(std::move(cards), cancelable); },
            std::move(ct)));
}

platform::async::Task<void> CardSelectCase::Run(std::function<void(UICardSelect&)> fill, platform::async::CancellationToken ct) {
    // The case lives until its popup has let it go.
    std::shared_ptr<CardSelectCase> self = shared_from_this();
    bool failed = false;
    try {
        UICardSelect* popup = co_await ui_.ShowPopupAsync<UICardSelect>(UICardSelect::Key, ui::CanvasOrderType::Top, nullptr, ct);
        if (!popup) {
            log::Error("[CardSelectCase] the card pick popup could not be opened");
            failed = true;
        } else {
            popup_ = popup;
            // Each handler owns a share of the case, which keeps it alive after Run has returned;
            // OnSelectExit clears them and gives the shares back.
            popup->OnSelectResultCard = [self](const domain::Card& card) { self->SelectCard(card); };
            popup->OnExit = [self] { self->OnSelectExit(); };
            if (setup_) setup_(*popup);
            fill(*popup);
        }
    } catch (const platform::async::OperationCanceledException&) {
        failed = true;
    } catch (const std::exception& e) {
        log::Error(std::string("[CardSelectCase] the card pick popup failed: ") + e.what());
        failed = true;
    }
    // Ends the request as a pick without a card rather than leaving it waiting.
    if (failed) OnSelectExit();
}

void CardSelectCase::SelectCard(const domain::Card& card) {
    if (OnSelectResultCard) OnSelectResultCard(card);
}

void CardSelectCase::OnSelectExit() {
    // If the popup exits during the fill and the fill then throws, this is reached twice; the
    // second call stops here.
    if (exited_) return;
    exited_ = true;
    if (popup_) {
        // UICardSelect::Finish runs a copy of OnExit, so clearing the original here does not
        // destroy the handler being run.
        popup_->OnSelectResultCard = nullptr;
        popup_->OnExit = nullptr;
        popup_ = nullptr;
    }
    if (OnExit) OnExit();
}

}  // namespace cb::ingame
