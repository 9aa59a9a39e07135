/*
 * Shows one card and its charge condition in a popup and fades them in one after the other. UISet
 * is the entry: SetCard builds a view model, hands it to the card view and starts the first fade,
 * then SetDescription fills the condition and starts the second, delayed one. Both fades live on
 * the popup's own tween manager, which Update drives. The atlas has to be set before a card is,
 * and IntroduceAsync follows that order before waiting for the popup to close.
 */
#include "ingame/hud/UIInGameSpecialView.h"

#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewFade.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/hud/UISpecialStack.h"
#include "ingame/hud/UltimateCharge.h"
#include "platform/anim/TweenProps.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {

// Defined here, like the destructor, because the header only forward-declares TweenManager and
// unique_ptr needs the complete type to delete it.
UIInGameSpecialView::UIInGameSpecialView() : tweens_(std::make_unique<platform::anim::TweenManager>()) {}

UIInGameSpecialView::~UIInGameSpecialView() = default;

void UIInGameSpecialView::Initialize() {
    UIPopup::Initialize();
    Bind<CardView, CardViewE>();
    Bind<ui::UIButton, UIButtonE>();
    Bind<platform::ui::CanvasGroup, CanvasGroupE>();
    Bind<platform::ui::Label, UITextProE>();
    _cardView = Get<CardView>(CardViewE::Content_Card);
    _closeButton = Get<ui::UIButton>(UIButtonE::Content_Close);
    _typeDescriptionCanvasGroup = Get<platform::ui::CanvasGroup>(CanvasGroupE::Content_TypeDescription);
    _conditionText = Get<platform::ui::Label>(UITextProE::Content_TypeDescription_Condition);
    if (_cardView) _cardView->Initialize();
    // The layout's fixed texts are authored as keys of the language table.
    for (platform::ui::Label* label : GetGameObject().GetComponentsInChildren<platform::ui::Label>(true))
        if (label != _conditionText && label->Text().starts_with("Code.")) label->SetText(text::ExtensionLocalization::Localize(label->Text()));
    // The flag keeps a repeated Initialize from adding a second close handler.
    if (!wired_ && _closeButton) {
        wired_ = true;
        _closeButton->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { ClosePopupUI(); }));
    }
}

platform::async::Task<void> UIInGameSpecialView::IntroduceAsync(ui::IUIService& popups, managers::IAtlasService* atlas,
                                                                domain::Card& card, platform::async::CancellationToken ct,
                                                                UISpecialStack* stacks) {
    UIInGameSpecialView* popup = co_await popups.ShowPopupAsync<UIInGameSpecialView>(Key, ui::CanvasOrderType::Middle, nullptr, ct);
    if (!popup) {
        log::Error(std::string("[UIInGameSpecialView] the introduction's popup could not be opened"));
        co_return;
    }
    // The atlas goes in before UISet, since SetCard without one logs an error and binds no card.
    popup->SetAtlas(atlas);
    popup->UISet(card, card.Enhance());
    // Where the card is shown, taken now: the popup is gone once it has closed.
    const platform::engine::Transform* shown = popup->CardTransform();
    const Vector3 from = shown ? shown->Position() : Vector3{};
    co_await ui::WaitForClose(popup);
    // The transform may already be destroyed here, so the pointer is only tested for null and the
    // flight starts from the saved position. A cancelled token skips the trail.
    if (stacks && shown && !ct.IsCancellationRequested()) (void)stacks->LaunchTrail(card, from);
}

void UIInGameSpecialView::UISet(domain::Card& card, int32_t enhance) {
    SetCard(card, enhance);
    SetDescription(card);
}

void UIInGameSpecialView::SetCard(domain::Card& card, int32_t enhance) {
    if (!IsInitialized()) Initialize();
    if (!_cardView) return;
    // The view disposes the model it held when it takes the next one.
    _cardView->Deinitialize();
    // Cleared ahead of the atlas check, so the early return does not leave ViewModel() pointing at
    // a model the view has let go.
    _vm = nullptr;
    if (!atlas_) {
        log::Error(std::string(NoAtlasError));
        return;
    }
    auto model = std::make_unique<CardViewModel>(card, enhance, atlas_);
    // The raw pointer is taken before the move, which empties the unique_ptr.
    _vm = model.get();
    _cardView->Initialize(std::move(model));
    // An earlier fade still running would go on writing the same alpha, so it is ended before the
    // new one starts from 0.
    cardFade_.Kill();
    platform::ui::CanvasGroup* group = _cardView->Fade() ? _cardView->Fade()->RootCanvasGroup()
                                                         : _cardView->GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    if (group) {
        group->SetAlpha(0.0f);
        cardFade_ = platform::anim::DOFade(*group, 1.0f, _cardFadeDuration, tweens_.get());
        cardFade_.SetLink(GetGameObject());
    }
}

void UIInGameSpecialView::SetDescription(const domain::Card& card) {
    if (!IsInitialized()) Initialize();
    const bool shown = card.ChargeTrigger() != tables::BattleTrigger::None;
    // Ended ahead of both early returns, so hiding the block stops its fade too.
    conditionFade_.Kill();
    if (!_typeDescriptionCanvasGroup) return;
    _typeDescriptionCanvasGroup->GetGameObject().SetActive(shown);
    if (!shown) return;
    if (_conditionText) _conditionText->SetText(UltimateCharge::Describe(card));
    _typeDescriptionCanvasGroup->SetAlpha(0.0f);
    conditionFade_ = platform::anim::DOFade(*_typeDescriptionCanvasGroup, 1.0f, _typeDescriptionFadeDuration, tweens_.get());
    // The delay equals the length of the card's fade: with both durations at 0.18 s, the condition
    // fades in from 0.18 s to 0.36 s.
    conditionFade_.SetDelay(_cardFadeDuration).SetLink(GetGameObject());
}

platform::engine::Transform* UIInGameSpecialView::CardTransform() const {
    return _cardView ? &_cardView->GetGameObject().GetTransform() : nullptr;
}

bool UIInGameSpecialView::IsConditionShown() const {
    return _typeDescriptionCanvasGroup && _typeDescriptionCanvasGroup->GetGameObject().ActiveSelf();
}

float UIInGameSpecialView::ConditionAlpha() const {
    return _typeDescriptionCanvasGroup ? _typeDescriptionCanvasGroup->Alpha() : 0.0f;
}

void UIInGameSpecialView::Update() {
    // The fades advance only when their manager is ticked here; without this call the card and the
    // condition would stay at alpha 0.
    const auto& time = GetWorld().Time();
    tweens_->Update(time.DeltaTime, time.UnscaledDeltaTime);
}

void UIInGameSpecialView::OnDestroy() {
    // The fades end before the card view is torn down, and _vm is cleared once the view has given
    // up the model it points to.
    cardFade_.Kill();
    conditionFade_.Kill();
    if (_cardView) _cardView->Deinitialize();
    _vm = nullptr;
    UIPopup::OnDestroy();
}

}  // namespace cb::ingame
