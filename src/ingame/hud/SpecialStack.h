#pragma once
// One special card's stack beside the hand: the card's icon, its charge as "{0}/{1}", a veil over
// the part of the charge still missing (animated over 0.3 s), a flash over the icon when the
// charge grows and a lit frame while the stack can be used. A tap while it can generate puts a
// fresh battle copy of the card at the front of the hand and empties the charge; a tap while it
// cannot opens the card's information popup ("UIInGameSpecialView") with its charge condition.
//
// It can generate when its charge is full, the card table is switched on, its owner acts and the
// room still has an enemy that the damage already reserved leaves alive.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/anim/Tween.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::domain {
class Card;
class IBattleContext;
}  // namespace cb::domain
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class UISpecialStack;
class UltimateCharge;

class SpecialStack final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    static constexpr float CellSize = 150.0f;
    static constexpr float SliderDuration = 0.3f;
    static constexpr float FlashDuration = 0.35f;

    SpecialStack();
    ~SpecialStack() override;

    // The card's stack for the owner ("" the hero), its charge made from the card, emptied and
    // following the holder's battle.
    void Initialize(UISpecialStack& holder, domain::Card& card, std::string owner);
    void SetIcon();
    void SetCount();
    void UpdateChargedVisual();
    void CheckApply() { UpdateChargedVisual(); }
    void FillCharge();
    void SetVisible(bool visible);
    bool IsOwnerTurn() const;
    bool CanGenerateCard() const;
    // A tap: generates when it can, otherwise opens the information popup.
    void TryGenerateCard();
    // Opens the card's information popup on the Middle layer through the holder's popup service;
    // a request while one is being opened is ignored. Ends quietly when the stack goes first.
    platform::async::Task<void> OpenInfoPopupAsync();
    bool IsOpeningInfoPopup() const { return _isOpeningInfoPopup; }
    // Generates when it can; true once the card has reached the hand.
    platform::async::Task<bool> TryGenerate();
    // Empties the charge, then a battle copy of the card joins the front of the hand.
    platform::async::Task<void> OnStackCharged();
    void Use();

    domain::Card* Card() const { return _card; }
    UltimateCharge* Charge() const { return _charge.get(); }
    const std::string& Owner() const { return _owner; }
    bool IsFrameCharged() const { return _isFrameCharged; }
    // How often the icon flashed for a growing charge.
    int32_t IconFlashes() const { return iconFlashes_; }
    float SliderValue() const;
    const platform::ui::Label* ProgressText() const { return _progressText; }
    const platform::ui::Image* Icon() const { return _iconImg; }

    void OnPointerClick(platform::ui::PointerEventData& e) override;
    void OnDestroy() override;

private:
    void Build();
    void OnChargeChanged(int32_t current);

    platform::ui::Image* frame_ = nullptr;
    platform::ui::Image* _iconImg = nullptr;
    platform::ui::Image* flash_ = nullptr;
    platform::ui::Label* _stackText = nullptr;
    platform::ui::Label* _progressText = nullptr;
    platform::ui::Image* _progressSlider = nullptr;
    platform::ui::Image* frameLit_ = nullptr;
    UISpecialStack* _uiSpecialStack = nullptr;
    domain::Card* _card = nullptr;
    std::string _owner;
    std::unique_ptr<UltimateCharge> _charge;
    Subscription chargeChanged_;
    platform::anim::Tween _sliderTween;
    platform::anim::Tween flashTween_;
    int32_t _previousStack = 0;
    bool _isFrameCharged = false;
    bool _isOpeningInfoPopup = false;
    platform::async::CancellationTokenSource destroyed_;
    int32_t iconFlashes_ = 0;
};

}  // namespace cb::ingame
