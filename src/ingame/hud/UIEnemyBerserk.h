#pragma once
// The popup that announces, in two beats, that the enemies have gone berserk: it fades in, waits
// for a tap, reveals its description with a glow pulse, waits for a second tap, then fades out
// and closes. A wait without a tap advances by itself after 1.5 s on the frame clock, so the popup
// never holds the battle long; taps during the fades and the reveal, and any close request before
// the end (a back navigation), are ignored. Its fades run in game time on its own tweens.

#include <functional>
#include <memory>
#include <string>

#include "platform/anim/Tween.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "ui/framework/UIPopup.h"

namespace cb::platform::anim {
class TweenManager;
class UiMaterial;
}  // namespace cb::platform::anim
namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class UIEnemyBerserk final : public ui::UIPopup, public platform::ui::IPointerClickHandler {
public:
    static constexpr const char* Key = "UIEnemyBerserk";
    enum class BerserkPopupStep : int32_t { None = 0, FadeIn = 1, AwaitFirstInput = 2, Reveal = 3, AwaitSecondInput = 4, FadeOut = 5, Closed = 6 };

    static constexpr float FadeInDuration = 0.4f;
    static constexpr float FadeOutDuration = 0.4f;
    static constexpr float GlowPulseHalf = 0.2f;
    static constexpr float DescriptionFadeDuration = 0.3f;
    static constexpr float DescriptionStartDelay = 0.15f;
    static constexpr float AutoAdvanceDelay = 1.5f;

    UIEnemyBerserk();
    ~UIEnemyBerserk() override;

    void Initialize() override;
    // The text the reveal shows; none: empty.
    void UISet(std::string description);
    void OpenUISet(ui::CanvasOrderType layer) override;
    // Closes only once the sequence has ended.
    void ClosePopupUI() override;
    void OnTouch();

    BerserkPopupStep Step() const { return _step; }
    float PopupAlpha() const;
    float GetDescriptionAlpha() const;
    void SetDescriptionAlpha(float alpha);
    const platform::ui::Label* Description() const { return _descriptionText; }
    bool IsGlowShown() const;
    float GlowAlpha() const;
    // Without a glow the reveal skips the pulse (it still lasts as long).
    void RemoveGlow();

    void OnPointerClick(platform::ui::PointerEventData&) override { OnTouch(); }
    void Update() override;

protected:
    void OnDestroy() override;

private:
    void BuildLayout();
    void KillActiveSequence();
    void EnterFadeIn();
    void EnterAwaitFirstInput();
    void EnterReveal();
    void EnterAwaitSecondInput();
    void EnterFadeOut();
    void StartAutoAdvance(void (UIEnemyBerserk::*next)());
    void StopAutoAdvance();
    void SetGlowAlpha(float alpha);

    platform::ui::CanvasGroup* _canvasGroup = nullptr;
    platform::ui::Label* _descriptionText = nullptr;
    platform::anim::UiMaterial* _glowFilter = nullptr;
    platform::engine::GameObject* _glowRoot = nullptr;
    BerserkPopupStep _step = BerserkPopupStep::None;
    std::string _pendingDescription;
    platform::anim::Tween _activeSequence;
    // The running automatic advance: a call on the frame clock, killed when stopped.
    platform::anim::Tween _autoAdvance;
    std::unique_ptr<platform::anim::TweenManager> tweens_;
};

}  // namespace cb::ingame
