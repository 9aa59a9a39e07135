#pragma once
// Drives a card face's two glow overlays: a short flash of the whole card (description changed,
// special-card charge), a short flash of the cost gem (cost changed) and a looping use glow
// coloured by the card's execute type. An overlay is a graphic whose alpha is the glow's
// strength; the handler shows and hides its object and tweens that alpha on the bound tween
// manager (`anim::Tweens`). Without both overlays it stays uninitialized and does nothing.

#include "tables/schema/SheetEnums.h"
#include "ingame/card/ICardView.h"
#include "platform/anim/Tween.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::ui {
class Graphic;
}

namespace cb::ingame {

class CardGlowHandler final : public ICardGlowTarget {
public:
    static constexpr float FlashHalf = 0.2f;  // seconds up, then as many down
    static constexpr float UseGlowLow = 0.3f; // the use glow's low point

    void Initialize(platform::ui::Graphic* sparkle, platform::ui::Graphic* cost);
    bool IsInitialized() const { return initialized_; }

    // None, Origin, OriginSpecial, View and TargetPulse stop the use glow; UseAttack and
    // UseSkill play it for their type.
    void ApplyState(CardGlowState state) override;
    void Sparkle() override;
    void CostSparkle() override;
    void PlayUseGlow(tables::CardExecuteType type);
    // Stops the whole-card overlay (the cost overlay is left alone).
    void StopAll();
    // Both overlays back to rest (a pooled view reused).
    void Reset();

    static platform::ui::Color GetExecuteColor(tables::CardExecuteType type);

private:
    platform::ui::Graphic* sparkle_ = nullptr;
    platform::ui::Graphic* cost_ = nullptr;
    platform::anim::Sequence sparkleSeq_;
    bool initialized_ = false;
};

}  // namespace cb::ingame
