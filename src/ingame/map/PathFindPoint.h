#pragma once
// One room on the run map: its icon (the room type's sprite for the point's state, or the start
// sprite), the ring around it (a framed plate that fades in over SelectDuration once the room is
// chosen and stands full on a passed room; gold on the room the run stands in) and the tap target. Every tap goes to the map's handler, which decides whether
// the room may be chosen; the point only says whether it accepts taps (its state is Current).

#include <functional>

#include "domain/dungeon/RoomIconConfig.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace cb::domain {
class MapNode;
}  // namespace cb::domain
namespace cb::platform::ui {
class Image;
}  // namespace cb::platform::ui

namespace cb::ingame {

class PathFindPoint final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    using ClickHandler = std::function<void(PathFindPoint& point, domain::MapNode& node)>;

    // The ring's side; the icon, which takes the taps, has its sprite's native size.
    static constexpr float Size = 132.0f;
    static constexpr float IconSize = 96.0f;
    // Seconds the ring takes to fill once the room is chosen.
    static constexpr float SelectDuration = 0.4f;

    // Makes the point's parts under its object (once, before UISet).
    void Initialize();
    // Shows the node in the state; `current` marks the room the run stands in.
    void UISet(domain::MapNode* node, domain::PathIconState state, bool visited, bool current, const domain::RoomIconConfig* config,
               ClickHandler handler, const platform::ui::Sprite& startSprite);
    void SetIconState(domain::PathIconState state);
    // Starts (or clears) the ring's fill.
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    // Whether the ring has finished filling (true when not selected).
    bool SelectAnimationDone() const;
    // The legend's highlight: a room open for choice keeps its look.
    void SetHighlight(bool on);

    domain::MapNode* Node() const { return node_; }
    domain::PathIconState IconState() const { return iconState_; }
    domain::PathIconState BaseIconState() const { return baseIconState_; }
    bool CanBeSelected() const { return canBeSelected_; }
    bool IsCurrent() const { return current_; }
    platform::ui::Image* Icon() const { return icon_; }
    platform::ui::Image* Ring() const { return ring_; }
    // How far the ring is shown, 0 to 1.
    float RingFill() const { return ringFill_; }

    // The reveal of a special room pinned here: the icon swells and settles back.
    void PlayReveal();
    int32_t RevealsPlayed() const { return revealsPlayed_; }
    static constexpr float RevealSeconds = 0.6f;
    static constexpr float RevealScale = 1.6f;

    void OnPointerClick(platform::ui::PointerEventData& e) override;
    void Update() override;

private:
    void ShowSprite(domain::PathIconState state);
    void PaintRing();

    platform::ui::Image* ring_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    domain::MapNode* node_ = nullptr;
    const domain::RoomIconConfig* config_ = nullptr;
    ClickHandler handler_;
    platform::ui::Sprite startSprite_;
    domain::PathIconState iconState_ = domain::PathIconState::Upcoming;
    domain::PathIconState baseIconState_ = domain::PathIconState::Upcoming;
    bool canBeSelected_ = false;
    bool selected_ = false;
    bool visited_ = false;
    bool current_ = false;
    float ringFill_ = 0.0f;
    bool filling_ = false;
    float revealLeft_ = 0.0f;
    int32_t revealsPlayed_ = 0;
};

}  // namespace cb::ingame
