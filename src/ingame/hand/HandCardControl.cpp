/*
 * Drives one card face in the hand: what it shows, where it is, and how it fades after the card
 * has left. Bind attaches the face; afterwards callers only set targets and flags, and Tick
 * advances them and ends in ApplyToView, which writes position, scale and tilt to the transform. A
 * mode change goes to the headless card first, and the mode machine then enters whatever mode that
 * card reports. card_ is null both when unbound and during the last look, so the leave flag, not
 * card_, tells whether Tick still has a fade to play.
 */
#include "ingame/hand/HandCardControl.h"

#include <algorithm>
#include <cmath>

#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/hand/HandZoneView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

namespace {
// The hand's cards show their special trail, as the hand's own model says.
class HandCardViewModel final : public CardViewModel {
public:
    HandCardViewModel(domain::Card& card, managers::IAtlasService* atlas, domain::IBattleContext* battle)
        : CardViewModel(card, card.Enhance(), atlas, battle) {
        // Virtual calls made while the base constructor runs do not reach the ShowsTrail override
        // below; calls made from this body do.
        RefreshGradeBinder();
    }
    bool ShowsTrail() const override { return true; }
};

constexpr float BumpCooldown = 0.4f;
constexpr float BumpDistance = 24.0f;
constexpr float BumpDegrees = 12.0f;
// Seconds that set the rate of decay, not the length of the recovery: Tick shrinks the nudge by dt
// / BumpRecovery of what is left.
constexpr float BumpRecovery = 0.3f;
}  // namespace

// Time is clamped, the result is not: the Back eases leave 0..1. At t = 0.5 OutBack gives about
// 1.09, past the target, and InBack about -0.09, a step backwards before going.
float ApplyEase(HandEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case HandEase::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case HandEase::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case HandEase::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case HandEase::InQuad:
            return t * t;
        case HandEase::InBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            return c3 * t * t * t - c1 * t * t;
        }
        default:
            return t;
    }
}

// Starts from the current value, so retargeting in mid-move does not jump. A duration of zero or
// less lands at once and never runs, which keeps Tick from dividing by zero.
void HandMotion::Start(Vector2 to, float duration, HandEase ease) {
    From = Now;
    To = to;
    Elapsed = 0;
    Duration = duration;
    Ease = ease;
    Running = duration > 0;
    if (!Running) Now = To;
}

void HandMotion::Tick(float dt) {
    if (!Running) return;
    Elapsed += dt;
    const float k = ApplyEase(Ease, Elapsed / Duration);
    Now = {From.x + (To.x - From.x) * k, From.y + (To.y - From.y) * k};
    if (Elapsed >= Duration) {
        // Elapsed has usually overshot the duration; the exact target is stored so that no
        // rounding remains.
        Now = To;
        Running = false;
    }
}

HandCardControl::HandCardControl(HandZoneView& zone, platform::engine::GameObject& root, CardView& view)
    : zone_(&zone), root_(&root), view_(&view) {
    scale_.Set({1, 1});
}

HandCardControl::~HandCardControl() = default;

// The shown domain card is compared as well, so a hand card that now holds another card is bound
// anew. A hand card without a domain card is treated like null.
void HandCardControl::Bind(battle::HandCard* card) {
    domain::Card* shown = card ? card->GetCard() : nullptr;
    if (card == card_ && shown == shownCard_ && !IsLeaving()) return;
    if (IsLeaving()) {
        leave_ = HandLeaveMotion::None;
        leaveElapsed_ = leaveDuration_ = 0;
    }
    // A reused face may have ended its last look at alpha 0.
    SetAlpha(1);
    states_.Reset();
    ptrDown_ = false;
    card_ = card;
    shownCard_ = shown;
    bumpOffset_ = bumpRotation_ = bumpCooldown_ = 0;
    drawDelay_ = 0;
    flightPending_ = false;
    if (!card_ || !shown) {
        view_->Deinitialize();
        root_->SetActive(false);
        card_ = nullptr;
        shownCard_ = nullptr;
        return;
    }
    battle::UICardHands* table = zone_->Table();
    auto model = std::make_unique<HandCardViewModel>(*shown, zone_->Atlas(), table ? table->Context() : nullptr);
    view_->Initialize(std::move(model));
    // Tick only reacts to a change of grey, so the first look has to be set here.
    shownGray_ = card_->IsGray();
    view_->ViewModel()->SetDimmed(shownGray_);
    root_->SetActive(true);
    // Comes last because entering a mode sets the glow on the view model, which must already be
    // the new one. The zone is not notified on this path.
    states_.ChangeState(*this, card_->Mode());
}

bool HandCardControl::CanInteract() const { return card_ && card_->CanInteract(); }
bool HandCardControl::CanUseManually() const { return card_ && card_->CanUseManually(); }
bool HandCardControl::HasEnoughMana() const { return card_ && card_->HasEnoughMana(); }
bool HandCardControl::IsGray() const { return card_ && card_->IsGray(); }
domain::HandCardMode HandCardControl::Mode() const { return card_ ? card_->Mode() : domain::HandCardMode::Origin; }

