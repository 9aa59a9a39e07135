/*
 * Looks up the cell's parts by child name, then writes the card's grade and art, the count and the
 * check marks into the parts that were found. The card is borrowed, not owned: the pointer is kept
 * from SetCard and handed to the click callbacks. The intro tween is keyed to the cell's
 * transform, which lets a new card, a new intro or destruction stop it without a stored handle.
 */
#include "ui/cardmini/CardMiniView.h"

#include <string>

#include "core/pool/IconSprite.h"
#include "domain/card/Card.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tables/schema/SheetEnums.h"
#include "ui/framework/UIStateBinder.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui {

namespace {

// Searches direct children only; the first one with the name wins.
platform::engine::GameObject* ChildNamed(platform::engine::GameObject& root, std::string_view name) {
    for (int i = 0; i < root.ChildCount(); ++i)
        if (root.Child(i)->Name() == name) return root.Child(i);
    return nullptr;
}

template <class T>
T* ChildComponent(platform::engine::GameObject& root, std::string_view name) {
    platform::engine::GameObject* go = ChildNamed(root, name);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

CardMiniView::CardMiniView() = default;

CardMiniView::~CardMiniView() = default;

void CardMiniView::Initialize() {
    UIFrame::Initialize();
    platform::engine::GameObject& own = GetGameObject();
    gradeStateBinder_ = ChildComponent<UIStateBinder>(own, "Grade");
    iconImage_ = ChildComponent<platform::ui::Image>(own, "Icon");
    countText_ = ChildComponent<platform::ui::Label>(own, "Count");
    dimmedObj_ = ChildNamed(own, "Dimmed");
    checkObj_ = ChildNamed(own, "Check");
    button_ = own.GetComponent<UIButton>();
    // Drops the handler of an earlier run, so initializing again does not leave two click
    // handlers.
    clickSubscription_.Dispose();
    if (!button_) return;
    Handler h = MakeHandler([this](platform::ui::PointerEventData&) { OnButtonClick(); });
    button_->AddClickEvent(h);
    // The button may be destroyed before the subscription is disposed, so the removal goes through
    // a reference that can come back empty.
    platform::engine::Ref<UIButton> ref(button_);
    clickSubscription_ = platform::reactive::Subscription([ref, h]() mutable {
        if (UIButton* b = ref.Get()) b->RemoveClickEvent(h);
    });
}

// A manager that was set wins over the shared one; the result can be null, which callers test.
platform::anim::TweenManager* CardMiniView::Tweens() const { return tweens_ ? tweens_ : platform::anim::Tweens::Get(); }

void CardMiniView::StopTweens() {
    if (platform::anim::TweenManager* t = Tweens()) t->KillTarget(&GetGameObject().GetTransform());
}

void CardMiniView::SetCard(const domain::Card* card) {
    StopTweens();
    // The card must stay alive until it is replaced or cleared, because a click dereferences it.
    card_ = card;
    if (!card) return;
    if (gradeStateBinder_) gradeStateBinder_->SetState(std::string(tables::ToName(card->CardCategory())));
    if (!iconImage_) return;
    const auto icon = card->Icon();
    // Asks only for a sprite that is already cached. Without an icon the image below gets an empty
    // sprite, which removes the previous card's art.
    managers::SpritePtr sprite = icon && atlas_ ? atlas_->GetCachedSprite(domain::Card::SpecTableName, icon->Name()) : nullptr;
    // Art whose atlas the service has not cached yet is named with the icon's own atlas.
    if (sprite)
        iconImage_->SetSprite(platform::ui::Sprite{sprite->atlasAddress + "/" + sprite->name,
                                     {static_cast<float>(sprite->width), static_cast<float>(sprite->height)}});
    else
        iconImage_->SetSprite(icon ? platform::ui::Sprite{core::IconSpriteAddress(*icon), {}} : platform::ui::Sprite{});
}

void CardMiniView::SetCount(int32_t count) {
    if (!countText_) return;
    // A count of 1 or 0 hides the label and leaves its old text; 3 shows it as "3".
    countText_->GetGameObject().SetActive(count > 1);
    if (count > 1) countText_->SetText(std::to_string(count));
}

void CardMiniView::SetChecked(bool checked) {
    if (dimmedObj_) dimmedObj_->SetActive(checked);
    if (checkObj_) checkObj_->SetActive(checked);
}

void CardMiniView::PlayIntro() {
    StopTweens();
    platform::engine::Transform& t = GetGameObject().GetTransform();
    // Read before the shrink, since it is the scale to return to: a cell at 0.5 starts from 0.4
    // and ends at 0.5.
    const Vector3 end = t.LocalScale();
    t.SetLocalScale({end.x * INTRO_START_SCALE, end.y * INTRO_START_SCALE, end.z * INTRO_START_SCALE});
    if (platform::anim::TweenManager* tweens = Tweens()) platform::anim::DOScale(t, end, INTRO_DURATION, tweens).SetEase(platform::anim::Ease::OutBack);
}

void CardMiniView::OnButtonClick() {
    if (!card_) return;
    // Bound before the callbacks run, so OnClicked reports the clicked card even if the opener
    // sets another one on this cell.
    const domain::Card& card = *card_;
    if (!SuppressCardView && openCardView_) openCardView_(card);
    if (OnClicked) OnClicked(card);
}

void CardMiniView::OnDestroy() {
    // The tween writes to this object's transform, so it is stopped before the base class tears
    // down.
    StopTweens();
    clickSubscription_.Dispose();
    UIFrame::OnDestroy();
}

}  // namespace cb::ui
