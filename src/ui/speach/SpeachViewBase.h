#pragma once
// The base of the speech bubbles: a body ("Bubble", a direct child of the view's root) placed
// beside an anchor in screen space inside the safe area (SpeachPlacement), on its own canvas sorted
// above every popup. A tap on the bubble or the start of a drag on it asks to close: the
// handlers of OnCloseRequested decide (the card description presenter hides its whole stack),
// else the bubble hides itself. A shown bubble hides when the active scene changes.

#include <span>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "platform/ui/EventSystem.h"
#include "ui/framework/UIBase.h"
#include "ui/speach/SpeachPlacement.h"

namespace cb::platform::ui {
class Canvas;
}  // namespace cb::platform::ui
namespace cb::ui {


class SpeachViewBase : public UIFrame, public platform::ui::IPointerClickHandler, public platform::ui::IBeginDragHandler {
public:
    float gap = 24;           // from the anchor and between stacked bubbles, reference units
    float screenMargin = 24;  // kept from the safe area's edges, reference units
    int sortingOrder = 32767;
    std::vector<SpeachDirection> priority{std::begin(SpeachPlacement::DefaultPriority), std::end(SpeachPlacement::DefaultPriority)};

    Event<> OnCloseRequested;

    // Takes canvas and body, checks the set-up (logged), hides the view.
    void Initialize() override;

    // Places the body beside the anchor: `before` is the height of the bubbles nearer the
    // anchor, `total` the whole stack's (0 or less: this bubble's). An empty order takes
    // `priority`, then the default. Gives the side used (Up without anchor, body or canvas).
    SpeachDirection Place(const platform::ui::RectTransform* anchor, std::span<const SpeachDirection> order, float before, float total);
    // Shown, body anchored and pivoted at its centre.
    void Activate();
    // The bubble appears as it is: the documents carry no intro animation.
    void PlayIntro() {}
    void RequestClose();
    virtual void Hide();

    bool IsShown() const;
    float ScaleFactor() const;
    float MeasuredScreenWidth() const;
    float MeasuredScreenHeight() const;
    float ScreenGap() const { return gap * ScaleFactor(); }
    platform::ui::RectTransform* Body() const { return bubbleRect_; }

    void OnPointerClick(platform::ui::PointerEventData&) override { RequestClose(); }
    void OnBeginDrag(platform::ui::PointerEventData&) override { RequestClose(); }

protected:
    void OnDestroy() override;
    // The type name that begins this view's log lines.
    virtual const char* TypeName() const = 0;

private:
    ScreenRect Bounds() const;

    platform::ui::Canvas* canvas_ = nullptr;
    platform::ui::RectTransform* bubbleRect_ = nullptr;
    int sceneListener_ = 0;
    const void* seenScene_ = nullptr;
};

}  // namespace cb::ui
