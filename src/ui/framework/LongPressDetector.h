#pragma once
// Tells a short click from a hold on the object it sits on. Each frame of a press adds the
// frame's scaled time; reaching the threshold completes the long press at once (still held),
// and the release then calls the release callback and keeps the click under it from firing.
// A drag during the hold cancels it; other pointers are ignored while one is tracked.

#include <functional>

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::ui {

class LongPressIndicator;

class LongPressDetector : public platform::engine::Component, public platform::ui::IPointerDownHandler, public platform::ui::IPointerUpHandler {
public:
    static constexpr float MinThreshold = 0.01f;
    // Where the shared ring comes from (a source giving none: no ring). Without a source, the
    // popup service bound to UIServiceAccess gives it (UIManager::LongPress).
    using RingSource = std::function<LongPressIndicator*()>;

    void Setup(float threshold, platform::ui::RectTransform* indicatorTarget, std::function<void()> onShortClick,
               std::function<void()> onLongPressComplete, std::function<void()> onLongPressRelease);
    void SetRingSource(RingSource source) { ring_ = std::move(source); }

    float Threshold() const { return threshold_; }
    bool IsPressing() const { return isPressing_; }
    float Elapsed() const { return elapsed_; }

    void OnPointerDown(platform::ui::PointerEventData& e) override;
    void OnPointerUp(platform::ui::PointerEventData& e) override;

protected:
    void Update() override;
    void OnDisable() override { ResetPress(); }

private:
    void ResetPress();
    LongPressIndicator* Ring() const;

    float threshold_ = 0.6f;
    platform::ui::RectTransform* indicatorTarget_ = nullptr;
    std::function<void()> onShortClick_;
    std::function<void()> onLongPressComplete_;
    std::function<void()> onLongPressRelease_;
    RingSource ring_;
    bool isPressing_ = false;
    float elapsed_ = 0;
    int activePointerId_ = -1;
    bool longPressFired_ = false;
    const platform::ui::PointerEventData* pointer_ = nullptr;
};

}  // namespace cb::ui
