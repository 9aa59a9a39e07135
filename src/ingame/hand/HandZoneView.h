#pragma once
// The battle hand on screen: one card face per card in the card table's hand, laid out in a
// row along the bottom of the screen, the pointer gestures that pick a card up, preview it, drag
// it over the use line and aim it (HandCardStates.h), the aiming arrow while a targeted card is
// dragged (UIArrowLine.h), the use line, the turn-end button, the mana of the acting ally and a
// hint that says why a card was not played.
//
// The view decides nothing: presses, plays and the turn end go through the card table's own
// operations (HandCard::Press, HandCard::ReleaseAboveUseLine, UICardHands::OnClickTurnEnd) and
// the aimed creature is set on its targeting handler, the same calls a headless player makes,
// so a battle played here is the battle played headless with the same choices.
//
// Pointer input comes from the toolkit's event system (a press on a card face; the pressing
// pointer's position and release are polled from it each frame). One card follows one pointer
// at a time: a second pointer neither picks up another card nor ends the first one's gesture.
// Losing the window's focus drops every gesture without playing.
//
// In steady state (the same hand as the frame before, a card dragged with the arrow) a frame
// allocates nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/math/TargetStepper.h"
#include "domain/context/CardZoneEnums.h"
#include "ingame/hand/HandCardControl.h"
#include "ingame/hand/HandScrollSnap.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiTypes.h"

namespace cb::battle {
class HandCard;
class UICardHands;
enum class HandEnter : uint8_t;
enum class HandLeave : uint8_t;
}  // namespace cb::battle
namespace cb::domain {
class Creature;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
}  // namespace cb::managers
namespace cb::platform::ui {
class EventSystem;
class Image;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class CardInsertStage;
class TrailCard;
class UIArrowHead;
class UIArrowLine;
class UseLineView;

// Where the creatures stand on screen (screen pixels, bottom-left origin).
class ICreatureScreenPoints {
public:
    virtual ~ICreatureScreenPoints() = default;
    // The centre of the creature's figure; false when it is not shown.
    virtual bool CenterOf(const domain::Creature& creature, Vector2& screen) const = 0;
};

struct HandZoneSettings {
    // Unscaled size of a card face (the card view document's) and its scale in the hand.
    Vector2 CardSize{300, 420};
    float CardScale = 0.7f;
    // Gap between neighbours (x) and vertical step per index (y); margins at the ends (x) and
    // from the row's top (y).
    Vector2 Spacing{15, 0};
    Vector2 Padding{25, 0};
    // The row's height from the screen's bottom; the use zone's height above it.
    float RowHeight = 420;
    float UseThresholdHeight = 300;
    // Where drawn cards fly in from (the draw pile), hand-local pixels.
    Vector2 SpawnPoint{1000, 60};
    // The discard pile's point (cards discarded fly there, returned ones come from there) and
    // the centre stage's (inserted cards come from there), hand-local pixels.
    Vector2 DiscardPoint{540, 490};
    Vector2 MiddlePoint{540, 1100};
    // The draw pile's label (cards inserted into the draw pile fly there).
    Vector2 DrawPilePoint{700, 490};
    // The trail card's scale for a card sent to the discard pile, and for the other flights.
    float DiscardTrailScale = 1.25f;
    float TrailScale = 1.0f;
    // A reshuffle shows at most this many trail cards from the discard pile to the draw pile,
    // ReshuffleTrailWait apart, at ReshuffleTrailScale.
    int32_t MaxShuffleTrails = 7;
    float ReshuffleTrailWait = 0.1f;
    float ReshuffleTrailScale = 2.0f;
    float SpawnScale = 0.3f;
    float DrawWait = 0.15f;
    // The screen's size in pixels.
    Vector2 Screen{1080, 2160};
};

class HandZoneView final : public platform::engine::Component {
public:
    static constexpr std::string_view TurnEndKey = "Code.HandZoneView.TurnEnd";
    static constexpr std::string_view ManaKey = "Code.HandZoneView.Mana";
    static constexpr std::string_view NotEnoughManaKey = "Code.HandZoneView.NotEnoughMana";
    static constexpr std::string_view NoTargetKey = "Code.HandZoneView.NoTarget";
    static constexpr std::string_view CannotUseKey = "Code.HandZoneView.CannotUse";
    // A hint stays this long.
    static constexpr float HintSeconds = 2.0f;

