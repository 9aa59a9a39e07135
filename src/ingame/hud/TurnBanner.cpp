/*
 * Shows the turn number as a centred text that is switched on and off through the alpha of a
 * canvas group. Awake has to run before Refresh, which otherwise records the number but has no
 * label to write.
 */
#include "ingame/hud/TurnBanner.h"

#include "ingame/hud/HudPlacement.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

void TurnBanner::Awake() {
    platform::engine::GameObject& go = GetGameObject();
    group_ = go.GetComponent<platform::ui::CanvasGroup>();
    if (!group_) group_ = &go.AddComponent<platform::ui::CanvasGroup>();
    group_->SetAlpha(0.0f);
    platform::engine::GameObject& textGo = GetWorld().CreateGameObject("Text", &go);
    PlaceCentred(textGo, {0.0f, 0.0f}, {900.0f, 120.0f});
    text_ = &textGo.AddComponent<platform::ui::Label>();
    text_->SetFontSize(76.0f);
    text_->SetBold(true);
    text_->SetOutlineWidth(3.0f);
    text_->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    text_->SetRaycastTarget(false);
}

void TurnBanner::Refresh(int32_t turn) {
    shownTurn_ = turn;
    if (text_) text_->SetText(text::LocalizeFormat(TurnKey, turn));
    if (group_) group_->SetAlpha(1.0f);
}

void TurnBanner::Hide() {
    // Only the number and the alpha are reset; the label keeps its old text, unseen, until the
    // next Refresh.
    shownTurn_ = 0;
    if (group_) group_->SetAlpha(0.0f);
}

// Visibility is read from the alpha itself, so no separate flag can disagree with it.
bool TurnBanner::IsShown() const { return group_ && group_->Alpha() > 0.0f; }

}  // namespace cb::ingame
