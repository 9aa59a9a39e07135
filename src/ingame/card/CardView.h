#pragma once
// The scene component of a card face. It owns no game logic: it finds its widgets, lets the
// bound CardViewModel drive them and publishes pointer events. Views are pooled: a screen
// binds a model with Initialize (the view owns it from then on), releases it with
// Deinitialize, and returns a reused view to its resting look with ResetContainerState.
//
// Layout the component looks for (by object name, anywhere below the card; each optional):
//   Container (the inner part the hand's tweens move; the description bubble points at it),
//   Cost, Name, Description (Label), Icon (Image); state binders named Star, CardType, Dim,
//   CostState, Trail and Grade (every binder whose object name starts with "Grade").
// On its own object: an optional CardViewFade (fades, and the glow overlays of the glow
// handler).

#include <memory>
#include <vector>

#include "ingame/card/CardGlowHandler.h"
#include "ingame/card/ICardView.h"
#include "platform/reactive/CompositeDisposable.h"
#include "platform/reactive/ReactiveCommand.h"
#include "platform/reactive/Subject.h"
#include "ui/framework/UIBase.h"

namespace cb::platform::engine {
class Transform;
}

namespace cb::managers {
class IAtlasService;
}

namespace cb::ui {
class UIStateBinder;
}  // namespace cb::ui
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class CardViewFade;
class CardViewModel;

class CardView : public ui::UIFrame, public ICardView {
public:
    CardView();
    ~CardView() override;

    // Finds the parts and wires the pointer events (once).
    void Initialize() override;
    // Unbinds the previous model (disposing it), then binds this one.
    void Initialize(std::unique_ptr<CardViewModel> model);
    // Clears the bindings and disposes the bound model; nothing when none is bound.
    void Deinitialize();
    // Scale 1, opaque, container back to rest (tweens killed, no offset or rotation, opaque),
    // glow at rest, every binder of the look in its default state.
    void ResetContainerState();

    // Fades through the fade part; without one the setters do nothing and the fades give no
    // tween (an empty handle).
    void SetTransparent();
    void SetOpaque();
    platform::anim::Tween FadeIn(float seconds);
    platform::anim::Tween FadeOut(float seconds);
    void SetContainerTransparent();
    void SetContainerOpaque();
    platform::anim::Tween ContainerFadeIn(float seconds);
    platform::anim::Tween ContainerFadeOut(float seconds);

    CardViewModel* ViewModel() const { return vm_.get(); }
    platform::engine::Transform* Container() const { return container_; }
    CardGlowHandler& GlowHandler() { return glow_; }
    CardViewFade* Fade() const { return fade_; }
    const std::vector<ui::UIStateBinder*>& StateBinders() const { return binders_; }
    // Where card art is resolved (none: the bound model's atlas).
    void SetAtlas(managers::IAtlasService* atlas) { atlas_ = atlas; }

    platform::reactive::Subject<platform::reactive::Unit>& OnClick() { return click_; }
    platform::reactive::Subject<platform::reactive::Unit>& OnPtrDown() { return ptrDown_; }
    platform::reactive::Subject<platform::reactive::Unit>& OnPtrUp() { return ptrUp_; }
    platform::reactive::Subject<platform::reactive::Unit>& OnPtrEnter() { return ptrEnter_; }
    platform::reactive::Subject<platform::reactive::Unit>& OnPtrExit() { return ptrExit_; }
    platform::reactive::Subject<platform::reactive::Unit>& OnViewUpdate() { return viewUpdate_; }

    // ICardView
    ICardTextTarget* CostTarget() override;
    ICardIconTarget* IconTarget() override;
    ICardTextTarget* DisplayNameTarget() override;
    ICardTextTarget* DescriptionTarget() override;
    const CardStateSlotTargets* StateSlotTargets() override { return &slots_; }
    ICardGlowTarget* GlowTarget() override { return &glow_; }
    ICardButtonTarget* ButtonTarget() override { return nullptr; }
    const platform::ui::RectTransform* DescriptionAnchor() const override;

protected:
    void Update() override { viewUpdate_.OnNext(platform::reactive::Unit{}); }
    void OnDestroy() override;

private:
    struct Parts;

    std::unique_ptr<Parts> parts_;
    platform::engine::Transform* container_ = nullptr;
    CardViewFade* fade_ = nullptr;
    CardGlowHandler glow_;
    std::vector<ui::UIStateBinder*> binders_;
    CardStateSlotTargets slots_;
    platform::reactive::CompositeDisposable disposables_;
    std::unique_ptr<CardViewModel> vm_;
    managers::IAtlasService* atlas_ = nullptr;
    std::vector<Handler> handlers_;
    platform::reactive::Subject<platform::reactive::Unit> click_, ptrDown_, ptrUp_, ptrEnter_, ptrExit_, viewUpdate_;
};

}  // namespace cb::ingame
