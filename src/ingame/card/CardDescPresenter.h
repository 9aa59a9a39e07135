#pragma once
// The description bubbles of a card, or of given rows: one text bubble per keyword, buff,
// relic, stat or currency the card mentions and one card bubble per card it mentions, taken
// from the overlay host's pools, stacked on one side of the anchor (the first side of the order
// with room for the whole stack) and hidden as a group. Only the latest show may fill and place
// bubbles: every show and hide raises the generation, and a show still loading its pools ends
// quietly when it changed.
//
// Static: the presenter serves every screen (hand, pick, shop, log, mystery room). The overlay
// host and its configuration come from the UI service bound to `ui::UIServiceAccess`.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Event.h"
#include "platform/engine/Ref.h"
#include "ui/speach/SpeachPlacement.h"
#include "ui/speach/SpeachRow.h"

namespace cb::platform::engine {
class World;
}

namespace cb::managers {
class IAtlasService;
}

namespace cb::ui {
class SpeachViewBase;
}  // namespace cb::ui
namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

class CardDescPresenter {
public:
    // The rows of a card: a card row per extra info of type Card that names a card, a text row
    // (icon, display name, description) per other info whose description is not empty.
    static std::vector<ui::SpeachRow> BuildRows(const domain::Card& card);
    static bool HasContent(const domain::Card& card) { return !BuildRows(card).empty(); }

    // Hides what is shown, then shows the rows beside the anchor (the order tried side by side).
    // Card rows preview their card through `atlas`.
    static void Show(const domain::Card& card, const platform::ui::RectTransform* anchor, std::span<const ui::SpeachDirection> order,
                     managers::IAtlasService* atlas);
    static void Show(std::vector<ui::SpeachRow> rows, const platform::ui::RectTransform* anchor,
                     std::span<const ui::SpeachDirection> order, managers::IAtlasService* atlas = nullptr);
    // Drops a show still loading, hides every bubble, raises OnHidden (also with nothing shown).
    static void Hide();
    static void HideIfAnchor(const platform::ui::RectTransform* anchor);
    // After the anchor moved: the stack follows it; a destroyed anchor or bubble hides the stack.
    static void UpdatePosition();
    // The screen x at which a viewed hand card stands so that card, gap and bubble fit side by
    // side on a screen that wide; half of it when that cannot be measured.
    static float GetHandCardScreenX(const domain::Card& card, float screenWidth);

    static Event<>& OnHidden();
    static const std::vector<ui::SpeachViewBase*>& Views();
    static const platform::ui::RectTransform* Anchor();
    static int32_t Generation();

    // Forgets the views, the anchor, OnHidden's handlers and the generation.
    static void ResetStatics();
    static void InstallStartupHook(platform::engine::World& world);

private:
    static void LayoutStack();
};

}  // namespace cb::ingame
