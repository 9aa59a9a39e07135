/*
 * Connects the widgets of a card face to a card model. Initialize() runs once and wraps the named
 * widgets in small adapter targets; Initialize(model) lets the model subscribe those targets,
 * collecting the subscriptions in disposables_. Deinitialize drops the subscriptions before the
 * model, and ResetContainerState restores the look for another use. Pointer events and frame
 * updates leave as subjects, which last until OnDestroy.
 */
#include "ingame/card/CardView.h"

#include <string>
#include <string_view>

#include "core/pool/IconSprite.h"
#include "domain/card/Card.h"
#include "ingame/card/CardDescPresenter.h"
#include "ingame/card/CardViewFade.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/card/FindNamed.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/anim/Tween.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ingame {

namespace {

// Created just for a label that was found, so label_ is used without a check. The same holds for
// the other two adapters and their widgets.
class LabelTarget final : public ICardTextTarget {
public:
    explicit LabelTarget(platform::ui::Label* label) : label_(label) {}
    void SetText(const std::string& text) override { label_->SetText(text); }

private:
    platform::ui::Label* label_;
};

class BinderTarget final : public ICardStateTarget {
public:
    explicit BinderTarget(ui::UIStateBinder* binder) : binder_(binder) {}
    void SetState(std::string_view name) override { binder_->SetState(std::string(name)); }

private:
    ui::UIStateBinder* binder_;
};

class ImageTarget final : public ICardIconTarget {
public:
    // Takes the address of the view's atlas field, not its value, so an atlas given by SetAtlas
    // after Initialize is used from the next icon on.
    ImageTarget(platform::ui::Image* image, const CardView* view, managers::IAtlasService* const* atlas)
        : image_(image), view_(view), atlas_(atlas) {}
    void SetIcon(const core::IconSpritePtr& icon) override {
        if (!icon) {
            // An empty sprite replaces the old one, so a reused face does not keep the previous
            // card's art.
            image_->SetSprite(platform::ui::Sprite{});
            return;
        }
        // The view's own atlas wins; the bound model's atlas is the fallback. With neither, sprite
        // stays null and the icon's own address is used below.
        managers::IAtlasService* atlas = *atlas_;
        if (!atlas && view_->ViewModel()) atlas = view_->ViewModel()->Atlas();
        managers::SpritePtr sprite = atlas ? atlas->GetCachedSprite(domain::Card::SpecTableName, icon->Name()) : nullptr;
        // Art whose atlas this service has not cached yet is named with the icon's own atlas, at
        // the authored size.
        image_->SetSprite(sprite ? platform::ui::Sprite{sprite->atlasAddress + "/" + sprite->name,
                                              {static_cast<float>(sprite->width), static_cast<float>(sprite->height)}}
                                 : platform::ui::Sprite{core::IconSpriteAddress(*icon), {}});
    }

private:
    platform::ui::Image* image_;
    const CardView* view_;
    managers::IAtlasService* const* atlas_;
};

}  // namespace

// Owns the adapters. slots_ and the target getters hand out raw pointers into it, so those
// pointers are good for as long as the view lives.
struct CardView::Parts {
    std::unique_ptr<LabelTarget> cost, name, description;
    std::unique_ptr<ImageTarget> icon;
    std::vector<std::unique_ptr<BinderTarget>> binders;
};

CardView::CardView() : parts_(std::make_unique<Parts>()) {}

// Defined here because deleting through the unique_ptr members needs the complete Parts and
// CardViewModel types, which the header just declares.
CardView::~CardView() = default;

void CardView::Initialize() {
    // A second pass would add another set of adapters and pointer handlers, and one click would
    // then be published twice.
    if (IsInitialized()) return;
    UIFrame::Initialize();
    platform::engine::GameObject& own = GetGameObject();
    platform::engine::GameObject* container = FindNamed(own, "Container");
    container_ = container ? &container->GetTransform() : nullptr;
    fade_ = own.GetComponent<CardViewFade>();
    if (fade_) {
        // The fade part needs the container before any container fade can work. Without a fade
        // part the glow handler gets no overlays here.
        fade_->SetContainer(container_);
        glow_.Initialize(fade_->Sparkle(), fade_->SparkleCost());
    }
    auto label = [&](std::string_view name) -> std::unique_ptr<LabelTarget> {
        platform::ui::Label* l = FindNamedComponent<platform::ui::Label>(own, name);
        return l ? std::make_unique<LabelTarget>(l) : nullptr;
    };
    parts_->cost = label("Cost");
    parts_->name = label("Name");
    parts_->description = label("Description");
    if (platform::ui::Image* image = FindNamedComponent<platform::ui::Image>(own, "Icon"))
        parts_->icon = std::make_unique<ImageTarget>(image, this, &atlas_);

    // Keeps every binder found, including those whose names match no slot below, because
    // ResetContainerState returns all of them to their default state.
    binders_ = own.GetComponentsInChildren<ui::UIStateBinder>(true);
    slots_ = {};
    for (ui::UIStateBinder* binder : binders_) {
        auto& target = parts_->binders.emplace_back(std::make_unique<BinderTarget>(binder));
        const std::string& name = binder->GetGameObject().Name();
        // Single slots need an exact name, and a later binder of the same name replaces an earlier
        // one. Grades match by prefix and accumulate: "Grade" and "Grade2" both land in Grades.
        // The "CostState" binder fills the Cost slot, while the object named "Cost" is the label.
        if (name == "Star") slots_.Star = target.get();
        else if (name == "CardType") slots_.CardType = target.get();
        else if (name == "Dim") slots_.Dim = target.get();
        else if (name == "CostState") slots_.Cost = target.get();
        else if (name == "Trail") slots_.Trail = target.get();
        else if (name.starts_with("Grade")) slots_.Grades.push_back(target.get());
    }

    const std::pair<ui::UIEvent, platform::reactive::Subject<platform::reactive::Unit>*> events[] = {
        {ui::UIEvent::Click, &click_},   {ui::UIEvent::PointDown, &ptrDown_}, {ui::UIEvent::PointUp, &ptrUp_},
        {ui::UIEvent::Enter, &ptrEnter_}, {ui::UIEvent::Exit, &ptrExit_}};
    for (const auto& [kind, subject] : events) {
        // Captures a pointer to this view's own subject, so the handler must not run after the
        // view is gone.
        Handler h = MakeHandler([subject](platform::ui::PointerEventData&) { subject->OnNext(platform::reactive::Unit{}); });
        BindEvent(own, h, kind);
        handlers_.push_back(std::move(h));
    }
}

