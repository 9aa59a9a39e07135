#pragma once
// The in-game scene's views over the run its controller serves: a placeholder look for every
// creature on the field (a tinted card with the creature's name and HP: the hero, the enemies
// standing, the buddies and the current spirit), the floor and deck count labels, and the HUD's
// map, deck and back buttons bound to the controller. The views mirror the battle read-only
// each frame: they never wait, draw or roll, so the run plays as it plays headless.
//
// The scene document ("Common/InGame") gives the objects it fills: "UIRoot/Creatures" (the
// cards' canvas), "UIRoot/HUD" with "BackButton", "MapButton", "DeckButton", "Floor" and
// "DeckCount". A missing object is skipped. In steady state (the same creatures, HP and
// counts as the frame before) a frame allocates nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"
#include "platform/engine/Component.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::run {
class InGameController;
}  // namespace cb::run

namespace cb::ingame {

// Which side of the field a card shows.
enum class CreatureCardKind : int32_t { Hero = 0, Enemy = 1, Buddy = 2, Spirit = 3 };

// One creature's card on the scene.
struct CreatureCard {
    platform::engine::GameObject* Root = nullptr;
    platform::ui::Image* Face = nullptr;
    platform::ui::Label* Name = nullptr;
    platform::ui::Label* Hp = nullptr;
    const domain::Creature* Shown = nullptr;
    CreatureCardKind Kind = CreatureCardKind::Hero;
    int32_t ShownHp = -1;
    int32_t ShownMaxHp = -1;
};

class InGameSceneView final : public platform::engine::Component {
public:
    // Card size and the spacing of a row, in reference pixels.
    static constexpr float CardWidth = 200.0f;
    static constexpr float CardHeight = 280.0f;
    static constexpr float RowSpacing = 215.0f;
    // The rows' heights from the canvas's centre: the enemies above, the hero's side below.
    static constexpr float EnemyRowY = 380.0f;
    static constexpr float FriendRowY = -330.0f;

    explicit InGameSceneView(run::InGameController& controller);

    static platform::ui::Color TintOf(CreatureCardKind kind);

    // The cards showing now, the hero's side first (hero, buddies, spirit), then the enemies.
    std::vector<const CreatureCard*> ShownCards() const;
    // Mirrors the run now (each frame does so in LateUpdate).
    void Refresh();

    void Awake() override;
    void LateUpdate() override;

private:
    void BindButtons();
    CreatureCard& CardAt(std::vector<CreatureCard>& row, size_t index, CreatureCardKind kind);
    void Show(CreatureCard& card, const domain::Creature& creature, CreatureCardKind kind, float x, float y);
    void HideFrom(std::vector<CreatureCard>& row, size_t count);

    run::InGameController& controller_;
    platform::engine::GameObject* creatures_ = nullptr;
    platform::ui::Label* floor_ = nullptr;
    platform::ui::Label* deckCount_ = nullptr;
    bool buttonsBound_ = false;
    std::vector<CreatureCard> friends_;
    std::vector<CreatureCard> foes_;
    // The creatures of this frame, kept between frames so that gathering them allocates nothing.
    std::vector<const domain::Creature*> friendList_;
    std::vector<CreatureCardKind> friendKinds_;
    std::vector<domain::Creature*> foeList_;
    int64_t shownDeck_ = -1;
    int32_t shownChapter_ = -1;
    int32_t shownRooms_ = -1;
};

// The object at a '/'-separated path of names below root ("UIRoot/HUD/MapButton"); none when a
// name is missing.
platform::engine::GameObject* FindPath(platform::engine::GameObject& root, std::string_view path);

}  // namespace cb::ingame
