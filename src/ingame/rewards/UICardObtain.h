#pragma once
// The cards the run has just granted, shown: they fly into a centred grid (a short single row
// enlarged towards a full row's width), the close button wakes once the entry is over, and
// closing flies them into the hand's draw pile (or ends at once without one) before OnCancel is
// called and the popup hides. It never changes the deck: the grant was made before it opened.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
class Card;
class IBattleContext;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class CanvasGroup;
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

class UICardObtain final : public platform::engine::Component {
public:
    using MakeFace = std::function<platform::engine::GameObject*(platform::engine::GameObject& parent)>;

    static constexpr int32_t SortingOrder = 75;
    static constexpr float EntryDuration = 0.4f;
    static constexpr float EntryStagger = 0.12f;
    static constexpr float EntryFadeDuration = 0.2f;
    static constexpr float StartScale = 0.4f;
    static constexpr float StartOffsetY = -200.0f;
    static constexpr float StartOffsetRangeX = 60.0f;
    static constexpr float CloseDuration = 0.35f;
    static constexpr float CloseStagger = 0.08f;
    static constexpr float CloseFadeDelay = 0.05f;
    static constexpr float CloseFadeDuration = 0.3f;
    static constexpr float CloseScale = 0.15f;
    // The wait after the last card's flight before the entry or the close counts as over.
    static constexpr float SettleSeconds = 0.05f;
    static constexpr const char* CloseKey = "Code.CardView.Close";

    static UICardObtain& Create(platform::engine::World& world, MakeFace makeFace, managers::IAtlasService* atlas);

    // Grid numbers (the defaults: 300 x 400 cards, 40 x 40 gaps, three to a row, 1.8 at most).
    Vector2 CardSize{300.0f, 400.0f};
    Vector2 CardSpacing{40.0f, 40.0f};
    int32_t MaxColumns = 3;
    float MaxScale = 1.8f;
    // The draw pile in the container's coordinates; none: closing ends at once, with no flight.
    std::optional<Vector2> DrawPile;
    // The hand's draw pile on screen: each close reads its place into DrawPile (its centre in
    // the container's coordinates), so the cards land where the pile stands then; once the
    // pile is gone, closing ends at once. None: DrawPile as set.
    void SetDrawPileTarget(platform::engine::GameObject* pile);
    // Called once, after the closing flight; every UISet clears it, so callers set it after.
    std::function<void()> OnCancel;

    // Shows the cards in order; the close button is inert until their entry is over.
    void UISet(const std::vector<domain::Card*>& cards, domain::IBattleContext* context = nullptr);
    // The close button: ignored during the entry and once closing has begun.
    void Cancel();
    // Shows the cards until the close flight is over.
    platform::async::Task<void> ShowAsync(const std::vector<domain::Card*>& cards, domain::IBattleContext* context,
                                          platform::async::CancellationToken ct);

    bool Shown() const;
    bool EntryComplete() const { return entryComplete_; }
    bool Closing() const { return closing_; }
    bool CloseInteractable() const { return entryComplete_ && !closing_; }
    platform::engine::GameObject* CloseButton() const { return close_; }
    // The grid as laid out: each card's place, the container's size and scale.
    const std::vector<Vector2>& FinalPositions() const { return finalPositions_; }
    Vector2 ContainerSize() const;
    float ContainerScale() const;
    size_t ShownCardCount() const { return shown_; }
    platform::engine::GameObject* Face(size_t index) const { return index < shown_ ? faces_[index] : nullptr; }

    // The grid of n cards (also what the entry places).
    void ApplyContainerLayout(int32_t n);

private:
    void Build();
    void Update() override;
    void Finish();

    MakeFace makeFace_;
    managers::IAtlasService* atlas_ = nullptr;
    std::vector<platform::engine::GameObject*> faces_;
    std::vector<platform::ui::CanvasGroup*> groups_;
    std::vector<Vector2> finalPositions_;
    std::vector<Vector2> starts_;
    size_t shown_ = 0;
    float elapsed_ = 0.0f;
    bool entryComplete_ = false;
    bool closing_ = false;
    platform::ui::RectTransform* container_ = nullptr;
    platform::engine::GameObject* close_ = nullptr;
    platform::ui::CanvasGroup* closeGroup_ = nullptr;
    platform::engine::Ref<platform::engine::GameObject> pileTarget_;
};

}  // namespace cb::ingame