    // Makes one card face object under the parent (the card view document); its root carries the
    // CardView. Null: no face can be made (the card is not shown).
    using CardFactory = std::function<platform::engine::GameObject*(platform::engine::GameObject& parent)>;
    using TableSource = std::function<battle::UICardHands*()>;

    HandZoneView(platform::ui::EventSystem& events, CardFactory makeCard, managers::IAtlasService* atlas,
                 HandZoneSettings settings = {});
    ~HandZoneView() override;

    // The card table shown (asked every frame: a battle context brings its own); none: no hand.
    void SetTableSource(TableSource source) { tableSource_ = std::move(source); }
    void SetCreaturePoints(const ICreatureScreenPoints* points) { points_ = points; }
    // The texts the card table's prompt was asked to toast (a use condition's failure, the turn
    // end's refusals): the newest shows as the hint.
    void SetToasts(const std::vector<std::string>* toasts) { toasts_ = toasts; }
    // The centre stage inserted cards leave from: an inserted card's face, or its trail to a
    // pile, starts where the stage showed it (none: from the middle point).
    void SetInsertStage(CardInsertStage* stage);

    const HandZoneSettings& Settings() const { return settings_; }
    battle::UICardHands* Table() const { return table_; }
    managers::IAtlasService* Atlas() const { return atlas_; }
    // How many toasts the card table's prompt was asked for so far.
    size_t ToastsNow() const { return ToastCount(); }
    // The faces of the hand, left to right.
    const std::vector<HandCardControl*>& Cards() const { return active_; }
    HandCardControl* ControlOf(const battle::HandCard* card) const;
    UIArrowLine* Arrow() const { return arrow_; }
    UIArrowHead* ArrowHead() const { return head_; }
    platform::engine::GameObject* TurnEndButton() const { return turnEnd_; }
    platform::engine::GameObject* UseLine() const { return useLine_; }
    UseLineView* UseLineFade() const { return useLineView_; }
    // The layer the trail cards fly on (above the hand's cards).
    platform::engine::GameObject* TrailLayer() const { return trails_; }
    // Faces that have left the hand and still play their last look.
    const std::vector<HandCardControl*>& LeavingCards() const { return leaving_; }
    // Reshuffle trail cards not yet launched.
    int32_t PendingReshuffleTrails() const { return reshuffleTrails_; }
    // Starts a trail card on the trail layer (hand-local pixels).
    TrailCard& LaunchTrail(Vector2 from, Vector2 to, float scale);
    // The hint shown now ("" when none).
    const std::string& HintText() const { return hintText_; }
    std::string_view HintKey() const { return hintKey_; }

    // The y above which a released card is played, in hand-local pixels.
    float UseThresholdY() const { return settings_.RowHeight + settings_.UseThresholdHeight; }
    // The slot of index i in a row of n cards, in the row's own space (before its scroll).
    Vector2 SlotPosition(int32_t index, int32_t count) const;
    // Distance between the centres of two neighbours.
    float SlotPitch() const { return CardWidth() + settings_.Spacing.x; }
    // How far a row of n cards may scroll: its width beyond the screen's, 0 when it fits.
    float ScrollRange(int32_t count) const;
    // The row's scroll now: 0 at its left end, down to -ScrollRange.
    float ScrollX() const { return scrollX_; }
    // Where slot i of the hand shown is on screen now (hand-local pixels).
    Vector2 ShownSlot(int32_t index) const;
    // The row follows this pointer sideways until it is released, then snaps to a card boundary.
    // Nothing while a card is dragged or the row fits the screen.
    void BeginScroll(int pointerId, Vector2 position);
    bool IsScrolling() const { return scrollPointer_ >= 0; }
    // The row moves faster than a coasting flick.
    bool IsScrollCoasting() const;
    const HandScrollSnap& Snap() const { return snap_; }
    float ScrollVelocity() const { return scrollVelocity_; }
    float CardWidth() const { return settings_.CardSize.x * settings_.CardScale; }
    float CardHeight() const { return settings_.CardSize.y * settings_.CardScale; }
    // The pointer's position (hand-local pixels) and whether it is held.
    Vector2 PointerPosition(int pointerId) const;
    bool PointerHeld(int pointerId) const;
    Vector2 ScreenToLocal(Vector2 screen) const;

