#pragma once
// The shared radial progress ring of a long press: shown at a target's top-right corner, filled
// from 0 to 1 while the press is held, hidden when the press ends.

#include "platform/engine/Component.h"

namespace cb::ui {

class Canvas;
class CanvasGroup;
class Image;
class RectTransform;

class LongPressIndicator : public engine::Component {
public:
    void SetParts(Canvas* canvas, CanvasGroup* group, Image* fill) { canvas_ = canvas, canvasGroup_ = group, fillImage_ = fill; }

    // Centres the ring on the target's top-right corner, empties it and shows it; a missing
    // target is logged and ignored.
    void ShowAt(RectTransform* target);
    void SetProgress(float fraction);
    void Hide();
    bool IsShown() const;

protected:
    void Awake() override;

private:
    Canvas* canvas_ = nullptr;
    CanvasGroup* canvasGroup_ = nullptr;
    Image* fillImage_ = nullptr;
};

}  // namespace cb::ui
