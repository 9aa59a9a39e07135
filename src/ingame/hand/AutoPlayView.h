#pragma once
// The battle's auto-play toggle: a button that switches the battle's auto-play driver on and
// off and shows its state, a spinning icon and full colours when on, dimmed colours when off.
// A click goes to the driver's own switch (battle::AutoPlayController::SetEnabled), the one a
// headless run sets, so a battle with the same switches at the same moments is the same battle;
// the view only reads the driver's state back. Hidden until opened; closing stops the spin even
// when auto-play stays on. Without a driver it shows the off look and ignores clicks; when the
// driver changes (a new battle brings its own), the open view shows the new one's state.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace cb::battle {
class AutoPlayController;
}  // namespace cb::battle
namespace cb::platform::ui {
class CanvasGroup;
class Graphic;
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

class AutoPlayView final : public platform::engine::Component {
public:
    using ControllerSource = std::function<battle::AutoPlayController*()>;
    static constexpr std::string_view LabelKey = "Code.AutoPlayView.Label";
    static constexpr float DefaultSpinDuration = 2.0f;
    static constexpr platform::ui::Color DefaultOffColor{0.45f, 0.45f, 0.45f, 1.0f};

    explicit AutoPlayView(ControllerSource source) : source_(std::move(source)) {}

    void Open();
    void Close();
    void Refresh();
    bool IsAutoEnabled() const;
    void OnClick();
    battle::AutoPlayController* ResolveController() const { return source_ ? source_() : nullptr; }
    // Alpha, interactivity and raycast blocking all follow the flag.
    void Switch(bool flag);
    void ApplyLook(bool on);
    void ApplySpin(bool on);

    float spinDuration = DefaultSpinDuration;
    platform::ui::Color offColor = DefaultOffColor;

    platform::engine::GameObject* Button() const { return button_; }
    platform::ui::CanvasGroup* Group() const { return group_; }
    platform::ui::RectTransform* SpinTarget() const { return spinTarget_; }
    bool IsSpinning() const { return spinning_; }
    bool IsOpen() const { return open_; }
    // The state's colour now, tinting every dim target's own colour.
    platform::ui::Color LookColor() const { return lookColor_; }
    // The spin's turn now, degrees about the view axis (0 when not spinning).
    float SpinAngle() const { return spinAngle_; }

    void Awake() override;
    void Update() override;

private:
    void Build();

    ControllerSource source_;
    platform::engine::GameObject* button_ = nullptr;
    platform::ui::CanvasGroup* group_ = nullptr;
    platform::ui::RectTransform* spinTarget_ = nullptr;
    std::vector<platform::ui::Graphic*> dimTargets_;
    // Each target's own colour, which the state's colour tints.
    std::vector<platform::ui::Color> baseColors_;
    platform::ui::Color lookColor_ = DefaultOffColor;
    bool spinning_ = false;
    float spinAngle_ = 0;
    bool open_ = false;
    const battle::AutoPlayController* shownController_ = nullptr;
};

}  // namespace cb::ingame
