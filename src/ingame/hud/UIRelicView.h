#pragma once
// The popup that presents one relic ("UIRelicView"): its name, description and icon at the
// sprite's native size, the content fading in over half a second with the relic sound as it
// opens; the close button closes it, and its close is what the callers wait for.

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/anim/Tween.h"
#include "ui/framework/UIPopup.h"

namespace cb::domain {
class Relics;
}  // namespace cb::domain
namespace cb::platform::anim {
class TweenManager;
}  // namespace cb::platform::anim
namespace cb::platform::ui {
class CanvasGroup;
}  // namespace cb::platform::ui

namespace cb::ingame {

class UIRelicView final : public ui::UIPopup {
public:
    static constexpr const char* Key = "UIRelicView";
    static constexpr std::string_view OpenSfx = "sfx_relic_open";

    UIRelicView();
    ~UIRelicView() override;

    void Initialize() override;
    void OpenUISet(ui::CanvasOrderType layer) override;
    using UIPopup::UISet;
    void UISet(const domain::Relics& relic);
    // What plays the popup's sounds (none: the app's sound service, when one is bound).
    void SetSound(std::function<void(std::string_view)> playSfx) { _sound = std::move(playSfx); }
    float ContentAlpha() const;

    void Update() override;

protected:
    void OnDestroy() override;

private:
    enum class UIImageE { Fade, Relic_Icon };
    friend constexpr auto BindingNames(UIImageE) { return std::to_array<std::string_view>({"Fade", "Relic_Icon"}); }
    enum class UITextProE { Relic_DisplayName, Relic_Description };
    friend constexpr auto BindingNames(UITextProE) { return std::to_array<std::string_view>({"Relic_DisplayName", "Relic_Description"}); }
    enum class UIButtonE { CloseButton };
    friend constexpr auto BindingNames(UIButtonE) { return std::to_array<std::string_view>({"CloseButton"}); }

    std::function<void(std::string_view)> _sound;
    platform::ui::CanvasGroup* _relicGroup = nullptr;
    float _fadeDuration = 0.5f;
    platform::anim::Tween fade_;
    std::unique_ptr<platform::anim::TweenManager> tweens_;
};

}  // namespace cb::ingame
