#include "ingame/card/CardViewFade.h"

#include "ingame/card/FindNamed.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace cb::ingame {

namespace {

ui::CanvasGroup& GroupOn(engine::GameObject& go) {
    if (ui::CanvasGroup* group = go.GetComponent<ui::CanvasGroup>()) return *group;
    return go.AddComponent<ui::CanvasGroup>();
}

}  // namespace

CardViewFade::CardViewFade(const CardViewFade& other) : CloneableComponent(other) {}

ui::Graphic* CardViewFade::Named(ui::Graphic*& slot, const char* name) {
    if (!slot) slot = FindNamedComponent<ui::Graphic>(GetGameObject(), name);
    return slot;
}

ui::Graphic* CardViewFade::Sparkle() { return Named(sparkle_, "Sparkle"); }
ui::Graphic* CardViewFade::SparkleCost() { return Named(sparkleCost_, "SparkleCost"); }

ui::CanvasGroup* CardViewFade::RootCanvasGroup() {
    if (!rootGroup_) rootGroup_ = &GroupOn(GetGameObject());
    return rootGroup_;
}

ui::CanvasGroup* CardViewFade::ContainerCanvasGroup() {
    if (!containerGroup_ && container_) containerGroup_ = &GroupOn(container_->GetGameObject());
    return containerGroup_;
}

void CardViewFade::SetTransparent() { RootCanvasGroup()->SetAlpha(0); }
void CardViewFade::SetOpaque() { RootCanvasGroup()->SetAlpha(1); }
anim::Tween CardViewFade::FadeIn(float seconds) { return anim::DOFade(*RootCanvasGroup(), 1, seconds); }
anim::Tween CardViewFade::FadeOut(float seconds) { return anim::DOFade(*RootCanvasGroup(), 0, seconds); }

void CardViewFade::SetContainerTransparent() {
    if (ui::CanvasGroup* group = ContainerCanvasGroup()) group->SetAlpha(0);
}
void CardViewFade::SetContainerOpaque() {
    if (ui::CanvasGroup* group = ContainerCanvasGroup()) group->SetAlpha(1);
}
anim::Tween CardViewFade::ContainerFadeIn(float seconds) {
    ui::CanvasGroup* group = ContainerCanvasGroup();
    return group ? anim::DOFade(*group, 1, seconds) : anim::Tween{};
}
anim::Tween CardViewFade::ContainerFadeOut(float seconds) {
    ui::CanvasGroup* group = ContainerCanvasGroup();
    return group ? anim::DOFade(*group, 0, seconds) : anim::Tween{};
}

}  // namespace cb::ingame
