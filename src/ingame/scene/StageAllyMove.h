#pragma once
// Where an ally's card stands while the allies are staged around the acting one, and the eased
// move that takes it there. The acting ally stands in front at its full size and colour; every
// other living ally waits in the slot of how many turns remain until it acts, scaled and greyed
// as the battle's staging places it. A change of actor moves the cards over SwapSeconds of game
// time with the quadratic ease-out, the colour blended linearly; the latest move wins, starting
// from wherever the card is.

#include <cstdint>

#include "platform/base/Vector.h"
#include "platform/ui/UiTypes.h"

namespace cb::ingame {

// One ally's place in the staging: its turns until it acts (0: in front), its scale and tint.
struct AllyStage {
    int32_t Distance = 0;
    float Scale = 1.0f;
    platform::ui::Color Tint = platform::ui::Color::White();
    bool operator==(const AllyStage&) const = default;
};

// A card's pose: where its root stands on the canvas, its scale and the tint over its face.
struct StagePose {
    Vector2 Position{};
    float Scale = 1.0f;
    platform::ui::Color Tint = platform::ui::Color::White();
    bool operator==(const StagePose&) const = default;
};

class StageAllyMove {
public:
    static constexpr float SwapSeconds = 0.35f;

    // Heads for the pose: at once when not animated or before the card had a pose, else from
    // the pose it shows now. The same target again changes nothing.
    void MoveTo(const StagePose& target, bool animated);
    // Game time passes.
    void Tick(float seconds);
    const StagePose& Now() const { return now_; }
    bool Moving() const { return moving_; }
    // Forgets the pose: the card's next target is taken at once.
    void Reset() { placed_ = moving_ = false; }

private:
    StagePose from_{};
    StagePose to_{};
    StagePose now_{};
    float elapsed_ = 0.0f;
    bool placed_ = false;
    bool moving_ = false;
};

}  // namespace cb::ingame
