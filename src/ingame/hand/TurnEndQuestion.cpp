/*
 * Opens the yes/no popup, waits until it closes and returns the answer its two callbacks have
 * recorded by then.
 */
#include "ingame/hand/TurnEndQuestion.h"

#include <memory>
#include <string>

#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/YesNoToggleMessage.h"

namespace cb::ingame {

platform::async::Task<battle::ICardTablePrompt::TurnEndAnswer> TurnEndQuestion::AskAsync(ui::IUIService& ui, platform::async::CancellationToken ct) {
    using Answer = battle::ICardTablePrompt::TurnEndAnswer;
    ui::YesNoToggleMessage* popup =
        co_await ui.ShowPopupAsync<ui::YesNoToggleMessage>(ui::YesNoToggleMessage::Key, ui::CanvasOrderType::Middle, nullptr, ct);
    if (!popup) co_return Answer{true, false};
    // Shared by this coroutine and both callbacks, so it lives as long as one of them holds it.
    // The first callback sets both fields; the second sets the toggle alone and leaves Confirmed
    // as it was.
    auto answer = std::make_shared<Answer>();
    popup->UISet(
        text::ExtensionLocalization::Localize(TitleKey), text::ExtensionLocalization::Localize(MessageKey),
        text::ExtensionLocalization::Localize(ToggleKey),
        [answer](bool toggle) {
            answer->Confirmed = true;
            answer->DontShowAgain = toggle;
        },
        [answer, popup] { answer->DontShowAgain = popup->IsToggleOn(); });
    co_await ui::WaitForClose(popup);
    co_return *answer;
}

}  // namespace cb::ingame