// The machine enters the mode the headless card ended in, not the one asked for: if Use is refused
// and it stays in Origin, Origin is entered again and the face glides back to rest.
void HandCardControl::ChangeState(domain::HandCardMode mode) {
    if (!card_) return;
    battle::HandCard* card = card_;
    card->ChangeState(mode);
    // The headless card may have refused (locked to Origin) or gone (a hook destroyed it).
    if (card_ != card || !card->IsCardViewAlive()) return;
    states_.ChangeState(*this, card->Mode());
    zone_->OnCardModeChanged(*this, card->Mode());
}

// Does nothing when the modes already agree, since entering a mode again would restart its
// motions.
void HandCardControl::SyncMode() {
    if (!card_) return;
    const HandCardState* state = states_.CurrentState();
    if (state && state->Mode() == card_->Mode()) return;
    // A press survives only into Use or View. Otherwise it is dropped, and the later release finds
    // no press to act on.
    if (card_->Mode() != domain::HandCardMode::Use && card_->Mode() != domain::HandCardMode::View) ptrDown_ = false;
    states_.ChangeState(*this, card_->Mode());
    zone_->OnCardModeChanged(*this, card_->Mode());
}

void HandCardControl::Execute() {
    if (!card_) return;
    battle::HandCard* card = card_;
    // Read before the release, so AfterExecute receives the count from before the play.
    const size_t toasts = zone_->ToastsNow();
    card->ReleaseAboveUseLine();
    battle::UICardHands* table = zone_->Table();
    // The pointer comparison comes first: if the face was rebound or let go during the release,
    // the old card is not touched.
    const bool stillInHand = card_ == card && card->IsCardViewAlive() && table && table->Sort().Contains(card);
    if (stillInHand) SyncMode();
    zone_->AfterExecute(*this, stillInHand, toasts);
}

void HandCardControl::TrackPress(int pointerId, Vector2 position) {
    ptrDown_ = true;
    pointerId_ = pointerId;
    pressPosition_ = position;
}

Vector2 HandCardControl::PointerPosition() const { return zone_->PointerPosition(pointerId_); }
float HandCardControl::UseThresholdY() const { return zone_->UseThresholdY(); }

void HandCardControl::SetSlot(Vector2 slot, bool immediate) {
    slot_ = slot;
    if (immediate) {
        position_.Set(RestPosition());
        return;
    }
    // Only a resting card moves to its new slot; a lifted or dragged one finds it when it
    // comes back.
    if (Mode() == domain::HandCardMode::Origin && !ptrDown_) MoveTo(RestPosition(), 0.15f, HandEase::OutCubic);
}

// From, To and Now shift together, so a running move goes on without a restart. Tick recomputes
// Now from the other two, so shifting Now alone would be lost.
void HandCardControl::ShiftSlot(float dx) {
    slot_.x += dx;
    if (Mode() != domain::HandCardMode::Origin) return;
    position_.From.x += dx;
    position_.To.x += dx;
    position_.Now.x += dx;
}

Vector2 HandCardControl::RestPosition() const { return {slot_.x, slot_.y - (IsGray() ? GraySink : 0.0f)}; }

void HandCardControl::StartDraw(float delay, Vector2 spawnAt) { StartDraw(delay, spawnAt, zone_->Settings().SpawnScale); }

// Only arms the flight; Tick starts it, even for a delay of 0. Place the slot before this call: an
// immediate SetSlot afterwards would overwrite the spawn point.
void HandCardControl::StartDraw(float delay, Vector2 spawnAt, float spawnScale) {
    drawDelay_ = delay;
    drawSpawning_ = true;
    flightPending_ = true;
    position_.Set(spawnAt);
    scale_.Set({spawnScale, spawnScale});
    root_->SetActive(false);
}

void HandCardControl::SetGlow(CardGlowState state) {
    if (CardViewModel* model = view_->ViewModel()) model->GlowState.SetValue(state);
}

// Only the sign of direction counts. Calls during the cooldown are ignored, so a neighbour dragged
// past over many frames does not keep restarting the nudge.
void HandCardControl::Bump(float direction) {
    if (bumpCooldown_ > 0) return;
    bumpCooldown_ = BumpCooldown;
    bumpOffset_ = direction > 0 ? BumpDistance : -BumpDistance;
    // A bump to the right tilts the card clockwise.
    bumpRotation_ = direction > 0 ? -BumpDegrees : BumpDegrees;
}

void HandCardControl::SetAlpha(float alpha) {
    if (alpha == alpha_) return;
    alpha_ = alpha;
    auto* group = root_->GetComponent<platform::ui::CanvasGroup>();
    // The group is added at the first real change of alpha; a face that never faded has none.
    if (!group) group = &root_->AddComponent<platform::ui::CanvasGroup>();
    group->SetAlpha(alpha);
}

