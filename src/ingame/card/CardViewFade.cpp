/*
 * Fades a card through the alpha of two canvas groups, one on the card and one on its container.
 * The setters apply 0 or 1 at once, while the fade methods return a tween towards the same values.
 * Groups and glow overlays are looked up on first use and then kept. Container fades have no
 * effect until SetContainer has supplied a container, which CardView::Initialize does.
 */
#include "ingame/card/CardViewFade.h"

#include "ingame/card/FindNamed.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace cb::ingame {

namespace {

platform::ui::CanvasGroup& GroupOn(platform::engine::GameObject& go) {
    if (platform::ui::CanvasGroup* group = go.GetComponent<platform::ui::CanvasGroup>()) return *group;
    return go.AddComponent<platform::ui::CanvasGroup>();
}

}  // namespace

// Copies the base alone. The pointers start null, since those of the source refer to the other
// card's objects.
CardViewFade::CardViewFade(const CardViewFade& other) : CloneableComponent(other) {}

// The slot is a reference to the member, so a found graphic is cached there. A graphic given
// through SetFilters is kept, and a failed search is repeated on the next call.
platform::ui::Graphic* CardViewFade::Named(platform::ui::Graphic*& slot, const char* name) {
    if (!slot) slot = FindNamedComponent<platform::ui::Graphic>(GetGameObject(), name);
    return slot;
}

platform::ui::Graphic* CardViewFade::Sparkle() { return Named(sparkle_, "Sparkle"); }
platform::ui::Graphic* CardViewFade::SparkleCost() { return Named(sparkleCost_, "SparkleCost"); }

platform::ui::CanvasGroup* CardViewFade::RootCanvasGroup() {
    if (!rootGroup_) rootGroup_ = &GroupOn(GetGameObject());
    return rootGroup_;
}

platform::ui::CanvasGroup* CardViewFade::ContainerCanvasGroup() {
    // Stays null without a container; one set later is picked up on the next call.
    if (!containerGroup_ && container_) containerGroup_ = &GroupOn(container_->GetGameObject());
    return containerGroup_;
}

// Needs no null check, unlike the container setters: the root group is added when missing.
void CardViewFade::SetTransparent() { RootCanvasGroup()->SetAlpha(0); }
void CardViewFade::SetOpaque() { RootCanvasGroup()->SetAlpha(1); }
platform::anim::Tween CardViewFade::FadeIn(float seconds) { return platform::anim::DOFade(*RootCanvasGroup(), 1, seconds); }
platform::anim::Tween CardViewFade::FadeOut(float seconds) { return platform::anim::DOFade(*RootCanvasGroup(), 0, seconds); }

void CardViewFade::SetContainerTransparent() {
    if (platform::ui::CanvasGroup* group = ContainerCanvasGroup()) group->SetAlpha(0);
}
void CardViewFade::SetContainerOpaque() {
    if (platform::ui::CanvasGroup* group = ContainerCanvasGroup()) group->SetAlpha(1);
}
platform::anim::Tween CardViewFade::ContainerFadeIn(float seconds) {
    platform::ui::CanvasGroup* group = ContainerCanvasGroup();
    return group ? platform::anim::DOFade(*group, 1, seconds) : platform::anim::Tween{};
}
platform::anim::Tween CardViewFade::ContainerFadeOut(float seconds) {
    platform::ui::CanvasGroup* group = ContainerCanvasGroup();
    return group ? platform::anim::DOFade(*group, 0, seconds) : platform::anim::Tween{};
}

}  // namespace cb::ingame
