/*
 * Plays a popup in fixed steps: fade in, wait, reveal the text with a glow pulse, wait, fade out,
 * close. _step holds the current stage, and the Enter methods move it on, called by a finished
 * sequence, a tap or the auto-advance timer. At most one sequence and one timer are held at a
 * time, and a step that can be entered early ends both before it starts its own. All of them run
 * in the popup's own tween manager, which moves only while Update is called.
 */
#include "ingame/hud/UIEnemyBerserk.h"

#include "platform/anim/Animator.h"
#include "platform/anim/TweenProps.h"
#include "platform/anim/UiMaterial.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

using platform::ui::Color;
using platform::ui::RectTransform;
using Step = UIEnemyBerserk::BerserkPopupStep;

namespace {
// The material value that the getter, the setter and the pulse tweens share; they must all use the
// same name.
constexpr const char* GlowStrength = "_GlowStrength";
}  // namespace

UIEnemyBerserk::UIEnemyBerserk() : tweens_(std::make_unique<platform::anim::TweenManager>()) {}

UIEnemyBerserk::~UIEnemyBerserk() = default;

void UIEnemyBerserk::Initialize() {
    UIPopup::Initialize();
    BuildLayout();
}

void UIEnemyBerserk::BuildLayout() {
    // Called from both Initialize and OpenUISet; a set _canvasGroup means the parts exist and are
    // not built again.
    if (_canvasGroup) return;
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& root = GetGameObject();
    _canvasGroup = root.GetComponent<platform::ui::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = &root.AddComponent<platform::ui::CanvasGroup>();
    // The whole screen is the tap area: the popup's own backdrop takes the taps.
    platform::engine::GameObject& back = world.CreateGameObject("TouchButton", &root);
    RectTransform& backRect = RectTransform::Of(back);
    // Anchors at opposite corners with zero offsets stretch the backdrop over the whole parent,
    // whatever its size.
    backRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    backRect.SetPivot({0.5f, 0.5f});
    backRect.SetOffsetMin({0.0f, 0.0f});
    backRect.SetOffsetMax({0.0f, 0.0f});
    back.AddComponent<platform::ui::Image>().SetColor(Color::FromRgba(0x200408D8u));
    platform::engine::GameObject& glow = world.CreateGameObject("Glow", &root);
    RectTransform& glowRect = RectTransform::Of(glow);
    glowRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    glowRect.SetPivot({0.5f, 0.5f});
    glowRect.SetSizeDelta({1080.0f, 260.0f});
    platform::ui::Image& band = glow.AddComponent<platform::ui::Image>();
    band.SetColor(Color::FromRgba(0x8A1420FFu));
    band.SetRaycastTarget(false);
    _glowFilter = &glow.AddComponent<platform::anim::UiMaterial>(platform::anim::MaterialEffect::Glow);
    _glowRoot = &glow;
    platform::engine::GameObject& text = world.CreateGameObject("Description", &root);
    RectTransform& textRect = RectTransform::Of(text);
    textRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    textRect.SetPivot({0.5f, 0.5f});
    textRect.SetSizeDelta({960.0f, 240.0f});
    _descriptionText = &text.AddComponent<platform::ui::Label>();
    _descriptionText->SetFontSize(48.0f);
    _descriptionText->SetBold(true);
    _descriptionText->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
}

// Only stores the text. The label stays empty until EnterReveal writes it, so this can be called
// before or after opening.
void UIEnemyBerserk::UISet(std::string description) { _pendingDescription = std::move(description); }

void UIEnemyBerserk::OpenUISet(ui::CanvasOrderType layer) {
    UIPopup::OpenUISet(layer);
    BuildLayout();
    // The sequence below is the popup's opening: the base opening clip does not play.
    if (platform::anim::Animator* animator = Animator()) animator->SetEnabled(false);
    // Everything is cleared before the fade starts, so a popup opened again does not flash its
    // previous text or glow.
    _canvasGroup->SetAlpha(0.0f);
    if (_descriptionText) _descriptionText->SetText({});
    SetDescriptionAlpha(0.0f);
    if (_glowRoot) _glowRoot->SetActive(false);
    SetGlowAlpha(0.0f);
    EnterFadeIn();
}

void UIEnemyBerserk::ClosePopupUI() {
    // Requests to close are ignored until the fade-out has finished, so a close from outside
    // cannot cut the sequence short.
    if (_step != Step::Closed) return;
    UIPopup::ClosePopupUI();
}

void UIEnemyBerserk::OnTouch() {
    // A tap counts only in the two waiting steps; during a fade or the reveal it is dropped, not
    // queued.
    if (_step == Step::AwaitFirstInput) EnterReveal();
    else if (_step == Step::AwaitSecondInput) EnterFadeOut();
}

float UIEnemyBerserk::PopupAlpha() const { return _canvasGroup ? _canvasGroup->Alpha() : 0.0f; }

float UIEnemyBerserk::GetDescriptionAlpha() const { return _descriptionText ? _descriptionText->GetColor().a : 0.0f; }

void UIEnemyBerserk::SetDescriptionAlpha(float alpha) {
    if (!_descriptionText) return;
    // Changes the alpha alone and keeps the label's colour, which lets the reveal tween drive this
    // method directly.
    Color color = _descriptionText->GetColor();
    color.a = alpha;
    _descriptionText->SetColor(color);
}

bool UIEnemyBerserk::IsGlowShown() const { return _glowRoot && _glowRoot->ActiveSelf(); }

float UIEnemyBerserk::GlowAlpha() const { return _glowFilter ? _glowFilter->GetFloat(GlowStrength) : 0.0f; }

void UIEnemyBerserk::SetGlowAlpha(float alpha) {
    if (_glowFilter) _glowFilter->SetFloat(GlowStrength, alpha);
}

