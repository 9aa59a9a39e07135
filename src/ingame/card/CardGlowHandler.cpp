/*
 * Builds the alpha tweens for two overlay graphics and switches their objects on and off around
 * them. Flash is the shared piece: the two sparkles run it once and then deactivate the object,
 * while the use glow loops it. The whole-card overlay is stopped through its stored sequence and
 * the cost overlay through its tween target, so each needs its own way of being cleared.
 */
#include "ingame/card/CardGlowHandler.h"

#include "core/helpers/EngineHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace cb::ingame {

namespace {

void SetAlpha(platform::ui::Graphic& g, float a) {
    platform::ui::Color c = g.GetColor();
    c.a = a;
    g.SetColor(c);
}

// A tween of the overlay's alpha between fixed ends, so every repetition of a looping sequence
// starts from the same value whatever the overlay shows when it is built.
platform::anim::Tween Alpha(platform::anim::TweenManager& tweens, platform::ui::Graphic& g, float from, float to, float duration) {
    platform::anim::Tween t = tweens.To([from] { return from; }, [&g](float a) { SetAlpha(g, a); }, to, duration);
    // The setter holds the graphic by reference, so the tween is linked to the graphic's object.
    // The target is what KillTarget searches by.
    t.SetTarget(&g).SetLink(g.GetGameObject());
    return t;
}

// Shown at alpha 0, then up to 1 and down to `low`.
platform::anim::Sequence Flash(platform::anim::TweenManager& tweens, platform::ui::Graphic& g, float low) {
    SetAlpha(g, 0);
    g.GetGameObject().SetActive(true);
    platform::anim::Sequence s = tweens.CreateSequence();
    s.Append(Alpha(tweens, g, 0, 1, CardGlowHandler::FlashHalf));
    // Both halves take 0.2 s, so a flash lasts 0.4 s. A low of 0 ends dark, while the use glow
    // ends each round at 0.3.
    s.Append(Alpha(tweens, g, 1, low, CardGlowHandler::FlashHalf));
    s.SetTarget(&g).SetLink(g.GetGameObject());
    return s;
}

void Rest(platform::ui::Graphic& g) {
    SetAlpha(g, 0);
    g.GetGameObject().SetActive(false);
}

}  // namespace

void CardGlowHandler::Initialize(platform::ui::Graphic* sparkle, platform::ui::Graphic* cost) {
    if (!sparkle || !cost) return;
    sparkle_ = sparkle;
    cost_ = cost;
    // Set only with both pointers present, which is why the other methods dereference them after
    // testing this flag alone. A later call with a missing graphic keeps the earlier pair.
    initialized_ = true;
    sparkle_->GetGameObject().SetActive(false);
    cost_->GetGameObject().SetActive(false);
}

void CardGlowHandler::ApplyState(CardGlowState state) {
    switch (state) {
        case CardGlowState::None:
        case CardGlowState::Origin:
        case CardGlowState::OriginSpecial:
        case CardGlowState::View:
        case CardGlowState::TargetPulse: StopAll(); break;
        case CardGlowState::UseAttack: PlayUseGlow(tables::CardExecuteType::Attack); break;
        case CardGlowState::UseSkill: PlayUseGlow(tables::CardExecuteType::Skill); break;
    }
}

void CardGlowHandler::Sparkle() {
    platform::anim::TweenManager* tweens = platform::anim::Tweens::Get();
    if (!initialized_ || !tweens) return;
    // The use glow lives in the same sequence, so a sparkle ends it too.
    sparkleSeq_.Kill();
    platform::ui::Graphic& g = *sparkle_;
    sparkleSeq_ = Flash(*tweens, g, 0);
    sparkleSeq_.OnComplete([&g] { g.GetGameObject().SetActive(false); });
}

void CardGlowHandler::CostSparkle() {
    platform::anim::TweenManager* tweens = platform::anim::Tweens::Get();
    if (!initialized_ || !tweens) return;
    // No sequence is stored for the cost flash, so an earlier one is found by its target.
    tweens->KillTarget(cost_);
    platform::ui::Graphic& g = *cost_;
    Flash(*tweens, g, 0).OnComplete([&g] { g.GetGameObject().SetActive(false); });
}

void CardGlowHandler::PlayUseGlow(tables::CardExecuteType type) {
    platform::anim::TweenManager* tweens = platform::anim::Tweens::Get();
    if (!initialized_ || !tweens) return;
    StopAll();
    const platform::ui::Color colour = GetExecuteColor(type);
    // Flash changes only the alpha, so the colour has to be set beforehand.
    sparkle_->SetColor({colour.r, colour.g, colour.b, 0});
    sparkleSeq_ = Flash(*tweens, *sparkle_, UseGlowLow);
    // The loop has no end of its own; it runs until the sequence is killed.
    sparkleSeq_.SetLoops(-1, platform::anim::LoopType::Restart);
}

void CardGlowHandler::StopAll() {
    if (!initialized_) return;
    sparkleSeq_.Kill();
    Rest(*sparkle_);
}

void CardGlowHandler::Reset() {
    if (!initialized_) return;
    sparkleSeq_.Kill();
    // Without a tween manager the kill is skipped, but both overlays are still put to rest.
    if (platform::anim::TweenManager* tweens = platform::anim::Tweens::Get()) tweens->KillTarget(cost_);
    Rest(*sparkle_);
    Rest(*cost_);
}

platform::ui::Color CardGlowHandler::GetExecuteColor(tables::CardExecuteType type) {
    // Every type other than Attack gets the second colour.
    const core::Color c = core::EngineHelper::GetColor(type == tables::CardExecuteType::Attack ? "#FF3030" : "#30A0FF");
    return {c.r, c.g, c.b, c.a};
}

}  // namespace cb::ingame
