/*
 * Each popup call checks that the document exists, shows it through the UI service and turns a
 * null popup into its failure answer. For the map and the deck, a view that has been set replaces
 * that path. The question and the message set their text once the popup is up, then stay suspended
 * until it closes.
 */
#include "ingame/scene/InGamePopups.h"

#include <utility>

#include "ui/framework/IUIService.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIYesNoMessage.h"

namespace cb::ingame {
namespace {

// English texts for the keys the shipped language table does not hold yet.
constexpr std::string_view kAbandonText = "Leave the dungeon? The run ends here.";

}  // namespace

InGamePopups::InGamePopups(ui::IUIService& ui, Exists exists, Text text) : ui_(ui), exists_(std::move(exists)), text_(std::move(text)) {}

// Only a missing lookup or a nullopt result leads to the fallback; an empty string that was found
// is returned as it is.
std::string InGamePopups::TextOf(const std::string& key, std::string_view fallback) const {
    if (text_)
        if (auto found = text_(key)) return *found;
    return std::string(fallback);
}

platform::async::Task<bool> InGamePopups::ShowMapAsync(run::RunController& run, platform::async::CancellationToken ct) {
    // The view's answer is final: when it gives false, the document popup is not tried.
    if (mapView_) {
        auto shown = mapView_(run, ct);
        co_return co_await shown;
    }
    // An empty exists_ counts as no document, since calling an empty std::function throws.
    if (!exists_ || !exists_("UIProceduralMap")) co_return false;
    ui::UIPopup* popup = co_await ui_.ShowPopupAsync("UIProceduralMap", ui::CanvasOrderType::Top, nullptr, ct);
    co_return popup != nullptr;
}

platform::async::Task<bool> InGamePopups::ShowDeckAsync(run::RunController& run, platform::async::CancellationToken ct) {
    if (deckView_) {
        auto shown = deckView_(run, ct);
        co_return co_await shown;
    }
    if (!exists_ || !exists_("UICardView")) co_return false;
    ui::UIPopup* popup = co_await ui_.ShowPopupAsync("UICardView", ui::CanvasOrderType::Middle, nullptr, ct);
    co_return popup != nullptr;
}

// Gives nullopt when the question could not be shown, false when it closed without a yes, true
// after a yes. The key is taken by value because it is read after a suspension.
platform::async::Task<std::optional<bool>> InGamePopups::AskAsync(std::string messageKey, platform::async::CancellationToken ct) {
    if (!exists_ || !exists_("UIYesNoMessage")) co_return std::nullopt;
    ui::UIYesNoMessage* popup = co_await ui_.ShowPopupAsync<ui::UIYesNoMessage>("UIYesNoMessage", ui::CanvasOrderType::Middle, nullptr, ct);
    if (!popup) co_return std::nullopt;
    // The flag is shared with the callback, so it stays valid however long the popup keeps that
    // callback.
    auto yes = std::make_shared<bool>(false);
    popup->UISet(TextOf(messageKey, kAbandonText), [yes] { *yes = true; });
    co_await ui::WaitForClose(popup);
    co_return *yes;
}

platform::async::Task<bool> InGamePopups::ShowMessageAsync(std::string messageKey, std::string fallback, platform::async::CancellationToken ct) {
    if (!exists_ || !exists_("UIOkMessage")) co_return false;
    ui::UIOkMessage* popup = co_await ui_.ShowPopupAsync<ui::UIOkMessage>("UIOkMessage", ui::CanvasOrderType::Top, nullptr, ct);
    if (!popup) co_return false;
    popup->UISet(TextOf(messageKey, fallback), true);
    co_await ui::WaitForClose(popup);
    co_return true;
}

}  // namespace cb::ingame
