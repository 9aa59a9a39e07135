#pragma once
// The one toast: opened with the key "UIToast" on the Top layer, it fades in, stays and fades
// out by itself, then closes. A second Show on the open toast restarts it with the new text.

#include <string>

#include "platform/anim/Tween.h"
#include "ui/framework/UIPopup.h"

namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {


class UIToast : public UIPopup {
public:
    static constexpr const char* Key = "UIToast";

    // Binds its message label and takes the canvas group of its own object, unless given parts.
    void Initialize() override;
    void Show(const std::string& message);
    // Only the popup's own sorting canvas: no content hiding, no open animation.
    void OpenUISet(CanvasOrderType layer) override;

    void SetParts(platform::ui::CanvasGroup* group, platform::ui::Label* message) { canvasGroup_ = group, messageText_ = message; }
    void SetDurations(float display, float fade) { displayDuration_ = display, fadeDuration_ = fade; }
    // The tween manager the fades run on (none: the bound Tweens manager).
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }
    bool IsShowing() const { return sequence_.IsActive(); }

protected:
    void OnDestroy() override;

private:
    enum class LabelE { Message };
    friend constexpr auto BindingNames(LabelE) { return std::to_array<std::string_view>({"Message"}); }

    platform::ui::CanvasGroup* canvasGroup_ = nullptr;
    platform::ui::Label* messageText_ = nullptr;
    float displayDuration_ = 2.0f;
    float fadeDuration_ = 0.3f;
    platform::anim::TweenManager* tweens_ = nullptr;
    platform::anim::Sequence sequence_;
};

}  // namespace cb::ui
