#pragma once
// A card view's two fade levels: the whole view and its inner container, each through a canvas
// group (the one given, else the one on that object, added when missing, found on first use).
// It also holds the card's two glow overlays for the glow handler: the graphics given, else
// the ones named "Sparkle" and "SparkleCost" below the card.

#include "platform/anim/Tween.h"
#include "platform/engine/Component.h"

namespace cb::platform::engine {
class Transform;
}

namespace cb::platform::ui {
class CanvasGroup;
class Graphic;
}  // namespace cb::platform::ui

namespace cb::ingame {

class CardViewFade final : public platform::engine::CloneableComponent<CardViewFade> {
public:
    CardViewFade() = default;
    // A copy finds its own parts again.
    CardViewFade(const CardViewFade& other);

    void SetContainer(platform::engine::Transform* container) { container_ = container; }
    void SetFilters(platform::ui::Graphic* sparkle, platform::ui::Graphic* sparkleCost) { sparkle_ = sparkle, sparkleCost_ = sparkleCost; }
    platform::ui::Graphic* Sparkle();
    platform::ui::Graphic* SparkleCost();

    platform::ui::CanvasGroup* RootCanvasGroup();
    // None without a container.
    platform::ui::CanvasGroup* ContainerCanvasGroup();

    void SetTransparent();
    void SetOpaque();
    platform::anim::Tween FadeIn(float seconds);
    platform::anim::Tween FadeOut(float seconds);
    void SetContainerTransparent();
    void SetContainerOpaque();
    // No tween (an empty handle) without a container.
    platform::anim::Tween ContainerFadeIn(float seconds);
    platform::anim::Tween ContainerFadeOut(float seconds);

private:
    platform::ui::Graphic* Named(platform::ui::Graphic*& slot, const char* name);

    platform::ui::Graphic* sparkle_ = nullptr;
    platform::ui::Graphic* sparkleCost_ = nullptr;
    platform::ui::CanvasGroup* rootGroup_ = nullptr;
    platform::ui::CanvasGroup* containerGroup_ = nullptr;
    platform::engine::Transform* container_ = nullptr;
};

}  // namespace cb::ingame
