#pragma once
// The turn banner: the battle's turn number ("Code.TurnBanner.Turn" of the language table),
// shown at once at the start of every turn and hidden when the battle ends. The HUD shows the
// turn the battle handler counts; the banner stays through the turn until the next one.

#include <cstdint>

#include "platform/engine/Component.h"

namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class TurnBanner final : public platform::engine::Component {
public:
    static constexpr const char* TurnKey = "Code.TurnBanner.Turn";

    // Shows the turn (counted from 1).
    void Refresh(int32_t turn);
    void Hide();

    bool IsShown() const;
    int32_t ShownTurn() const { return shownTurn_; }
    const platform::ui::Label* Text() const { return text_; }

    void Awake() override;

private:
    platform::ui::Label* text_ = nullptr;
    platform::ui::CanvasGroup* group_ = nullptr;
    int32_t shownTurn_ = 0;
};

}  // namespace cb::ingame