    // ---- what the faces and the button report
    void OnCardPointerDown(HandCardControl& card, int pointerId, Vector2 screen);
    void OnCardModeChanged(HandCardControl& card, domain::HandCardMode mode);
    // A release above the use line ended; the card is still in the hand when it was not played.
    void AfterExecute(HandCardControl& card, bool stillInHand, size_t toastsBefore);
    void ShowHint(std::string_view key);
    // Nudges the resting neighbours the dragged card passes over.
    void BumpNeighbours(HandCardControl& mover, float dx);
    void ClickTurnEnd();

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    // Drops every gesture without playing.
    void CancelGestures();

private:
    void Build();
    void Bind(battle::UICardHands* table);
    void OnHandLeave(battle::HandCard* card, battle::HandLeave how);
    void OnHandEnter(battle::HandCard* card, battle::HandEnter from);
    void OnInsertedIntoPile(const domain::Card* card, domain::CardInsertTarget target);
    void TickLeaving(float dt);
    void TickScroll(float dt);
    void TickReshuffle(float dt);
    void SetScroll(float x);
    void Sync();
    void Relayout(bool immediate);
    HandCardControl& AcquireControl();
    void ReleaseControl(HandCardControl& control);
    void Aim(HandCardControl& card);
    void HideArrow();
    void RefreshLabels();
    size_t ToastCount() const { return toasts_ ? toasts_->size() : 0; }

    platform::ui::EventSystem* events_;
    CardFactory makeCard_;
    managers::IAtlasService* atlas_;
    HandZoneSettings settings_;
    TableSource tableSource_;
    const ICreatureScreenPoints* points_ = nullptr;
    const std::vector<std::string>* toasts_ = nullptr;
    platform::engine::Ref<CardInsertStage> stage_;
    battle::UICardHands* table_ = nullptr;

    platform::engine::GameObject* root_ = nullptr;
    platform::engine::GameObject* useLine_ = nullptr;
    UseLineView* useLineView_ = nullptr;
    platform::engine::GameObject* trails_ = nullptr;
    platform::engine::GameObject* turnEnd_ = nullptr;
    platform::ui::Image* turnEndImage_ = nullptr;
    platform::ui::Label* turnEndLabel_ = nullptr;
    platform::ui::Label* manaLabel_ = nullptr;
    platform::ui::Label* hintLabel_ = nullptr;
    platform::engine::GameObject* arrowObject_ = nullptr;
    UIArrowLine* arrow_ = nullptr;
    UIArrowHead* head_ = nullptr;

    std::vector<std::unique_ptr<HandCardControl>> made_;
    std::vector<HandCardControl*> free_;
    std::vector<HandCardControl*> active_;
    std::vector<HandCardControl*> scratch_;
    std::vector<HandCardControl*> leaving_;
    // Where the cards that joined the hand since the last sync came from.
    std::vector<std::pair<const battle::HandCard*, battle::HandEnter>> entered_;
    Subscription leaveSub_;
    Subscription enterSub_;
    Subscription reshuffleSub_;
    Subscription pileInsertSub_;
    // Reshuffle trails still to fly, and the time to the next.
    int32_t reshuffleTrails_ = 0;
    float reshuffleWait_ = 0;
    // The aim's buffers, kept between frames.
    std::vector<domain::Creature*> candidates_;
    std::vector<float> sortedX_;
    std::vector<domain::Creature*> sortedCandidates_;
    core::TargetStepper stepper_;
    const battle::HandCard* aiming_ = nullptr;

    float scrollX_ = 0;
    float scrollVelocity_ = 0;
    int scrollPointer_ = -1;
    float scrollLastX_ = 0;
    HandScrollSnap snap_;

    std::string hintText_;
    std::string_view hintKey_;
    float hintLeft_ = 0;
    size_t toastsSeen_ = 0;
    int32_t shownMana_ = -1;
    int32_t shownMaxMana_ = -1;
    int shownTurnEnd_ = -1;
    std::string labelScratch_;
    std::string labelScratch2_;
};

}  // namespace cb::ingame
