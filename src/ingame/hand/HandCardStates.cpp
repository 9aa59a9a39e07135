#include "ingame/hand/HandCardStates.h"

#include <cmath>

#include "domain/card/Card.h"
#include "ingame/hand/HandCardControl.h"
#include "ingame/hand/HandZoneView.h"

namespace cb::ingame {

using domain::HandCardMode;

// ---- the handler

HandCardState& HandCardStateHandler::Resolve(HandCardMode mode) {
    switch (mode) {
        case HandCardMode::Use:
            return use_;
        case HandCardMode::View:
            return view_;
        default:
            return origin_;
    }
}

void HandCardStateHandler::ChangeState(HandCardControl& card, HandCardMode mode) {
    HandCardState& next = Resolve(mode);
    if (current_) current_->OnExit(card);
    current_ = &next;
    next.OnEnter(card);
}

// ---- the shared release

void HandCardState::HandlePtrUp(HandCardControl& card) {
    if (!card.PtrDown()) return;
    card.DropPress();
    const float y = card.PointerPosition().y;
    // Strictly above: a release on the line itself returns the card.
    if (y > card.UseThresholdY()) {
        card.Execute();
    } else {
        card.ChangeState(HandCardMode::Origin);
    }
}

// ---- Origin

void HandCardStateOrigin::OnEnter(HandCardControl& card) {
    pressed_ = false;
    const bool drawn = card.IsDrawSpawning();
    card.SetDrawSpawning(false);
    card.ScaleTo(1.0f, drawn ? HandCardControl::DrawDuration : HandCardControl::Duration, drawn ? HandEase::OutBack : HandEase::OutQuad);
    card.MoveTo(card.RestPosition(), HandCardControl::Duration, HandEase::OutQuad);
    const domain::Card* shown = card.ShownCard();
    card.SetGlow(shown && shown->CardCategory() == tables::CardCategory::Special ? CardGlowState::OriginSpecial : CardGlowState::Origin);
}

void HandCardStateOrigin::OnExit(HandCardControl& card) {
    KillGauge();
    (void)card;
    pressed_ = false;
}

void HandCardStateOrigin::OnPointerDown(HandCardControl& card) {
    if (!card.CanInteract()) return;
    card.SetPressPosition(card.PointerPosition());
    // An unaffordable card can be neither dragged nor previewed; the hand says why.
    if (!card.HasEnoughMana()) {
        card.DropPress();
        card.Zone().ShowHint(HandZoneView::NotEnoughManaKey);
        return;
    }
    ApplyPress(card);
    // A press on a coasting row only catches the row: it never opens the preview.
    gaugeRunning_ = !card.Zone().IsScrollCoasting();
    gaugeElapsed_ = 0;
}

void HandCardStateOrigin::ApplyPress(HandCardControl& card) {
    if (pressed_) return;
    pressed_ = true;
    card.ScaleTo(PRESS_SCALE, PRESS_IN_DURATION, HandEase::OutQuad);
    const Vector2 rest = card.RestPosition();
    card.MoveTo({rest.x, rest.y + PRESS_LIFT_Y}, PRESS_IN_DURATION, HandEase::OutQuad);
}

void HandCardStateOrigin::ReleasePress(HandCardControl& card) {
    if (!pressed_) return;
    pressed_ = false;
    card.ScaleTo(1.0f, PRESS_OUT_DURATION, HandEase::OutQuad);
    card.MoveTo(card.RestPosition(), PRESS_OUT_DURATION, HandEase::OutQuad);
}

void HandCardStateOrigin::OnUpdate(HandCardControl& card, float dt) {
    if (!card.PtrDown()) return;
    if (gaugeRunning_) {
        gaugeElapsed_ += dt;
        if (gaugeElapsed_ >= LONG_PRESS_DURATION) {
            KillGauge();
            card.ChangeState(HandCardMode::View);
            return;
        }
    }
    const Vector2 p = card.PointerPosition();
    const Vector2 start = card.PressPosition();
    const float dx = p.x - start.x, dy = p.y - start.y;
    if (dx * dx + dy * dy < DEAD_ZONE_PIXELS * DEAD_ZONE_PIXELS) return;
    if (dy > 0 && std::fabs(dx) <= dy * USE_ANGLE_TAN) {
        // Upwards: a drag when the card may be used by hand now; otherwise the press stays and
        // the gauge keeps running.
        if (card.CanUseManually()) {
            KillGauge();
            card.ChangeState(HandCardMode::Use);
        }
        return;
    }
    // Sideways or down: the gesture is not the card's; a row wider than the screen scrolls with it.
    KillGauge();
    ReleasePress(card);
    card.DropPress();
    card.Zone().BeginScroll(card.PointerId(), p);
}

void HandCardStateOrigin::OnInputPtrUp(HandCardControl& card) {
    KillGauge();
    ReleasePress(card);
    card.DropPress();
}

// ---- View

void HandCardStateView::OnEnter(HandCardControl& card) {
    elapsed_ = 0;
    secondPhase_ = false;
    const Vector2 p = card.Position();
    card.MoveTo({p.x, p.y + PHASE1_LIFT_Y}, PHASE1_DURATION, HandEase::OutQuad);
    card.ScaleTo(PHASE1_SCALE, PHASE1_DURATION, HandEase::OutQuad);
    card.SetGlow(CardGlowState::View);
}

void HandCardStateView::OnExit(HandCardControl&) {
    elapsed_ = 0;
    secondPhase_ = false;
}

void HandCardStateView::OnUpdate(HandCardControl& card, float dt) {
    elapsed_ += dt;
    if (!secondPhase_ && elapsed_ >= PHASE1_DURATION) {
        // Centred on the screen, upright and enlarged: the preview.
        secondPhase_ = true;
        const HandZoneSettings& s = card.Zone().Settings();
        card.MoveTo({s.Screen.x / 2.0f, s.Screen.y / 2.0f}, PHASE2_DURATION, HandEase::OutQuad);
        card.ScaleTo(HandCardControl::ScaleUp, PHASE2_DURATION, HandEase::OutBack);
    }
    // A viewed card can be dragged up straight into play.
    if (card.PtrDown() && card.PointerPosition().y > card.UseThresholdY() && card.CanUseManually() && card.HasEnoughMana())
        card.ChangeState(HandCardMode::Use);
}

// ---- Use

void HandCardStateUse::OnEnter(HandCardControl& card) {
    card.ScaleTo(1.0f, HandCardControl::Duration, HandEase::Linear);
    card.SetGlow(CardGlowState::View);
}

void HandCardStateUse::OnExit(HandCardControl&) {}

void HandCardStateUse::OnUpdate(HandCardControl& card, float dt) {
    const Vector2 prev = card.Position();
    const Vector2 target = card.PointerPosition();
    float t = 1.0f - std::exp(-5.0f * dt / UseModeDuration);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const Vector2 next{prev.x + (target.x - prev.x) * t, prev.y + (target.y - prev.y) * t};
    card.PlaceAt(next);
    const float dx = next.x - prev.x;
    if (std::fabs(dx) < BUMP_VEL_THRESHOLD) return;
    card.Zone().BumpNeighbours(card, dx);
}

}  // namespace cb::ingame
