#pragma once
// The in-game scene's views over the run its controller serves: a placeholder look for every
// creature on the field (a tinted card with the creature's name and HP: the hero, the enemies
// standing, the buddies and the current spirit), the floor and deck count labels, and the HUD's
// map, deck and back buttons bound to the controller (the back button shown as the
// controller's dungeon exit gate decides). The views mirror the battle read-only
// each frame: they never wait, draw or roll, so the run plays as it plays headless.
//
// The scene document ("Common/InGame") gives the objects it fills: "UIRoot/Creatures" (the
// cards' canvas), "UIRoot/HUD" with "BackButton", "MapButton", "DeckButton", "Floor" and
// "DeckCount". A missing object is skipped. In steady state (the same creatures, HP and
// counts as the frame before) a frame allocates nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingame/scene/EnemyLayout.h"
#include "ingame/scene/StageAllyMove.h"
#include "ingame/scene/StageReveal.h"
#include "ingame/scene/StageHpBar.h"
#include "ingame/scene/StageCreatureView.h"
#include "platform/base/Subscription.h"
#include "platform/ui/UiTypes.h"
#include "platform/engine/Component.h"
#include "run/field/PartyFrameAsk.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain
namespace cb::platform::anim {
struct AnimatorController;
}  // namespace cb::platform::anim
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::run {
class InGameController;
}  // namespace cb::run

namespace cb::ingame {

class DamageFloatingPaletteSO;
class StageOverlay;

// Which side of the field a card shows.
enum class CreatureCardKind : int32_t { Hero = 0, Enemy = 1, Buddy = 2, Spirit = 3 };

// One creature's card on the scene: the root placed in its row, the "Visual" child the motions
// move (face, name, HP) and the stage view over them. A card stays with its creature while it
// stands; when it falls the card plays its death and only then goes back to the row's pool.
struct CreatureCard {
    platform::engine::GameObject* Root = nullptr;
    platform::ui::Image* Face = nullptr;
    platform::ui::Label* Name = nullptr;
    platform::ui::Label* Hp = nullptr;
    platform::ui::Image* Shadow = nullptr;
    const domain::Creature* Shown = nullptr;
    CreatureCardKind Kind = CreatureCardKind::Hero;
    int32_t ShownHp = -1;
    int32_t ShownMaxHp = -1;
    std::unique_ptr<StageCreatureView> Stage;
    // Hidden as soon as its creature falls.
    std::unique_ptr<StageHpBar> Bar;
    // Playing its death after its creature left the field (Shown is then null).
    bool Leaving = false;
    // Down at 0 HP while it stays on the field (the hero): its death has been played.
    bool Down = false;
    // Hits the creature struck since the last frame, told by its attack.
    int32_t Attacks = 0;
    Subscription AttackWatch;
    // The floating texts its creature tells show over the card.
    Subscription FloatWatch;
    // Its place in the row, size and tint, eased when the allies are staged anew.
    StageAllyMove Move;
    // The pose last put on the card's objects (none: put the next one).
    std::optional<StagePose> Posed;
    // An enemy joining a running battle: hidden until its turn, then fading in.
    StageReveal Reveal;
};

// What the cards show: the field of the run in play (RunFieldSource), or a fixed one.
class IFieldSource {
public:
    virtual ~IFieldSource() = default;
    // False while there is nothing to show (no run yet).
    virtual bool Ready() const = 0;
    // The hero's side, hero first, each with its kind, and the standing enemies, into the lists
    // (cleared first; their storage is reused).
    virtual void Collect(std::vector<const domain::Creature*>& friends, std::vector<CreatureCardKind>& kinds,
                         std::vector<domain::Creature*>& foes) const = 0;
    virtual int64_t DeckSize() const = 0;
    virtual int32_t ChapterIndex() const = 0;
    virtual int32_t RoomsEnded() const = 0;
    // Where each of the friends Collect gave stands while the allies are staged around the
    // acting one, one entry each (Distance -1 for one outside the acting order, such as the
    // spirit); empty when the run stages no allies, and the row keeps Collect's order.
    virtual void Staging(const std::vector<const domain::Creature*>& friends, std::vector<AllyStage>& out) const {
        (void)friends;
        out.clear();
    }
    // A battle's rounds are running: enemies appearing now joined it (a wave, a summon) and are
    // revealed; those of a room being entered show at once.
    virtual bool BattleRunning() const { return false; }
    // The camera framing the ally side asked for last (serial 0: none asked yet).
    virtual run::PartyFrameAsk PartyFrame() const { return {}; }
};

// The field of the run the controller serves: the hero, the buddies standing, the current
// spirit, the enemies standing; the run's deck and progress.
class RunFieldSource final : public IFieldSource {
public:
    explicit RunFieldSource(run::InGameController& controller) : controller_(controller) {}
    bool Ready() const override;
    void Collect(std::vector<const domain::Creature*>& friends, std::vector<CreatureCardKind>& kinds,
                 std::vector<domain::Creature*>& foes) const override;
    int64_t DeckSize() const override;
    int32_t ChapterIndex() const override;
    int32_t RoomsEnded() const override;
    // From the run's ally staging, read again only when the acting ally, the stage's kind or
    // the friends change (a standing staging allocates nothing).
    void Staging(const std::vector<const domain::Creature*>& friends, std::vector<AllyStage>& out) const override;
    bool BattleRunning() const override;
    run::PartyFrameAsk PartyFrame() const override;

private:
    run::InGameController& controller_;
    mutable std::vector<const domain::Creature*> stagedFriends_;
    mutable std::vector<AllyStage> stages_;
    mutable std::optional<std::string> stagedCode_;
    mutable bool stagedBattle_ = false;
    mutable bool staged_ = false;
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
    // Half the reference width: the enemies' cluster keeps within it.
    static constexpr float CanvasHalfWidth = 540.0f;

