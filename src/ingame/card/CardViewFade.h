#pragma once
// A card view's two fade levels: the whole view and its inner container, each through a canvas
// group (the one given, else the one on that object, added when missing, found on first use).
// It also holds the card's two glow overlays for the glow handler: the graphics given, else
// the ones named "Sparkle" and "SparkleCost" below the card.

#include "platform/anim/Tween.h"
#include "platform/engine/Component.h"

namespace cb::engine {
class Transform;
}

namespace cb::ui {
class CanvasGroup;
class Graphic;
}  // namespace cb::ui

namespace cb::ingame {

class CardViewFade final : public engine::CloneableComponent<CardViewFade> {
public:
    CardViewFade() = default;
    // A copy finds its own parts again.
    CardViewFade(const CardViewFade& other);

    void SetContainer(engine::Transform* container) { container_ = container; }
    void SetFilters(ui::Graphic* sparkle, ui::Graphic* sparkleCost) { sparkle_ = sparkle, sparkleCost_ = sparkleCost; }
    ui::Graphic* Sparkle();
    ui::Graphic* SparkleCost();

    ui::CanvasGroup* RootCanvasGroup();
    // None without a container.
    ui::CanvasGroup* ContainerCanvasGroup();

    void SetTransparent();
    void SetOpaque();
    anim::Tween FadeIn(float seconds);
    anim::Tween FadeOut(float seconds);
    void SetContainerTransparent();
    void SetContainerOpaque();
    // No tween (an empty handle) without a container.
    anim::Tween ContainerFadeIn(float seconds);
    anim::Tween ContainerFadeOut(float seconds);

private:
    ui::Graphic* Named(ui::Graphic*& slot, const char* name);

    ui::Graphic* sparkle_ = nullptr;
    ui::Graphic* sparkleCost_ = nullptr;
    ui::CanvasGroup* rootGroup_ = nullptr;
    ui::CanvasGroup* containerGroup_ = nullptr;
    engine::Transform* container_ = nullptr;
};

}  // namespace cb::ingame
