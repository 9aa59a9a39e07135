#pragma once
// The person's answer to "end the turn with playable cards left?": the yes/no popup with the
// "don't show again" toggle ("YesNoToggleMessage", Middle layer), its texts from the language
// table. Closing it any way but OK keeps the turn; the toggle's state comes back either way.
// Where the popup cannot open, the turn ends as the headless question answers (yes, toggle off).

#include <string_view>

#include "battle/table/CardTablePorts.h"

namespace cb::ui {
class IUIService;
}  // namespace cb::ui

namespace cb::ingame {

class TurnEndQuestion {
public:
    static constexpr std::string_view TitleKey = "Code.UICardHands.PlayableRemain";
    static constexpr std::string_view MessageKey = "Code.UICardHands.EndTurnConfirm";
    static constexpr std::string_view ToggleKey = "Code.UICardHands.DontShowAgain";

    static platform::async::Task<battle::ICardTablePrompt::TurnEndAnswer> AskAsync(ui::IUIService& ui, platform::async::CancellationToken ct);
};

}  // namespace cb::ingame
