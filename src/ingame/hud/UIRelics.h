#pragma once
// The relic bar: one button per relic the player holds, in the order gained. A relic that grows
// stronger in a battle carries a counter badge (its bonus steps); when counters rise, the bar
// waits a moment for further rises, moves the risen relics to the front with a short slide and
// punches them, so the player sees which relics just fired. Binding a relic shows its counter
// without a raise; a counter that falls never raises.
//
// The bar keeps its own tweens and times its waits by the frames' scaled time, so it follows the
// game clock (and the virtual clock in tests). What the counters read comes from a function (the
// battle's bonus steps of the relic); the bar decides nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace cb::domain {
class Relics;
}  // namespace cb::domain
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

// The relic's art in the "Common/Relic" atlas.
platform::ui::Sprite RelicSpriteOf(const domain::Relics& relic);

class UIRelicButton final : public platform::engine::Component {
public:
    static constexpr float MaxIconSize = 80.0f;
    static constexpr float SlideDuration = 0.2f;
    static constexpr float PunchDuration = 0.25f;
    static constexpr float PunchScale = 0.2f;

    // Binds the relic (building the icon and badge once) and shows its counter at steps, which
    // only sets the baseline: binding never raises.
    void UISet(const domain::Relics& relic, int32_t steps, platform::anim::TweenManager& tweens);
    // The same, sharing the relic: it stays readable while the button stands, whatever its
    // holder does with it meanwhile.
    void UISet(std::shared_ptr<const domain::Relics> relic, int32_t steps, platform::anim::TweenManager& tweens);
    // Shows the counter at steps; true when it rose above the previous one.
    bool RefreshBadge(int32_t steps);
    // The icon and badge start offset from their places and slide back.
    void SlideFrom(Vector2 offset);
    // The icon and badge punch in scale.
    void PlayRaise();

    const domain::Relics* Relic() const { return relic_; }
    const platform::ui::Label* Badge() const { return badge_; }
    const platform::ui::Image* Icon() const { return icon_; }
    int32_t RaiseCount() const { return raises_; }

private:
    void ResetVisuals();

    const domain::Relics* relic_ = nullptr;
    std::shared_ptr<const domain::Relics> held_;
    platform::anim::TweenManager* tweens_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::ui::Label* badge_ = nullptr;
    platform::anim::Tween iconTween_, badgeTween_;
    Vector2 badgeBase_{};
    int32_t lastSteps_ = 0;
    bool hasBaseline_ = false;
    int32_t raises_ = 0;
};

class UIRelics final : public platform::engine::Component {
public:
    using StepsOf = std::function<int32_t(const domain::Relics&)>;
    static constexpr float RaiseCoalesceSeconds = 0.3f;
    static constexpr float SlideDuration = 0.2f;
    static constexpr float CellSize = 96.0f;
    static constexpr float Spacing = 10.0f;

    UIRelics();
    ~UIRelics() override;

    void SetStepsOf(StepsOf steps) { steps_ = std::move(steps); }
    // A button for the relic after the others.
    void AddRelic(const domain::Relics& relic);
    void AddRelic(std::shared_ptr<const domain::Relics> relic);
    // Removes the first button of a relic with the same code; nothing when none has it.
    void RemoveRelic(const domain::Relics& relic);
    // The buttons follow the list: buttons of relics gone are removed, relics new to the bar are
    // added after the others (sharing them). Touches nothing when they already match.
    void Mirror(const std::vector<std::shared_ptr<domain::Relics>>& relics);
    // Re-reads every counter; risen ones join the next raise presentation.
    void RefreshBadges();

    // The buttons in their order on the bar.
    const std::vector<UIRelicButton*>& Buttons() const { return buttons_; }
    bool IsRaisePending() const { return phase_ != Phase::Idle; }

    void Update() override;
    void OnDestroy() override;

private:
    enum class Phase { Idle, Coalescing, Sliding };
    int32_t StepsOf_(const domain::Relics& relic) const { return steps_ ? steps_(relic) : 0; }
    Vector2 PlaceOf(size_t index) const;
    UIRelicButton& NewButton();
    void LayOut();
    void ShowOrder();
    void RefreshShown();

    StepsOf steps_;
    std::unique_ptr<platform::anim::TweenManager> tweens_;
    std::vector<UIRelicButton*> buttons_;
    std::vector<UIRelicButton*> raised_;
    std::vector<UIRelicButton*> sliding_;
    // Scratch for reordering, kept so that a presentation allocates nothing once warm.
    std::vector<UIRelicButton*> order_;
    Phase phase_ = Phase::Idle;
    float waited_ = 0.0f;
};

}  // namespace cb::ingame
