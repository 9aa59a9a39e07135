#pragma once
// The small card cell of item boxes, draw sections and odds tables: a grade frame switched by
// the card's category name, the card art, a count, and dim + check marks. A click reports the
// card and, unless suppressed, opens the full card popup.
//
// Layout the component looks for, below its own object (each part optional):
//   Grade (UIStateBinder, one state per category name), Icon (Image), Count (Label), Dimmed,
//   Check; the UIButton on the cell object.

#include <cstdint>
#include <functional>

#include "platform/reactive/Subscription.h"
#include "ui/framework/UIBase.h"

namespace cb::platform::anim {
class TweenManager;
}

namespace cb::domain {
class Card;
}

namespace cb::managers {
class IAtlasService;
}

namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {

class UIButton;
class UIStateBinder;

class CardMiniView : public UIFrame {
public:
    static constexpr float INTRO_START_SCALE = 0.8f;
    static constexpr float INTRO_DURATION = 0.2f;

    CardMiniView();
    ~CardMiniView() override;

    // Finds the parts and wires the button (once).
    void Initialize() override;

    // Stops running tweens and stores the card; a card also sets the grade state and the icon.
    // None only forgets the card: the visuals stay.
    void SetCard(const domain::Card* card);
    const domain::Card* Card() const { return card_; }
    // The count shows only above 1.
    void SetCount(int32_t count);
    // Dim and check marks show exactly when checked.
    void SetChecked(bool checked);
    // Pops from 0.8 of the current scale back to it over 0.2 s (out-back).
    void PlayIntro();

    // What a click does with the card, besides OnClicked: opens the card popup. None: no popup.
    void SetCardViewOpener(std::function<void(const domain::Card&)> open) { openCardView_ = std::move(open); }
    void SetAtlas(managers::IAtlasService* atlas) { atlas_ = atlas; }
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    // The button's click: nothing without a card; else the popup (unless suppressed), then
    // OnClicked.
    void OnButtonClick();

    std::function<void(const domain::Card&)> OnClicked;
    bool SuppressCardView = false;

    UIStateBinder* GradeStateBinder() const { return gradeStateBinder_; }
    platform::ui::Image* IconImage() const { return iconImage_; }
    platform::ui::Label* CountText() const { return countText_; }

protected:
    void OnDestroy() override;

private:
    platform::anim::TweenManager* Tweens() const;
    void StopTweens();

    UIStateBinder* gradeStateBinder_ = nullptr;
    platform::ui::Image* iconImage_ = nullptr;
    platform::ui::Label* countText_ = nullptr;
    platform::engine::GameObject* dimmedObj_ = nullptr;
    platform::engine::GameObject* checkObj_ = nullptr;
    UIButton* button_ = nullptr;
    platform::reactive::Subscription clickSubscription_;
    const domain::Card* card_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    std::function<void(const domain::Card&)> openCardView_;
};

}  // namespace cb::ui
