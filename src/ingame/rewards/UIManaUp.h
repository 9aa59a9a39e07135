#pragma once
// The mana-up animation ("Common/UIManaUp"): a counter that shows the starting mana before the
// gain, switches to the mana after it at the animation's apply frame, and ends the wait at the
// animation's end. The animation plays by itself from the object's creation; an object destroyed
// while a wait is open ends that wait, so its caller is never left waiting.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/async/Task.h"
#include "platform/engine/Component.h"

namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class UIManaUp final : public platform::engine::Component {
public:
    static constexpr std::string_view Sfx = "sfx_mana_up";
    // The animation's two events, in seconds of unscaled time from its start.
    static constexpr float ApplySeconds = 0.45f;
    static constexpr float EndSeconds = 1.2f;
    // The counter label's child name.
    static constexpr std::string_view CountName = "Count";

    UIManaUp();
    ~UIManaUp() override;

    // Shows before, plays the sound, and waits until the end event.
    platform::async::Task<void> PlayAsync(int32_t before, int32_t after);
    void SetCount(int32_t value);
    // The animation's events: the apply frame shows the after count; the end ends the wait.
    void OnManaApplyFrame();
    void OnManaUpEnd();
    // Ends the current wait.
    void Complete();

    void SetSound(std::function<void(std::string_view)> playSfx) { sound_ = std::move(playSfx); }
    const platform::ui::Label* CountText() const { return _countText; }
    bool Waiting() const;
    // The object is being destroyed (its scene going): nobody has to let it go.
    bool Going() const { return going_; }

    void Awake() override;
    void Update() override;

protected:
    void OnDestroy() override;

private:
    struct Wait;
    void FindParts();

    platform::ui::Label* _countText = nullptr;
    std::shared_ptr<Wait> _completion;
    int32_t _after = 0;
    float elapsed_ = 0.0f;
    bool applied_ = false;
    bool ended_ = false;
    bool going_ = false;
    std::function<void(std::string_view)> sound_;
};

}  // namespace cb::ingame
