#pragma once
// The shared radial progress ring of a long press: shown at a target's top-right corner, filled
// from 0 to 1 while the press is held, hidden when the press ends.

#include "platform/engine/Component.h"

namespace cb::platform::ui {
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::ui {


class LongPressIndicator : public platform::engine::Component {
public:
    void SetParts(platform::ui::Canvas* canvas, platform::ui::CanvasGroup* group, platform::ui::Image* fill) { canvas_ = canvas, canvasGroup_ = group, fillImage_ = fill; }

    // Centres the ring on the target's top-right corner, empties it and shows it; a missing
    // target is logged and ignored.
    void ShowAt(platform::ui::RectTransform* target);
    void SetProgress(float fraction);
    void Hide();
    bool IsShown() const;

protected:
    void Awake() override;

private:
    platform::ui::Canvas* canvas_ = nullptr;
    platform::ui::CanvasGroup* canvasGroup_ = nullptr;
    platform::ui::Image* fillImage_ = nullptr;
};

}  // namespace cb::ui