void UIEnemyBerserk::RemoveGlow() {
    // Removes only the effect. The band stays, SetGlowAlpha then does nothing, and a later
    // EnterReveal builds its sequence without the pulse.
    if (_glowFilter) GetWorld().Destroy(*_glowFilter);
    _glowFilter = nullptr;
}

void UIEnemyBerserk::KillActiveSequence() {
    if (_activeSequence.IsActive()) _activeSequence.Kill();
    // The handle is emptied too, so it does not refer to a sequence that has ended.
    _activeSequence = {};
}

void UIEnemyBerserk::EnterFadeIn() {
    KillActiveSequence();
    _step = Step::FadeIn;
    platform::anim::Sequence sequence = tweens_->CreateSequence();
    sequence.Append(platform::anim::DOFade(*_canvasGroup, 1.0f, FadeInDuration, tweens_.get()));
    sequence.OnComplete([this] { EnterAwaitFirstInput(); });
    sequence.SetTarget(this).SetLink(GetGameObject());
    _activeSequence = sequence;
}

void UIEnemyBerserk::EnterAwaitFirstInput() {
    _step = Step::AwaitFirstInput;
    StartAutoAdvance(&UIEnemyBerserk::EnterReveal);
}

void UIEnemyBerserk::EnterReveal() {
    // Lets the reveal start from any earlier step but not twice: a late timer or tap after the
    // reveal has begun changes nothing.
    if (_step != Step::None && _step != Step::FadeIn && _step != Step::AwaitFirstInput) return;
    _step = Step::Reveal;
    StopAutoAdvance();
    KillActiveSequence();
    // The reveal may interrupt the fade-in, so the popup is set fully opaque here instead of
    // relying on that fade's end.
    _canvasGroup->SetAlpha(1.0f);
    if (_descriptionText) _descriptionText->SetText(_pendingDescription);
    SetDescriptionAlpha(0.0f);
    if (_glowRoot) _glowRoot->SetActive(true);
    platform::anim::Sequence sequence = tweens_->CreateSequence();
    if (_glowFilter) {
        SetGlowAlpha(0.0f);
        platform::anim::UiMaterial* glow = _glowFilter;
        // The two appended tweens run one after the other, 0 to 1 and back to 0, so the pulse
        // lasts twice GlowPulseHalf.
        sequence.Append(tweens_->To([glow] { return glow->GetFloat(GlowStrength); }, [glow](float v) { glow->SetFloat(GlowStrength, v); }, 1.0f,
                                    GlowPulseHalf));
        sequence.Append(tweens_->To([glow] { return glow->GetFloat(GlowStrength); }, [glow](float v) { glow->SetFloat(GlowStrength, v); }, 0.0f,
                                    GlowPulseHalf));
    }
    // Insert places the text fade at a fixed time from the sequence's start, so it can overlap the
    // pulse. The next wait begins when the longer of the two is done.
    sequence.Insert(DescriptionStartDelay, tweens_->To([this] { return GetDescriptionAlpha(); }, [this](float v) { SetDescriptionAlpha(v); }, 1.0f,
                                                       DescriptionFadeDuration));
    sequence.OnComplete([this] { EnterAwaitSecondInput(); });
    sequence.SetTarget(this).SetLink(GetGameObject());
    _activeSequence = sequence;
}

void UIEnemyBerserk::EnterAwaitSecondInput() {
    _step = Step::AwaitSecondInput;
    StartAutoAdvance(&UIEnemyBerserk::EnterFadeOut);
}

void UIEnemyBerserk::EnterFadeOut() {
    // Allowed from every other step, so the popup can be dismissed before the text was revealed.
    if (_step == Step::FadeOut || _step == Step::Closed) return;
    _step = Step::FadeOut;
    StopAutoAdvance();
    KillActiveSequence();
    // Sets the reveal's end state outright, in case the reveal was skipped or cut off: full text,
    // no glow.
    if (_descriptionText) _descriptionText->SetText(_pendingDescription);
    SetDescriptionAlpha(1.0f);
    SetGlowAlpha(0.0f);
    platform::anim::Sequence sequence = tweens_->CreateSequence();
    sequence.Append(platform::anim::DOFade(*_canvasGroup, 0.0f, FadeOutDuration, tweens_.get()));
    sequence.OnComplete([this] {
        // Has to come before the call below, because ClosePopupUI returns at once in any other
        // step.
        _step = Step::Closed;
        ClosePopupUI();
    });
    sequence.SetTarget(this).SetLink(GetGameObject());
    _activeSequence = sequence;
}

void UIEnemyBerserk::StartAutoAdvance(void (UIEnemyBerserk::*next)()) {
    // Replaces a timer still pending, so two steps can never be due at once.
    StopAutoAdvance();
    // Counts unscaled time: a slowed or stopped game clock does not hold the popup open.
    _autoAdvance = tweens_->DelayedCall(AutoAdvanceDelay, [this, next] { (this->*next)(); }, platform::anim::UpdateMode::Unscaled);
    _autoAdvance.SetLink(GetGameObject());
}

void UIEnemyBerserk::StopAutoAdvance() {
    if (_autoAdvance.IsActive()) _autoAdvance.Kill();
    _autoAdvance = {};
}

void UIEnemyBerserk::Update() {
    const auto& time = GetWorld().Time();
    // Both clocks are passed on, since the timer asks for the unscaled one.
    tweens_->Update(time.DeltaTime, time.UnscaledDeltaTime);
}

void UIEnemyBerserk::OnDestroy() {
    // The callbacks of the sequence and the timer hold this, so both end before the base class
    // tears the popup down.
    KillActiveSequence();
    StopAutoAdvance();
    UIPopup::OnDestroy();
}

}  // namespace cb::ingame
