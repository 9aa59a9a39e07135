#pragma once
// The intent markers over the stage's enemies: one marker per action the enemy shows (a combo
// shows one per step), in a row centred over the enemy's card, each the action's icon from the
// shipped atlases and its value text, the run of anything but digits and "." shown smaller
// ("12x2": 12, a small x, 2). A marker follows its creature's card every frame, is released to
// its pool when its creature dies or is destroyed (or when the enemy withdraws its intent), and
// the rows of the markers keep below a ceiling and, with three enemies, the middle row drops
// below its neighbours' rows where they overlap (ProphesyOverlapDrop).
//
// The stage shows what the battle shows: it reads each enemy's shown intents (Enemy::ShownIntents)
// and sets its markers from them; the battle keeps its own headless intent port, so a watched
// battle decides what the headless one decides.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/creature/IEnemyIntent.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
#include "platform/ui/UiTypes.h"

namespace cb::domain {
class Creature;
class IEnemyAction;
}  // namespace cb::domain
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {
class UIButton;
}  // namespace cb::ui

namespace cb::ingame {

class BehavioralProphesyPool;

// The frame-late layout pass over the marker rows: each row is one owner's markers, measured as
// one rectangle in screen pixels (y up).
class ProphesyOverlapDrop {
public:
    // The gap kept under a neighbour's row, in pixels at a screen height of 2160.
    static constexpr float Gap = 12.0f;

    struct Group {
        // Orders rows with the same centre (the owner's place in the field).
        int32_t OwnerOrder = 0;
        // The caller's own index of the row, carried through the pass.
        int32_t Index = 0;
        platform::ui::Rect Rect;
        // What the pass moved the row by (negative: down).
        float Shift = 0.0f;
    };

    // Every row reaching above the ceiling moves down until its top is on it (no ceiling:
    // nothing); then, with exactly three rows, the middle one by centre x drops below each
    // neighbour whose rectangle it overlaps, a gap under the lower of their bottoms. Touching
    // edges do not overlap. The groups' order may change (they are sorted by centre x).
    static void Apply(std::span<Group> groups, std::optional<float> ceilingY, float screenHeight);
};

// One marker: the action's icon with its value text under it, on the stage's overlay.
class BehavioralProphesy final : public domain::IEnemyIntent {
public:
    static constexpr float Size = 76.0f;
    static constexpr float IconSize = 64.0f;
    // The distance of neighbouring markers in a row.
    static constexpr float SlotSpacing = 84.0f;

    // The text with each run of characters other than digits and "." at 60 % size; empty text
    // unchanged. A tag's brackets are not wrapped: markup already in the text stays markup.
    static std::string ShrinkSymbols(std::string_view text);
    // The sprite address of an atlas icon ("Common/EnemyBehavior/attack"); empty without one.
    static std::string IconAddress(std::string_view atlasAddress, std::string_view name);
    // Where the marker of slot index of count stands, from its creature's anchor point: the
    // slots spread evenly about the anchor, SlotSpacing apart.
    static Vector2 SlotPosition(Vector2 anchor, int32_t slotIndex, int32_t slotCount);

    BehavioralProphesy(BehavioralProphesyPool& pool, platform::engine::World& world, platform::engine::GameObject& parent);

    // Shows the action for the creature at the slot; the marker releases itself when the
    // creature dies or is destroyed.
    void Set(domain::Creature& creature, domain::IEnemyAction& behavior, int stackIndex, int total) override;
    // Back to the pool when in use.
    void Release() override;
    void SetVisible(bool visible) override;

    // Places the marker by its slot about the creature's anchor point (the follower's step).
    void Follow(Vector2 anchor);
    // Moves it by dy after it was placed (the layout pass).
    void Shift(float dy);
    // Its rectangle on the overlay now (y up).
    platform::ui::Rect ScreenRect() const;

    bool InUse() const { return inUse_; }
    const domain::Creature* Owner() const { return owner_; }
    const domain::IEnemyAction* Behavior() const { return behavior_; }
    int32_t SlotIndex() const { return slotIndex_; }
    int32_t SlotCount() const { return slotCount_; }
    platform::engine::GameObject& Object() const { return *root_; }
    platform::ui::Image& Icon() const { return *icon_; }
    platform::ui::Label& Value() const { return *value_; }
    // The tap target: the icon.
    ui::UIButton& Button() const { return *button_; }
    // A tap: hands the marker to its pool's tap handler while it shows an action.
    void OnClickProphesy();
    // Cancelled when the markers go.
    platform::async::CancellationToken Lifetime() const;

private:
    friend class BehavioralProphesyPool;
    void ShowIcon(const domain::Creature& creature);
    void OnCreatureDeath();
    // Unhooks, unbinds and forgets its owner (what going back to the pool runs, once).
    void OnDes();

    BehavioralProphesyPool& pool_;
    platform::engine::GameObject* root_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::ui::Label* value_ = nullptr;
    ui::UIButton* button_ = nullptr;
    domain::Creature* owner_ = nullptr;
    domain::IEnemyAction* behavior_ = nullptr;
    int32_t slotIndex_ = 0;
    int32_t slotCount_ = 1;
    bool inUse_ = false;
    Subscription deathWatch_, destroyWatch_;
};

// The markers of one stage: made once, reused. Registered markers are those in use, in the
// order they were set; the layout pass groups them by owner.
class BehavioralProphesyPool {
public:
    // What a tap on a marker does (opens the action's description); the marker shows an action.
    using TapHandler = std::function<void(BehavioralProphesy& marker)>;

    BehavioralProphesyPool(platform::engine::World& world, platform::engine::GameObject& parent);
    ~BehavioralProphesyPool();

    void SetOnTap(TapHandler onTap) { onTap_ = std::move(onTap); }
    // Cancelled when the pool goes (what a tap started ends with the markers).
    platform::async::CancellationToken Lifetime() const { return lifetime_.Token(); }

    BehavioralProphesy& Take();
    // Makes markers until that many exist.
    void Warm(size_t count);

    // After the followers placed the markers: the rows' layout pass over the markers in use,
    // one row per owner; an owner's place in the field orders rows with the same centre.
    void LayOut(std::optional<float> ceilingY, float screenHeight, std::span<domain::Creature* const> field);

    size_t InUse() const;
    size_t Made() const { return markers_.size(); }
    const std::vector<std::unique_ptr<BehavioralProphesy>>& All() const { return markers_; }
    const std::vector<BehavioralProphesy*>& Registered() const { return registered_; }

private:
    friend class BehavioralProphesy;
    void Register(BehavioralProphesy& marker);
    void Unregister(BehavioralProphesy& marker);

    platform::engine::World& world_;
    platform::engine::GameObject& parent_;
    std::vector<std::unique_ptr<BehavioralProphesy>> markers_;
    std::vector<BehavioralProphesy*> registered_;
    // The layout pass's groups and their owners, kept from frame to frame.
    std::vector<ProphesyOverlapDrop::Group> groups_;
    std::vector<const domain::Creature*> groupOwners_;
    TapHandler onTap_;
    platform::async::CancellationTokenSource lifetime_;
};

}  // namespace cb::ingame
