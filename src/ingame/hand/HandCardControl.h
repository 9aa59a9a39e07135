#pragma once
// The screen side of one card in the battle hand: the card face (a pooled CardView) showing the
// headless hand card it is bound to, where the face rests in the row and where it is now, the
// press of the pointer that holds it and its mode machine (HandCardStates.h). It decides
// nothing about the rules: usability, mana and plays are asked of the headless hand card and
// the card table, so a battle played through the screen is the battle played headless.
//
// Positions are in the hand root's local space, whose units are screen pixels (the hand lives
// on a screen-space canvas with its origin at the screen's bottom-left), so pointer positions
// and card positions mix directly.

#include <cstdint>
#include <memory>

#include "domain/context/CardZoneEnums.h"
#include "ingame/card/CardViewStates.h"
#include "ingame/hand/HandCardStates.h"
#include "platform/base/Vector.h"

namespace cb::battle {
class HandCard;
}  // namespace cb::battle
namespace cb::domain {
class Card;
}  // namespace cb::domain
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::ingame {

class CardView;
class HandZoneView;

enum class HandEase : uint8_t { Linear = 0, OutQuad = 1, OutCubic = 2, OutBack = 3, InQuad = 4, InBack = 5 };

// The last look of a card that has left the hand: it rises and fades where it is (played, or
// discarded by an effect), shrinks into the discard pile (the turn end's discard), or fades out
// slowly where it is (dissolved by a keyword).
enum class HandLeaveMotion : uint8_t { None = 0, Rise = 1, IntoPile = 2, Dissolve = 3 };
float ApplyEase(HandEase ease, float t);

// A value moving towards a target over a duration with an ease; allocation-free.
struct HandMotion {
    Vector2 From{}, To{}, Now{};
    float Elapsed = 0, Duration = 0;
    HandEase Ease = HandEase::Linear;
    bool Running = false;
    void Start(Vector2 to, float duration, HandEase ease);
    void Set(Vector2 value) {
        Now = From = To = value;
        Running = false;
    }
    void Tick(float dt);
};

class HandCardControl {
public:
    // Resting position and scale durations of the card's own moves.
    static constexpr float Duration = 0.4f;
    static constexpr float DrawDuration = 0.25f;
    // How far a grey card sinks below its slot.
    static constexpr float GraySink = 15.0f;
    static constexpr float ScaleUp = 1.2f;

    HandCardControl(HandZoneView& zone, platform::engine::GameObject& root, CardView& view);
    ~HandCardControl();
    HandCardControl(const HandCardControl&) = delete;
    HandCardControl& operator=(const HandCardControl&) = delete;

    // Rise: 100 units up (times the card's scale) in 0.25 s; into the pile: to 0.3 of its size at
    // the target in 0.2 s; dissolve: 0.45 s. Each fades the face out over its length.
    static constexpr float PlayRiseY = 100.0f;
    static constexpr float PlayRiseDuration = 0.25f;
    static constexpr float DiscardDuration = 0.2f;
    static constexpr float PlayEndScale = 0.3f;
    static constexpr float VanishDuration = 0.45f;

    // Shows the hand card (its card's face bound anew); null unbinds and hides the face.
    void Bind(battle::HandCard* card);
    battle::HandCard* Card() const { return card_; }
    const domain::Card* ShownCard() const { return shownCard_; }
    platform::engine::GameObject& Root() const { return *root_; }
    CardView& View() const { return *view_; }
    HandZoneView& Zone() const { return *zone_; }

    // ---- what the modes ask (the headless card answers)
    bool CanInteract() const;
    bool CanUseManually() const;
    bool HasEnoughMana() const;
    bool IsGray() const;
    domain::HandCardMode Mode() const;
    // Every mode change: the headless card first (which may refuse while locked), then this
    // card's mode machine follows what the headless card took.
    void ChangeState(domain::HandCardMode mode);
    // The headless card changed its mode by itself (a sweep, a lock): the machine follows it.
    void SyncMode();
    // Released above the use line: the table plays it (or returns it to rest).
    void Execute();

    // ---- the press
    bool PtrDown() const { return ptrDown_; }
    int PointerId() const { return pointerId_; }
    Vector2 PressPosition() const { return pressPosition_; }
    void TrackPress(int pointerId, Vector2 position);
    void DropPress() { ptrDown_ = false; }
    void SetPressPosition(Vector2 position) { pressPosition_ = position; }
    // Where the pressing pointer is now (hand-local pixels).
    Vector2 PointerPosition() const;
    float UseThresholdY() const;

    // ---- motion
    Vector2 Slot() const { return slot_; }
    void SetSlot(Vector2 slot, bool immediate);
    // The row scrolled by dx: the slot moves, and so does the card while it is in the row.
    void ShiftSlot(float dx);
    // The slot, sunk while grey.
    Vector2 RestPosition() const;
    Vector2 Position() const { return position_.Now; }
    float Scale() const { return scale_.Now.x; }
    void MoveTo(Vector2 to, float duration, HandEase ease) { position_.Start(to, duration, ease); }
    void PlaceAt(Vector2 at) { position_.Set(at); }
    void ScaleTo(float scale, float duration, HandEase ease) { scale_.Start({scale, scale}, duration, ease); }
    void SetScaleNow(float scale) { scale_.Set({scale, scale}); }
    bool IsDrawSpawning() const { return drawSpawning_; }
    // Still waiting for its turn in the paced draw (hidden).
    bool IsWaitingToDraw() const { return flightPending_; }
    void SetDrawSpawning(bool spawning) { drawSpawning_ = spawning; }
    // Seconds before a drawn card appears (the hand's paced draw); 0: shown.
    float DrawDelay() const { return drawDelay_; }
    void StartDraw(float delay, Vector2 spawnAt);
    // The same from a card already shown at the hand's scale times spawnScale (the centre stage's).
    void StartDraw(float delay, Vector2 spawnAt, float spawnScale);
    void SetGlow(CardGlowState state);
    // The card is nudged sideways by a dragged neighbour (at most once every 0.4 s).
    void Bump(float direction);

    // ---- leaving the hand
    // The headless card has left the hand: the face lets it go (no press, no mode machine) and
    // plays its last look; the target is the pile's point for IntoPile.
    void BeginLeave(HandLeaveMotion motion, Vector2 target);
    bool IsLeaving() const { return leave_ != HandLeaveMotion::None; }
    HandLeaveMotion Leaving() const { return leave_; }
    // The face's alpha now (1 unless it is fading out).
    float Alpha() const { return alpha_; }
    // The last look ran out: the face may be reused.
    bool LeaveDone() const { return IsLeaving() && leaveElapsed_ >= leaveDuration_; }

    // ---- per frame
    HandCardStateHandler& States() { return states_; }
    const HandCardStateHandler& States() const { return states_; }
    // Motions advance and the face follows them.
    void Tick(float dt);

private:
    void ApplyToView();
    void SetAlpha(float alpha);

    HandZoneView* zone_;
    platform::engine::GameObject* root_;
    CardView* view_;
    battle::HandCard* card_ = nullptr;
    const domain::Card* shownCard_ = nullptr;
    HandCardStateHandler states_;
    bool ptrDown_ = false;
    int pointerId_ = 0;
    Vector2 pressPosition_{};
    Vector2 slot_{};
    HandMotion position_;
    HandMotion scale_;
    bool drawSpawning_ = false;
    float drawDelay_ = 0;
    bool flightPending_ = false;
    bool shownGray_ = false;
    float bumpCooldown_ = 0;
    float bumpOffset_ = 0;
    float bumpRotation_ = 0;
    HandLeaveMotion leave_ = HandLeaveMotion::None;
    float leaveElapsed_ = 0;
    float leaveDuration_ = 0;
    float alpha_ = 1;
};

}  // namespace cb::ingame
