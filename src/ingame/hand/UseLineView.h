#pragma once
// The use line: the height above the hand that a dragged card must cross to be played. It fades
// in while some hand card is dragged and out when the last drag ends, over FadeDuration seconds
// of game time (it follows the time scale); at most one fade runs. The line's object is shown
// only while it is visible or fading. The card table raises its drag event only when "some card
// is dragged" changes, so a second card dragged at once starts no new fade.
//
// With a line rectangle given, the rectangle takes the use zone's height (its width kept) and
// its top edge is the threshold: GetThresholdMouseY answers its world y (pointer pixels on a
// screen-space canvas), 0 without a rectangle.

#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::platform::ui {
class CanvasGroup;
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

class UseLineView final : public platform::engine::Component {
public:
    static constexpr float DefaultFadeDuration = 0.2f;

    // line: the object that is drawn (a canvas group is added to it when it has none); null: no
    // fade. lineRect: the rectangle sized to the use zone; null: none.
    UseLineView(platform::engine::GameObject* line, platform::ui::RectTransform* lineRect, float thresholdHeight);
    ~UseLineView() override;

    // Takes the card table: the line invisible, its height applied, the drag event followed (a
    // second call replaces the first subscription). A missing table is the caller's fault.
    void Initialize(battle::UICardHands* hands);
    // Lets the table go: no more fades from it, the line hidden at once.
    void Release();
    void ApplyHeight();
    float GetThresholdMouseY() const;
    void OnDragChanged(bool dragging);

    float fadeDuration = DefaultFadeDuration;
    float Alpha() const;
    bool IsFading() const { return running_; }
    // How many fades were started.
    int Fades() const { return fades_; }

    void Update() override;

private:
    platform::ui::CanvasGroup* Group();
    void SetShown(bool shown);

    platform::engine::GameObject* line_;
    platform::ui::RectTransform* lineRect_;
    float thresholdHeight_;
    platform::ui::CanvasGroup* group_ = nullptr;
    battle::UICardHands* hands_ = nullptr;
    Subscription dragSub_;
    float from_ = 0, to_ = 0, elapsed_ = 0;
    bool running_ = false;
    int fades_ = 0;
};

}  // namespace cb::ingame
