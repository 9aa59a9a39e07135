#pragma once
// What floats over the stage's creature cards: the enemies' intent markers and the floating
// texts of hits, heals, misses and immunities, on a canvas of their own drawn over the cards.
//
// The scene view drives it from what it reads of the battle each frame, as it drives the cards:
// Watch hands it a card's creature (the texts the creature tells come to the card's place),
// ShowIntents each standing enemy with its card's anchor (its markers set from the intents it
// shows now, placed in their row), and EndFrame releases the markers of the enemies gone, lays
// the rows out, advances the texts in flight on the game clock and shows the new ones. Nothing
// here waits, rolls the battle's streams or touches the battle, so a watched battle is the
// headless one.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domain/creature/DamageKind.h"
#include "domain/creature/FloatingText.h"
#include "ingame/scene/BehavioralProphesy.h"
#include "ingame/scene/DamageFloating.h"
#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain

namespace cb::ingame {

class StageOverlay {
public:
    static constexpr const char* MotionsAddress = "Common/Stage/DamageFloatingMotions";
    // The texts told in one frame beyond this many wait for no one: they are not shown.
    static constexpr size_t MaxPending = 32;

    // The overlay's canvas under the cards' canvas, sorted just above it.
    StageOverlay(platform::engine::World& world, platform::engine::GameObject& creaturesCanvas);
    ~StageOverlay();

    void SetFloatingMotions(std::shared_ptr<const platform::anim::AnimatorController> motions);
    void SetPalette(std::optional<DamageFloatingPaletteSO> palette);
    // The intent rows keep below this height (the overlay's units, from its centre); none: no
    // ceiling.
    void SetCeiling(std::optional<float> y) { ceiling_ = y; }

    // The floating texts the creature tells from now on show at the card's place, until the
    // subscription ends.
    [[nodiscard]] Subscription Watch(const domain::Creature& creature, platform::engine::GameObject& card);
    // The enemy's markers as it shows its intents now, their row centred on the anchor.
    void ShowIntents(domain::Creature& enemy, Vector2 anchor);
    // After every standing enemy was shown: the markers of the others released, the rows laid
    // out (field: the enemies in their order), the texts advanced by the frame's game time and
    // the new ones shown.
    void EndFrame(float seconds, std::span<domain::Creature* const> field);

    BehavioralProphesyPool& Markers() { return *markers_; }
    const BehavioralProphesyPool& Markers() const { return *markers_; }
    DamageFloatingPool& Floats() { return *floats_; }
    const DamageFloatingPool& Floats() const { return *floats_; }
    platform::engine::GameObject& Root() const { return *root_; }
    // The markers showing the creature's intents now, in slot order (allocates nothing).
    size_t MarkersOf(const domain::Creature& creature, std::span<const BehavioralProphesy*> out) const;

private:
    struct IntentRow {
        const domain::Creature* owner = nullptr;
        int32_t token = 0;
        bool seen = false;
        std::vector<BehavioralProphesy*> markers;
    };
    struct Pending {
        platform::engine::GameObject* card = nullptr;
        domain::FloatingText text = domain::FloatingText::Damage;
        int32_t value = 0;
        domain::DamageKind kind = domain::DamageKind::Normal;
    };
    void ReleaseRow(IntentRow& row);
    void Show(const Pending& pending);

    platform::engine::GameObject* root_ = nullptr;
    std::unique_ptr<BehavioralProphesyPool> markers_;
    std::unique_ptr<DamageFloatingPool> floats_;
    std::vector<IntentRow> rows_;
    std::array<Pending, MaxPending> pending_{};
    size_t pendingCount_ = 0;
    std::optional<float> ceiling_;
};

}  // namespace cb::ingame