void HandCardControl::BeginLeave(HandLeaveMotion motion, Vector2 target) {
    if (motion == HandLeaveMotion::None) return;
    // Whatever the card was doing (a drag, a preview, the paced draw) ends here; the headless
    // card is gone, so nothing of this face may reach it again.
    states_.Reset();
    ptrDown_ = false;
    card_ = nullptr;
    drawSpawning_ = false;
    bumpOffset_ = bumpRotation_ = 0;
    leave_ = motion;
    leaveElapsed_ = 0;
    if (flightPending_) {
        // Never shown: it leaves without a look.
        flightPending_ = false;
        // With length 0, LeaveDone is true at once, and the root is still inactive.
        leaveDuration_ = 0;
        return;
    }
    const float s = scale_.Now.x;
    switch (motion) {
        case HandLeaveMotion::Rise:
            leaveDuration_ = PlayRiseDuration;
            // The rise grows with the card's scale: at 1.2 it is 120 units.
            MoveTo({position_.Now.x, position_.Now.y + PlayRiseY * s}, PlayRiseDuration, HandEase::OutQuad);
            scale_.Running = false;
            break;
        case HandLeaveMotion::IntoPile:
            leaveDuration_ = DiscardDuration;
            // From its resting look at its slot.
            position_.Set(RestPosition());
            scale_.Set({1, 1});
            // InBack first swells the card slightly, to about 1.06 halfway through, before it
            // shrinks to PlayEndScale.
            MoveTo(target, DiscardDuration, HandEase::InBack);
            ScaleTo(PlayEndScale, DiscardDuration, HandEase::InBack);
            break;
        default:
            leaveDuration_ = VanishDuration;
            position_.Running = false;
            scale_.Running = false;
            break;
    }
    SetGlow(CardGlowState::View);
}

void HandCardControl::Tick(float dt) {
    // Must precede the card_ check, because BeginLeave has already cleared card_.
    if (IsLeaving()) {
        leaveElapsed_ = std::min(leaveDuration_, leaveElapsed_ + dt);
        const float k = leaveDuration_ > 0 ? leaveElapsed_ / leaveDuration_ : 1.0f;
        // Dissolve stays visible longer: halfway through its alpha is 0.75, where the other looks
        // are at 0.5.
        SetAlpha(leave_ == HandLeaveMotion::Dissolve ? 1.0f - ApplyEase(HandEase::InQuad, k) : 1.0f - k);
        position_.Tick(dt);
        scale_.Tick(dt);
        ApplyToView();
        return;
    }
    if (!card_) return;
    // While waiting, no motion advances. In the frame the delay runs out the flight gets the whole
    // dt: with 0.04 s left and a dt of 0.06, it starts 0.06 s in.
    if (flightPending_) {
        drawDelay_ -= dt;
        if (drawDelay_ > 0) return;
        drawDelay_ = 0;
        flightPending_ = false;
        root_->SetActive(true);
        // The flight from the pile to the slot ends in Origin's resting look.
        MoveTo(RestPosition(), HandCardControl::DrawDuration, HandEase::OutCubic);
        ScaleTo(1.0f, HandCardControl::DrawDuration, HandEase::OutBack);
        drawSpawning_ = false;
    }
    const bool gray = card_->IsGray();
    if (gray != shownGray_) {
        shownGray_ = gray;
        if (CardViewModel* model = view_->ViewModel()) model->SetDimmed(gray);
        // A resting card sinks or rises with its look.
        if (Mode() == domain::HandCardMode::Origin && !ptrDown_) MoveTo(RestPosition(), Duration, HandEase::OutQuad);
    }
    if (bumpCooldown_ > 0) bumpCooldown_ = std::max(0.0f, bumpCooldown_ - dt);
    if (bumpOffset_ != 0 || bumpRotation_ != 0) {
        // With dt = 0.03 the factor is 0.9, so an offset of 24 becomes 21.6; a frame of 0.3 s or
        // longer clears it. Multiplying alone would only creep towards zero, hence the cut-offs
        // below.
        const float k = std::max(0.0f, 1.0f - dt / BumpRecovery);
        bumpOffset_ = std::fabs(bumpOffset_ * k) < 0.1f ? 0.0f : bumpOffset_ * k;
        bumpRotation_ = std::fabs(bumpRotation_ * k) < 0.05f ? 0.0f : bumpRotation_ * k;
    }
    position_.Tick(dt);
    scale_.Tick(dt);
    ApplyToView();
}

// The nudge is added only here, so Position() and the running moves never include it. Rounding to
// whole pixels also affects just the output; position_ keeps its fractions. Values that have not
// changed are not written again.
void HandCardControl::ApplyToView() {
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(*root_);
    const Vector2 at{std::round(position_.Now.x + bumpOffset_), std::round(position_.Now.y)};
    if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
    const float s = scale_.Now.x * zone_->Settings().CardScale;
    const Vector3 scale{s, s, 1};
    if (rect.LocalScale() != scale) rect.SetLocalScale(scale);
    const Vector3 euler{0, 0, bumpRotation_};
    if (rect.LocalEulerAngles() != euler) rect.SetLocalEulerAngles(euler);
}

}  // namespace cb::ingame
