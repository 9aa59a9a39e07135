#pragma once
// The special card's information popup ("UIInGameSpecialView", Middle layer): the card at its
// enhance level, fading in, and under it the condition that charges its stack, fading in after
// the card. A tap on a stack that cannot generate opens it; the battle's first special card is
// introduced with it too. Its close button closes it. Every part of its layout may be missing:
// a missing one is logged by the binding and skipped.

#include <memory>

#include "platform/anim/Tween.h"
#include "platform/async/Task.h"
#include "ui/framework/UIPopup.h"

namespace cb::domain {
class Card;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
}  // namespace cb::managers
namespace cb::platform::anim {
class TweenManager;
}  // namespace cb::platform::anim
namespace cb::platform::engine {
class Transform;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {
class IUIService;
class UIButton;
}  // namespace cb::ui

namespace cb::ingame {

class CardView;
class UISpecialStack;
class CardViewModel;

class UIInGameSpecialView final : public ui::UIPopup {
public:
    static constexpr const char* Key = "UIInGameSpecialView";
    static constexpr std::string_view NoAtlasError = "[UIInGameSpecialView] 아틀라스 서비스 없음 — 카드를 표시하지 않습니다";

    UIInGameSpecialView();
    ~UIInGameSpecialView() override;

    void Initialize() override;
    // The battle's introduction of a special card: the popup with the card and its condition on
    // the Middle layer; completes once it has closed (at once when it cannot be opened). With the
    // stacks given, a trail card then flies from where the popup showed the card to its stack.
    static platform::async::Task<void> IntroduceAsync(ui::IUIService& popups, managers::IAtlasService* atlas, domain::Card& card,
                                                      platform::async::CancellationToken ct, UISpecialStack* stacks = nullptr);
    // Where the card's art is resolved; without one the card stays unbound (logged).
    void SetAtlas(managers::IAtlasService* atlas) { atlas_ = atlas; }

    void UISet(domain::Card& card, int32_t enhance);
    void SetCard(domain::Card& card, int32_t enhance);
    // The condition block is shown only for a card that a battle trigger charges.
    void SetDescription(const domain::Card& card);

    platform::engine::Transform* CardTransform() const;
    CardView* ShownCard() const { return _cardView; }
    CardViewModel* ViewModel() const { return _vm; }
    bool IsConditionShown() const;
    float ConditionAlpha() const;
    const platform::ui::Label* ConditionText() const { return _conditionText; }
    ui::UIButton* CloseButton() const { return _closeButton; }

    float _cardFadeDuration = 0.18f;
    float _typeDescriptionFadeDuration = 0.18f;

    void Update() override;

protected:
    void OnDestroy() override;

private:
    enum class CardViewE { Content_Card };
    friend constexpr auto BindingNames(CardViewE) { return std::to_array<std::string_view>({"Content_Card"}); }
    enum class UIButtonE { Content_Close };
    friend constexpr auto BindingNames(UIButtonE) { return std::to_array<std::string_view>({"Content_Close"}); }
    enum class CanvasGroupE { Content_TypeDescription };
    friend constexpr auto BindingNames(CanvasGroupE) { return std::to_array<std::string_view>({"Content_TypeDescription"}); }
    enum class UITextProE { Content_TypeDescription_Condition };
    friend constexpr auto BindingNames(UITextProE) { return std::to_array<std::string_view>({"Content_TypeDescription_Condition"}); }

    CardView* _cardView = nullptr;
    ui::UIButton* _closeButton = nullptr;
    platform::ui::CanvasGroup* _typeDescriptionCanvasGroup = nullptr;
    platform::ui::Label* _conditionText = nullptr;
    // Bound to the card view, which owns and disposes it.
    CardViewModel* _vm = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    platform::anim::Tween cardFade_;
    platform::anim::Tween conditionFade_;
    std::unique_ptr<platform::anim::TweenManager> tweens_;
    bool wired_ = false;
};

}  // namespace cb::ingame