    // Over the controller's run, its buttons bound to the controller.
    explicit InGameSceneView(run::InGameController& controller);
    // Over another field (the buttons stay unbound); the source must outlive the view.
    explicit InGameSceneView(const IFieldSource& field);
    ~InGameSceneView() override;

    static platform::ui::Color TintOf(CreatureCardKind kind);
    // The creature motions the cards play (none: the cards stand still). Set before the first
    // frame; "Common/Stage/CreatureMotions" is the shipped document.
    void SetMotions(std::shared_ptr<const platform::anim::AnimatorController> motions) { motions_ = std::move(motions); }
    static constexpr const char* MotionsAddress = "Common/Stage/CreatureMotions";
    // Reads the motions document at MotionsAddress through the loader and sets it, and the
    // floating texts' motions and palette (StageOverlay::MotionsAddress,
    // DamageFloatingPaletteSO::Address); the first reason one is missing or wrong (the cards
    // then stand still, the texts stay white).
    std::string LoadMotions(const std::function<std::optional<std::string>(const std::string&)>& load);
    // The intent markers and floating texts over the cards; none before Awake or without
    // "UIRoot/Creatures".
    StageOverlay* Overlay() const { return overlay_.get(); }
    const IFieldSource& Field() const { return field_; }
    // Above the centre of an enemy's card: the centre of its intent row.
    static constexpr float IntentRowY = CardHeight * 0.5f + 52.0f;
    // The colour behind the scene (the frame pass fills the reference area with it).
    static constexpr platform::ui::Color Background() { return platform::ui::Color::FromRgba(0x1B2133FFu); }

    // The cards showing now, the hero's side first (hero, buddies, spirit), then the enemies.
    std::vector<const CreatureCard*> ShownCards() const;
    // The cards still playing the death of a creature that left the field.
    size_t LeavingCards() const;
    // The card showing the creature now, or none (allocates nothing).
    const CreatureCard* CardOf(const domain::Creature& creature) const;
    // Mirrors the run now (each frame does so in LateUpdate).
    void Refresh();

    void Awake() override;
    void LateUpdate() override;

private:
    void BindButtons();
    CreatureCard& MakeCard(std::vector<CreatureCard>& row, CreatureCardKind kind);
    // The card of the creature, or a free one of the row, which plays its spawn (or, with
    // `revealWait`, hides that long and then fades in with it).
    CreatureCard& CardFor(std::vector<CreatureCard>& row, const domain::Creature& creature, CreatureCardKind kind,
                          std::optional<float> revealWait = std::nullopt);
    // The card's face, labels and shadow at its reveal's alpha.
    static void ApplyReveal(CreatureCard& card);
    void Show(CreatureCard& card, const domain::Creature& creature, CreatureCardKind kind, const StagePose& pose, bool animated);
    // Puts the card at the pose its move shows now, when that is not the pose last put (what
    // else moves or tints the card's objects between moves stays).
    void Pose(CreatureCard& card);
    // Lets go of the cards whose creature is not in the list: each plays its death, then frees.
    template <class List>
    void LeaveAbsent(std::vector<CreatureCard>& row, const List& list);
    static void Release(CreatureCard& card);

    run::InGameController* controller_ = nullptr;
    std::unique_ptr<RunFieldSource> ownField_;
    const IFieldSource& field_;
    std::shared_ptr<const platform::anim::AnimatorController> motions_;
    std::shared_ptr<const platform::anim::AnimatorController> floatingMotions_;
    std::shared_ptr<const DamageFloatingPaletteSO> palette_;
    std::unique_ptr<StageOverlay> overlay_;
    platform::engine::GameObject* creatures_ = nullptr;
    platform::engine::GameObject* backButton_ = nullptr;
    platform::ui::Label* floor_ = nullptr;
    platform::ui::Label* deckCount_ = nullptr;
    bool buttonsBound_ = false;
    std::vector<CreatureCard> friends_;
    std::vector<CreatureCard> foes_;
    // The creatures of this frame, kept between frames so that gathering them allocates nothing.
    std::vector<const domain::Creature*> friendList_;
    std::vector<CreatureCardKind> friendKinds_;
    std::vector<AllyStage> friendStages_;
    std::vector<domain::Creature*> foeList_;
    std::vector<ClusterMember> clusterMembers_;
    std::vector<Vector3> clusterPositions_;
    bool battleWasRunning_ = false;
    int64_t shownDeck_ = -1;
    int32_t shownChapter_ = -1;
    int32_t shownRooms_ = -1;
};

// The object at a '/'-separated path of names below root ("UIRoot/HUD/MapButton"); none when a
// name is missing.
platform::engine::GameObject* FindPath(platform::engine::GameObject& root, std::string_view path);

}  // namespace cb::ingame