ICardTextTarget* CardView::CostTarget() { return parts_->cost.get(); }
ICardIconTarget* CardView::IconTarget() { return parts_->icon.get(); }
ICardTextTarget* CardView::DisplayNameTarget() { return parts_->name.get(); }
ICardTextTarget* CardView::DescriptionTarget() { return parts_->description.get(); }

void CardView::Initialize(std::unique_ptr<CardViewModel> model) {
    // Widgets have to be found before a model can bind to them, and the old model has to be
    // unbound before vm_ is overwritten. Passing null therefore just leaves the view unbound.
    Initialize();
    Deinitialize();
    // Stored before BindTo, because binding delivers the current icon immediately and ImageTarget
    // may ask ViewModel() for its atlas.
    vm_ = std::move(model);
    if (!vm_) return;
    vm_->BindTo(this, disposables_);
    vm_->SetCardView(this);
}

void CardView::Deinitialize() {
    if (!vm_) return;
    // Subscriptions go first so that nothing reaches the widgets while the model is torn down.
    // Clear, unlike Dispose, leaves the collection usable for the next model.
    disposables_.Clear();
    glow_.StopAll();
    CardDescPresenter::HideIfAnchor(DescriptionAnchor());
    vm_->Dispose();
    vm_.reset();
}

void CardView::ResetContainerState() {
    GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
    SetOpaque();
    if (container_) {
        // A tween still running on the container would overwrite the resting values set below on
        // its next step.
        if (platform::anim::TweenManager* tweens = platform::anim::Tweens::Get()) tweens->KillTarget(container_);
        container_->SetLocalScale({1, 1, 1});
        container_->SetLocalPosition({0, 0, 0});
        container_->SetLocalEulerAngles({0, 0, 0});
        SetContainerOpaque();
    }
    glow_.Reset();
    for (ui::UIStateBinder* binder : binders_)
        if (binder) binder->SetDefaultState();
}

const platform::ui::RectTransform* CardView::DescriptionAnchor() const {
    // Gives null when there is no container or when its transform is not a RectTransform.
    return dynamic_cast<const platform::ui::RectTransform*>(container_);
}

void CardView::SetTransparent() {
    if (fade_) fade_->SetTransparent();
}
void CardView::SetOpaque() {
    if (fade_) fade_->SetOpaque();
}
platform::anim::Tween CardView::FadeIn(float seconds) { return fade_ ? fade_->FadeIn(seconds) : platform::anim::Tween{}; }
platform::anim::Tween CardView::FadeOut(float seconds) { return fade_ ? fade_->FadeOut(seconds) : platform::anim::Tween{}; }
void CardView::SetContainerTransparent() {
    if (fade_) fade_->SetContainerTransparent();
}
void CardView::SetContainerOpaque() {
    if (fade_) fade_->SetContainerOpaque();
}
platform::anim::Tween CardView::ContainerFadeIn(float seconds) { return fade_ ? fade_->ContainerFadeIn(seconds) : platform::anim::Tween{}; }
platform::anim::Tween CardView::ContainerFadeOut(float seconds) { return fade_ ? fade_->ContainerFadeOut(seconds) : platform::anim::Tween{}; }

void CardView::OnDestroy() {
    // The model is released while the widgets and subjects still exist; the subjects end next, and
    // the base class comes last.
    Deinitialize();
    click_.Dispose();
    ptrDown_.Dispose();
    ptrUp_.Dispose();
    ptrEnter_.Dispose();
    ptrExit_.Dispose();
    viewUpdate_.Dispose();
    UIFrame::OnDestroy();
}

}  // namespace cb::ingame
