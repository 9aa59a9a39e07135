/*
 * Shows one item slot: it finds the named parts, lets a bound view model write values into them,
 * and runs the intro and press tweens on the content object. Parts have to be found before a model
 * is bound, because a setter whose part pointer is still null drops its value. Binding a new model
 * and destroying the slot both go through Deinitialize, which ends tweens and subscriptions before
 * the model is released. An icon may load after the call that asked for it, so a shared version
 * counter decides whether the late sprite is still wanted.
 */
#include "ui/itemslot/ItemSlotView.h"

#include <algorithm>

#include "core/routines/TaskExtensions.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIStateBinder.h"
#include "ui/framework/UIWidgets.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::ui {

namespace {

// The object at a "/"-separated path of child names below root, or none.
platform::engine::GameObject* SlotPart(platform::engine::GameObject& root, std::string_view path) {
    // Walks one name per pass through direct children only; the first child with a matching name
    // wins. For "Level/Text" the first pass cuts at 5 and finds "Level", the second has no slash,
    // finds "Text" and empties the path, which ends the loop. An empty path returns root itself.
    platform::engine::GameObject* at = &root;
    while (at && !path.empty()) {
        const size_t cut = path.find('/');
        const std::string_view name = path.substr(0, cut);
        platform::engine::GameObject* next = nullptr;
        for (int i = 0; i < at->ChildCount() && !next; ++i)
            if (at->Child(i)->Name() == name) next = at->Child(i);
        // A name that is not found makes this null, which ends the walk and becomes the result.
        at = next;
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    }
    return at;
}

template <class T>
T* SlotPartComponent(platform::engine::GameObject& root, std::string_view path) {
    platform::engine::GameObject* go = SlotPart(root, path);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

ItemSlotView::ItemSlotView() : disposables_(std::make_unique<platform::reactive::CompositeDisposable>()) {}

ItemSlotView::~ItemSlotView() = default;

void ItemSlotView::Initialize() {
    UIFrame::Initialize();
    platform::engine::GameObject& c = Content();
    bgStateBinder_ = SlotPartComponent<UIStateBinder>(c, "Bg");
    equipTypeStateBinder_ = SlotPartComponent<UIStateBinder>(c, "EquipType");
    levelObj_ = SlotPart(c, "Level");
    levelText_ = SlotPartComponent<platform::ui::Label>(c, "Level/Text");
    displayNameText_ = SlotPartComponent<platform::ui::Label>(c, "Name");
    equippedObj_ = SlotPart(c, "Equipped");
    gradeLevelObj_ = SlotPart(c, "GradeLevel");
    gradeLevelText_ = SlotPartComponent<platform::ui::Label>(c, "GradeLevel/Text");
    iconObj_ = SlotPart(c, "Icon");
    iconImage_ = SlotPartComponent<platform::ui::Image>(c, "Icon");
    // Tinting goes through this second pointer to the same image; it stays null without an icon
    // image, and SetIconColor then does nothing.
    iconColorTarget_ = iconImage_;
    blackObj_ = SlotPart(c, "Black");
    checkObj_ = SlotPart(c, "Check");
    lockObj_ = SlotPart(c, "Lock");
    reddotObj_ = SlotPart(c, "Reddot");
    questObj_ = SlotPart(c, "Quest");
    countText_ = SlotPartComponent<platform::ui::Label>(c, "Count");
    particle_ = SlotPartComponent<platform::anim::ParticleEmitter>(c, "Particle");
    probabilityText_ = SlotPartComponent<platform::ui::Label>(c, "Probability");
    upgradeObj_ = SlotPart(c, "Upgrade");
    lightOutlineObj_ = SlotPart(c, "LightOutline");
    // Taken from the slot object, not from the content. Where a content child exists, the press
    // tween therefore scales the child and leaves the button's own object at its size.
    button_ = GetGameObject().GetComponent<UIButton>();
}

int ItemSlotView::FoundPartCount() const {
    // Has to stay in step with PartCount, 21 entries. iconColorTarget_ is left out because it
    // repeats iconImage_; an Icon object that carries an image counts twice, once as object and
    // once as image.
    const void* parts[] = {bgStateBinder_, equipTypeStateBinder_, levelObj_, levelText_, displayNameText_, equippedObj_,
                           gradeLevelObj_, gradeLevelText_, iconObj_, iconImage_, blackObj_, checkObj_, lockObj_,
                           reddotObj_, questObj_, countText_, particle_, probabilityText_, upgradeObj_, lightOutlineObj_,
                           button_};
    return static_cast<int>(std::count_if(std::begin(parts), std::end(parts), [](const void* p) { return p != nullptr; }));
}

platform::engine::GameObject& ItemSlotView::Content() const {
    platform::engine::GameObject& own = GetGameObject();
    return own.ChildCount() > 0 ? *own.Child(0) : own;
}

// Passing null only unbinds. The old model is released before the new one binds, so two models
// never drive the same parts.
void ItemSlotView::Initialize(std::unique_ptr<ItemSlotViewModel> viewModel) {
    Deinitialize();
    // Stored before BindTo, because SetIcon looks to vm_ for an atlas when the view has none of
    // its own.
    vm_ = std::move(viewModel);
    if (vm_) vm_->BindTo(this, *disposables_);
}

void ItemSlotView::Deinitialize() {
    // Each tween is killed before its value is reset, since a running one would overwrite the
    // reset on its next step. Clearing the pointer lets a repeated call skip this block.
    if (introTarget_) {
        if (platform::anim::TweenManager* t = Tweens()) t->KillTarget(introTarget_);
        introTarget_->SetLocalScale(Vector3::One());
        introTarget_ = nullptr;
    }
    if (introCanvasGroup_) {
        if (platform::anim::TweenManager* t = Tweens()) t->KillTarget(introCanvasGroup_);
        introCanvasGroup_->SetAlpha(1.0f);
        introCanvasGroup_ = nullptr;
    }
    // The flag stays set on purpose: the press handlers remain on the button across rebinding, and
    // clearing it would let EnablePressScale add them a second time.
    if (pressScaleWired_) {
        StopContentTweens();
        Content().GetTransform().SetLocalScale(Vector3::One());
    }
    if (vm_) {
        // Subscriptions end first, so nothing the model does while it is disposed reaches the
        // view. The list is then replaced by a fresh one for the next binding.
        disposables_->Dispose();
        disposables_ = std::make_unique<platform::reactive::CompositeDisposable>();
        vm_->Dispose();
        vm_.reset();
    }
}

void ItemSlotView::OnDestroy() {
    Deinitialize();
    UIFrame::OnDestroy();
}

platform::anim::TweenManager* ItemSlotView::Tweens() const { return tweens_ ? tweens_ : platform::anim::Tweens::Get(); }

void ItemSlotView::StopContentTweens() {
    if (platform::anim::TweenManager* t = Tweens()) t->KillTarget(&Content().GetTransform());
}

void ItemSlotView::SetObj(platform::engine::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

void ItemSlotView::SetText(platform::ui::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

void ItemSlotView::SetBgState(std::optional<tables::Grade> grade) {
    if (!bgStateBinder_) return;
    // The binder's states are addressed by the grade's table name, with "None" for no grade, so
    // authored state names have to match those strings.
    bgStateBinder_->SetState(grade ? std::string(tables::ToName(*grade)) : std::string("None"));
}

void ItemSlotView::SetEquipTypeState(std::optional<tables::EquipType> type) {
    if (!equipTypeStateBinder_) return;
    // Without a type the object is hidden and its last state is left as it was; nothing shows it
    // until a type is set again.
    equipTypeStateBinder_->GetGameObject().SetActive(type.has_value());
    if (type) equipTypeStateBinder_->SetState(std::string(tables::ToName(*type)));
}

void ItemSlotView::SetIcon(const std::optional<text::IconRef>& icon) {
    // Counted before the empty check, so clearing the icon also cancels a pending load. If icon A
    // takes 1 and icon B takes 2, A's sprite arrives, finds 2 and is dropped.
    const int version = ++*iconVersion_;
    if (!icon) {
        SetIconSprite(std::nullopt);
        return;
    }
    managers::IAtlasService* atlas = atlas_ ? atlas_ : (vm_ ? vm_->Atlas() : nullptr);
    if (!atlas) {
        // The empty size makes SetIconSprite return before its sizing step.
        SetIconSprite(platform::ui::Sprite{icon->ToString(), {}});
        return;
    }
    auto toSprite = [](const platform::assets::AtlasSprite& s) {
        return platform::ui::Sprite{s.atlasAddress + "/" + s.name, {static_cast<float>(s.width), static_cast<float>(s.height)}};
    };
    // A cached sprite is set within this call, which avoids showing the previous icon while a task
    // runs.
    if (managers::SpritePtr cached = atlas->GetCachedSprite(icon->Atlas, icon->Name)) {
        SetIconSprite(toSprite(*cached));
        return;
    }
    // Not loaded yet: shown when the atlas arrives, unless a newer icon came first or the slot
    // went away (the version counter outlives neither check).
    std::weak_ptr<int> alive = iconVersion_;
    // The lambda captures nothing and takes everything as parameters, because parameters are
    // copied into the coroutine's frame, while captures would die with the temporary lambda at the
    // first suspension.
    core::TaskExtensions::FireAndLog(
        [](managers::IAtlasService* atlas, text::IconRef ref, std::weak_ptr<int> alive, int version, ItemSlotView* self,
           decltype(toSprite) convert) -> platform::async::Task<void> {
            managers::SpritePtr sprite = co_await atlas->GetSpriteAsync(ref.Atlas, ref.Name);
            // The counter is checked before self is touched: the view owns it, so a failed lock
            // means the view is gone and self no longer points to a live object.
            std::shared_ptr<int> current = alive.lock();
            if (!current || *current != version) co_return;
            // A load that yields no sprite clears the icon, so the image of an earlier item does
            // not linger.
            self->SetIconSprite(sprite ? std::optional<platform::ui::Sprite>(convert(*sprite)) : std::nullopt);
        }(atlas, *icon, alive, version, this, toSprite),
        "SetIcon", __FILE__, __LINE__);
}

void ItemSlotView::SetIconSprite(const std::optional<platform::ui::Sprite>& sprite) {
    if (!iconImage_) return;
    platform::engine::GameObject& go = iconImage_->GetGameObject();
    // Undoes the shrink of the previous icon; otherwise a small sprite following a large one would
    // stay scaled down.
    go.GetTransform().SetLocalScale(Vector3::One());
    iconImage_->SetSprite(sprite.value_or(platform::ui::Sprite{}));
    if (!sprite) return;
    // A sprite of unknown size keeps the authored size.
    if (sprite->size.x <= 0 || sprite->size.y <= 0) return;
    if (platform::ui::RectTransform* rt = platform::ui::RectTransform::Find(go)) rt->SetSizeDelta(sprite->size);
    // With the limit at 160, a 320 by 200 sprite gets scale 0.5 and appears as 160 by 100, while a
    // 100 by 80 one keeps scale 1. Sprites are never enlarged.
    const float larger = std::max(sprite->size.x, sprite->size.y);
    if (larger > static_cast<float>(maxIconSize_) && larger > 0) {
        const float s = static_cast<float>(maxIconSize_) / larger;
        go.GetTransform().SetLocalScale({s, s, 1.0f});
    }
}

void ItemSlotView::SetIconColor(const platform::ui::Color& color) {
    if (iconColorTarget_) iconColorTarget_->SetColor(color);
}

// Without a button the returned subscription is empty. An empty handler is accepted too; the tap
// then does nothing.
platform::reactive::Subscription ItemSlotView::OnButtonClick(std::function<void()> handler) {
    if (!button_) return {};
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    UIButton* button = button_;
    Handler h = MakeHandler([shared](platform::ui::PointerEventData&) {
        if (*shared) (*shared)();
    });
    button->AddClickEvent(h);
    // The subscription may outlive the button, so removal goes through a Ref and is skipped when
    // that gives null. It needs the same handler that was added, which is why h is kept.
    platform::engine::Ref<UIButton> ref(button);
    return platform::reactive::Subscription([ref, h]() mutable {
        if (UIButton* b = ref.Get()) b->RemoveClickEvent(h);
    });
}

void ItemSlotView::PlayIntro(float delay, bool fade) {
    platform::anim::TweenManager* tweens = Tweens();
    platform::engine::GameObject& content = Content();
    platform::engine::Transform& t = content.GetTransform();
    // Remembered so that Deinitialize can stop the tween and restore full scale if the slot is
    // unbound in the middle of an intro.
    introTarget_ = &t;
    if (tweens) tweens->KillTarget(&t);
    // Applied at once and not when the tween begins, so the content already sits at the start
    // scale during the delay. OutBack then overshoots full size slightly before settling.
    t.SetLocalScale({INTRO_START_SCALE, INTRO_START_SCALE, 1.0f});
    if (tweens) platform::anim::DOScale(t, Vector3::One(), INTRO_DURATION, tweens).SetEase(platform::anim::Ease::OutBack).SetDelay(delay);
    if (!fade) return;
    platform::ui::CanvasGroup* group = content.GetComponent<platform::ui::CanvasGroup>();
    // Added on the first fade if the content has none; later fades find and reuse it.
    if (!group) group = &content.AddComponent<platform::ui::CanvasGroup>();
    introCanvasGroup_ = group;
    if (tweens) tweens->KillTarget(group);
    group->SetAlpha(0.0f);
    if (tweens) platform::anim::DOFade(*group, 1.0f, INTRO_DURATION, tweens).SetEase(platform::anim::Ease::Linear).SetDelay(delay);
}

void ItemSlotView::PlayParticle() {
    if (!particle_) return;
    particle_->Stop(true, true);
    particle_->Play(true);
}

void ItemSlotView::EnablePressScale() {
    // Without a button the flag stays false, so a later call can still wire the press once a
    // button has been found.
    if (pressScaleWired_ || !button_) return;
    pressScaleWired_ = true;
    // Replaces whatever tween runs on the content, so a quick release starts from the scale
    // reached so far. The intro animates the same transform, so a press also cuts a running intro
    // short.
    auto scaleTo = [this](float scale, float duration) {
        StopContentTweens();
        if (platform::anim::TweenManager* tweens = Tweens())
            platform::anim::DOScale(Content().GetTransform(), {scale, scale, 1.0f}, duration, tweens).SetEase(platform::anim::Ease::OutQuad);
    };
    button_->AddPointDownEvent(MakeHandler([scaleTo](platform::ui::PointerEventData&) { scaleTo(PRESS_SCALE, PRESS_DOWN_DURATION); }));
    const Handler release = MakeHandler([scaleTo](platform::ui::PointerEventData&) { scaleTo(1.0f, PRESS_UP_DURATION); });
    button_->AddPointUpEvent(release);
    // Leaving the button counts as a release, so dragging off it does not leave the content
    // shrunk.
    button_->AddOnExitEvent(release);
}

}  // namespace cb::ui
