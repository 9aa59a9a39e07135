/*
 * Draws one card's charge and turns a tap into either a battle copy of the card or its popup.
 * Initialize builds the cell once, creates the charge and listens to it; each reported change then
 * runs through OnChargeChanged, which flashes, rewrites the count and re-evaluates the lit frame.
 * The tweens run in the holder's tween manager, and the battle context and card table are asked
 * from the holder when needed, so the holder must outlive its stacks. Popup loading is
 * asynchronous and is tied to the component's life by destroyed_.
 */
#include "ingame/hud/SpecialStack.h"

#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/context/IEnemyField.h"
#include "domain/context/IHandZone.h"
#include "domain/creature/IBattleContext.h"
#include "ingame/hud/HudPlacement.h"
#include "ingame/hud/UIInGameSpecialView.h"
#include "ingame/hud/UISpecialStack.h"
#include "ingame/hud/UltimateCharge.h"
#include "platform/anim/Ease.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/IUIService.h"

namespace cb::ingame {

using platform::ui::Color;

// Constructor and destructor are defined here because the header only forward-declares
// UltimateCharge, and the unique_ptr to it needs the complete type to delete it.
SpecialStack::SpecialStack() = default;

SpecialStack::~SpecialStack() = default;

void SpecialStack::Build() {
    // frame_ doubles as the "already built" mark, so another Initialize reuses the parts instead
    // of adding a second set.
    if (frame_) return;
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& go = GetGameObject();
    // The holder lays its stacks out from its right edge; the cell's own frame is set before its
    // parts are placed in it.
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
    rect.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({CellSize, CellSize});
    frame_ = &go.AddComponent<platform::ui::Image>();
    frame_->SetColor(Color::FromRgba(0x2A3350FFu));
    // The frame takes the taps.
    frame_->SetRaycastTarget(true);
    platform::engine::GameObject& litGo = world.CreateGameObject("FrameLit", &go);
    PlaceCentred(litGo, {0.0f, 0.0f}, {CellSize, CellSize});
    frameLit_ = &litGo.AddComponent<platform::ui::Image>();
    frameLit_->SetColor(Color::FromRgba(0xF2C744FFu));
    frameLit_->SetRaycastTarget(false);
    litGo.SetActive(false);
    platform::engine::GameObject& backGo = world.CreateGameObject("Back", &go);
    // 150 - 12 = 138 units a side, which leaves a rim of 6 units where the frame, plain or lit,
    // stays visible. The veil and the flash use the same size and so keep off the rim.
    PlaceCentred(backGo, {0.0f, 0.0f}, {CellSize - 12.0f, CellSize - 12.0f});
    auto& back = backGo.AddComponent<platform::ui::Image>();
    back.SetColor(Color::FromRgba(0x1B2136FFu));
    back.SetRaycastTarget(false);
    platform::engine::GameObject& iconGo = world.CreateGameObject("Icon", &go);
    PlaceCentred(iconGo, {0.0f, 10.0f}, {104.0f, 104.0f});
    _iconImg = &iconGo.AddComponent<platform::ui::Image>();
    _iconImg->SetPreserveAspect(true);
    _iconImg->SetRaycastTarget(false);
    platform::engine::GameObject& sliderGo = world.CreateGameObject("Progress", &go);
    PlaceCentred(sliderGo, {0.0f, 0.0f}, {CellSize - 12.0f, CellSize - 12.0f});
    _progressSlider = &sliderGo.AddComponent<platform::ui::Image>();
    _progressSlider->SetColor(Color::FromRgba(0x0B0E18B8u));
    // The veil covers the missing part of the charge, from the top down.
    _progressSlider->SetType(platform::ui::Image::Type::Filled);
    _progressSlider->SetFillMethod(platform::ui::Image::FillMethod::Vertical);
    _progressSlider->SetFillOrigin(1);
    _progressSlider->SetRaycastTarget(false);
    platform::engine::GameObject& flashGo = world.CreateGameObject("IconFlash", &go);
    PlaceCentred(flashGo, {0.0f, 0.0f}, {CellSize - 12.0f, CellSize - 12.0f});
    flash_ = &flashGo.AddComponent<platform::ui::Image>();
    flash_->SetColor(Color{1.0f, 1.0f, 1.0f, 0.0f});
    flash_->SetRaycastTarget(false);
    // Shown only while it flashes: a clear image still costs the draw a blend.
    flashGo.SetActive(false);
    platform::engine::GameObject& textGo = world.CreateGameObject("ProgressText", &go);
    // The centre lies at -75 + 24 = -51; with a height of 44 the text spans -73 to -29, just
    // inside the cell's lower edge at -75.
    PlaceCentred(textGo, {0.0f, -CellSize * 0.5f + 24.0f}, {CellSize, 44.0f});
    _progressText = &textGo.AddComponent<platform::ui::Label>();
    _progressText->SetFontSize(32.0f);
    _progressText->SetBold(true);
    _progressText->SetOutlineWidth(2.0f);
    _progressText->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
}

void SpecialStack::Initialize(UISpecialStack& holder, domain::Card& card, std::string owner) {
    Build();
    _uiSpecialStack = &holder;
    _card = &card;
    _owner = std::move(owner);
    // The old listener is dropped and the old charge unsubscribed before the assignment below
    // destroys that charge. The new charge is reset before OnChargeChanged is attached, so the
    // reset is not taken for a change, and only then does it start to follow the battle.
    chargeChanged_ = {};
    if (_charge) _charge->Unsubscribe();
    _charge = UltimateCharge::Create(card, _owner);
    _charge->ResetStack();
    chargeChanged_ = _charge->OnStackChanged.Subscribe([this](int32_t current) { OnChargeChanged(current); });
    _charge->Subscribe(holder.Context());
    // The baseline for the next comparison in OnChargeChanged: only growth beyond this value
    // flashes the icon.
    _previousStack = _charge->CurrentStack();
    _isFrameCharged = false;
    _sliderTween.Kill();
    // The veil starts full, and SetCount below animates it from there to the real charge.
    if (_progressSlider) _progressSlider->SetFillAmount(1.0f);
    SetIcon();
    SetCount();
    UpdateChargedVisual();
}

void SpecialStack::SetIcon() {
    if (!_iconImg || !_card) return;
    _iconImg->SetSprite(platform::ui::Sprite{"Common/Card/" + std::string(_card->IconKey().view()), {}});
}

void SpecialStack::SetCount() {
    if (!_charge) return;
    const int32_t current = _charge->CurrentStack();
    const int32_t required = _charge->RequiredStack();
    if (_stackText) _stackText->SetText(std::to_string(current) + " / " + std::to_string(required));
    if (_progressText) _progressText->SetText(std::to_string(current) + "/" + std::to_string(required));
    // Ends the running veil tween first, so that two tweens never pull the same fill amount
    // towards different targets.
    _sliderTween.Kill();
    if (!_progressSlider || !_uiSpecialStack) return;
    // The veil shows the missing share: 3 of 4 gives 1 - 0.75 = 0.25, a full charge gives 0. A
    // requirement below 1 leaves the veil full and avoids a division by zero.
    const float missing = required < 1 ? 1.0f : 1.0f - static_cast<float>(current) / static_cast<float>(required);
    _sliderTween = platform::anim::DOFillAmount(*_progressSlider, missing, SliderDuration, &_uiSpecialStack->Tweens());
    _sliderTween.SetEase(platform::anim::Ease::OutQuad).SetLink(GetGameObject());
}

float SpecialStack::SliderValue() const { return _progressSlider ? _progressSlider->FillAmount() : 0.0f; }

void SpecialStack::OnChargeChanged(int32_t current) {
    // Compares with the last reported value, so 1 to 2 flashes while a drop, such as the charge
    // being spent, does not. _previousStack may only be updated after this test.
    if (current > _previousStack && flash_ && _uiSpecialStack) {
        ++iconFlashes_;
        // A flash still running is cut and restarted from alpha 0.6; otherwise its completion
        // could switch the image off in the middle of the new one.
        flashTween_.Kill();
        flash_->SetColor(Color{1.0f, 1.0f, 1.0f, 0.6f});
        flash_->GetGameObject().SetActive(true);
        flashTween_ = platform::anim::DOFade(*flash_, 0.0f, FlashDuration, &_uiSpecialStack->Tweens());
        platform::ui::Image* flash = flash_;
        flashTween_.SetLink(GetGameObject()).OnComplete([flash] { flash->GetGameObject().SetActive(false); });
    }
    _previousStack = current;
    SetCount();
    UpdateChargedVisual();
}

void SpecialStack::UpdateChargedVisual() {
    const battle::UICardHands* table = _uiSpecialStack ? _uiSpecialStack->Table() : nullptr;
    // The frame needs a full charge, a switched-on table and the owner's turn. Nothing here
    // listens to the table or the turn, so a change in those shows only at the next call, for
    // instance through CheckApply.
    const bool usable = _charge && _charge->IsConditionMet() && table && table->IsSwitchFlag() && IsOwnerTurn();
    // Touches the object only when the result flips; repeated calls with the same result cost no
    // activation.
    if (usable != _isFrameCharged) {
        _isFrameCharged = usable;
        if (frameLit_) frameLit_->GetGameObject().SetActive(usable);
    }
}

bool SpecialStack::IsOwnerTurn() const {
    domain::IBattleContext* context = _uiSpecialStack ? _uiSpecialStack->Context() : nullptr;
    // OwnerOf may yield no value; that counts as nobody's turn and matches no stack.
    const std::optional<std::string> owner = UltimateCharge::OwnerOf(context ? context->Caster() : nullptr);
    return owner && *owner == _owner;
}

void SpecialStack::SetVisible(bool visible) {
    if (visible) {
        if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
        UpdateChargedVisual();
        return;
    }
    // The lit state is cleared before hiding, so a stack shown again starts dark and
    // UpdateChargedVisual decides afresh.
    if (_isFrameCharged) {
        _isFrameCharged = false;
        if (frameLit_) frameLit_->GetGameObject().SetActive(false);
    }
    if (GetGameObject().ActiveSelf()) GetGameObject().SetActive(false);
}

// The gate for both TryGenerateCard and TryGenerate. Any missing link, from the charge to the
// enemy field, means no. On top of the frame's conditions it wants an enemy left by the reserved
// damage, so a card is not generated when pending hits already clear the room.
bool SpecialStack::CanGenerateCard() const {
    if (!_charge || !_charge->IsConditionMet() || !_uiSpecialStack) return false;
    const battle::UICardHands* table = _uiSpecialStack->Table();
    if (!table || !table->IsSwitchFlag() || !IsOwnerTurn()) return false;
    domain::IBattleContext* context = _uiSpecialStack->Context();
    const domain::IEnemyField* field = context ? context->GameProceduralMapHandler() : nullptr;
    return field && !field->ReserveAliveEnemies().empty();
}

void SpecialStack::FillCharge() {
    if (_charge) _charge->Fill();
}

void SpecialStack::Use() {
    if (!_charge) return;
    _charge->ResetStack();
    SetCount();
}

// Does not test the conditions itself: callers check CanGenerateCard first. The charge is emptied
// before the first await, so a second tap while the card is still travelling to the hand finds it
// already spent.
platform::async::Task<void> SpecialStack::OnStackCharged() {
    Use();
    domain::IBattleContext* context = _uiSpecialStack ? _uiSpecialStack->Context() : nullptr;
    battle::UICardHands* table = _uiSpecialStack ? _uiSpecialStack->Table() : nullptr;
    if (!context || !table || !_card) co_return;
    domain::Card* copy = context->InstanceCard(*_card);
    if (!copy) co_return;
    (void)co_await table->HandsSort()->AddHand(copy, true);
}

void SpecialStack::TryGenerateCard() {
    if (!CanGenerateCard()) {
        // Nobody awaits this task, so the handler is where a failure surfaces; a cancellation is
        // an expected end and stays silent.
        OpenInfoPopupAsync().Forget([](std::exception_ptr e) {
            if (!platform::async::IsCancellation(e)) log::Error("[SpecialStack] opening the card's popup failed: " + platform::async::DescribeException(e));
        });
        return;
    }
    OnStackCharged().Forget([](std::exception_ptr e) {
        if (!platform::async::IsCancellation(e)) log::Error("[SpecialStack] generating failed: " + platform::async::DescribeException(e));
    });
}

platform::async::Task<void> SpecialStack::OpenInfoPopupAsync() {
    if (_isOpeningInfoPopup || !_card || !_uiSpecialStack) co_return;
    // The holder's own popup service goes first, the global one is the fallback.
    ui::IUIService* popups = _uiSpecialStack->Popups() ? _uiSpecialStack->Popups() : ui::UIServiceAccess::Get();
    if (!popups) {
        log::Error("[SpecialStack] no popup service: the card's popup is not shown");
        co_return;
    }
    _isOpeningInfoPopup = true;
    // The stack may be gone when the popup arrives: the flag is reached only while it lives.
    platform::async::CancellationToken token = destroyed_.Token();
    // The destructor runs on every way out of the coroutine, an exception included, so a failed
    // load cannot leave the flag set and block later requests.
    struct Clear {
        bool* flag;
        platform::async::CancellationToken token;
        ~Clear() {
            if (!token.IsCancellationRequested()) *flag = false;
        }
    } clear{&_isOpeningInfoPopup, token};
    UIInGameSpecialView* popup =
        co_await popups->ShowPopupAsync<UIInGameSpecialView>(UIInGameSpecialView::Key, ui::CanvasOrderType::Middle, nullptr, token);
    // The token is tested before any member is read, because after the await the component may no
    // longer exist.
    if (!popup || token.IsCancellationRequested()) co_return;
    popup->SetAtlas(_uiSpecialStack->Atlas());
    popup->SetCard(*_card, _card->Enhance());
    popup->SetDescription(*_card);
}

platform::async::Task<bool> SpecialStack::TryGenerate() {
    if (!CanGenerateCard()) co_return false;
    co_await OnStackCharged();
    co_return true;
}

void SpecialStack::OnPointerClick(platform::ui::PointerEventData&) { TryGenerateCard(); }

void SpecialStack::OnDestroy() {
    // Cancelled first, so that a popup still loading sees it and leaves this object alone. The
    // tweens are killed as well, since they run in the holder's manager and not in this component.
    destroyed_.Cancel();
    chargeChanged_ = {};
    if (_charge) _charge->Unsubscribe();
    _sliderTween.Kill();
    flashTween_.Kill();
}

}  // namespace cb::ingame
