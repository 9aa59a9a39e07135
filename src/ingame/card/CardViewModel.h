#pragma once
// One card at one enhance level as reactive display values (texts, sprite, small states) that a
// card face mirrors. Screens derive from it for their behaviour; CardPreviewViewModel adds
// nothing. The view a model is bound to owns it and disposes it when unbound.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/pool/IconSprite.h"
#include "ingame/card/CardViewStates.h"
#include "platform/reactive/CompositeDisposable.h"
#include "platform/reactive/ReactiveCommand.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subject.h"
#include "ui/speach/SpeachPlacement.h"

namespace cb::domain {
class Card;
class IBattleContext;
}

namespace cb::managers {
class IAtlasService;
}

namespace cb::ingame {

class ICardView;

class CardViewModel {
public:
    // Localization key of the default button label.
    static constexpr const char* SelectButtonTextKey = "Code.CardViewModel.Select";

    // A missing atlas is a caller's fault: std::invalid_argument naming "atlas". The card must
    // outlive the model (or be replaced by Reinitialize first). The battle the card is shown in
    // (null outside one) gives the in-battle description while the card is one of its cards.
    CardViewModel(domain::Card& card, int32_t enhance, managers::IAtlasService* atlas, domain::IBattleContext* battle = nullptr);
    virtual ~CardViewModel();
    CardViewModel(const CardViewModel&) = delete;
    CardViewModel& operator=(const CardViewModel&) = delete;

    // Mirrors every value on the view's parts that exist; subscriptions go into `bindings`.
    virtual void BindTo(ICardView* view, platform::reactive::CompositeDisposable& bindings);
    virtual void SetCardView(ICardView* view) { view_ = view; }
    virtual void OnButtonClick() {}
    // Whether a special card shows its trail decoration here (the hand's cards do).
    virtual bool ShowsTrail() const { return false; }
    // Ends the model's subscriptions and closes its values; a second call does nothing.
    virtual void Dispose();
    bool IsDisposed() const noexcept { return disposed_; }

    // Shows another card (the view binding stays).
    void Reinitialize(domain::Card& card, int32_t enhance);
    // Refreshes description, stars, type and cost when the level differs; grade and trail stay.
    void SetEnhance(int32_t enhance);
    void SetDimmed(bool dimmed) { EnableState.SetValue(dimmed ? CardEnableState::Off : CardEnableState::On); }
    void TriggerDescriptionSparkle() { descSparkle_.OnNext(platform::reactive::Unit{}); }
    // Shows the card's description bubbles beside the bound view (sides tried in order), or
    // hides every description bubble.
    void ExtraDescriptionView(bool show, std::span<const ui::SpeachDirection> order);

    domain::Card& Card() const noexcept { return *card_; }
    int32_t Enhance() const noexcept { return enhance_; }
    ICardView* CardViewRef() const noexcept { return view_; }
    managers::IAtlasService* Atlas() const noexcept { return atlas_; }

    platform::reactive::Subject<platform::reactive::Unit>& OnCostSparkle() noexcept { return costSparkle_; }
    platform::reactive::Subject<platform::reactive::Unit>& OnDescriptionSparkle() noexcept { return descSparkle_; }

    platform::reactive::ReactiveProperty<std::string> Cost;
    platform::reactive::ReactiveProperty<core::IconSpritePtr> Icon;
    platform::reactive::ReactiveProperty<std::string> DisplayName;
    platform::reactive::ReactiveProperty<std::string> Description;
    platform::reactive::ReactiveProperty<CardGlowState> GlowState{CardGlowState::None};
    platform::reactive::ReactiveProperty<CardStarState> StarState{CardStarState::Star0};
    platform::reactive::ReactiveProperty<ingame::CardTypeState> CardTypeState{ingame::CardTypeState::Skill};
    platform::reactive::ReactiveProperty<CardCostState> CostState{CardCostState::Default};
    platform::reactive::ReactiveProperty<CardGradeState> GradeState{CardGradeState::Normal};
    platform::reactive::ReactiveProperty<CardEnableState> EnableState{CardEnableState::On};
    platform::reactive::ReactiveProperty<CardEnableState> TrailState{CardEnableState::Off};
    platform::reactive::ReactiveProperty<bool> IsButtonVisible{false};
    platform::reactive::ReactiveProperty<std::string> ButtonText;
    platform::reactive::ReactiveProperty<CardEnableState> ButtonState{CardEnableState::On};
    platform::reactive::ReactiveProperty<std::optional<float>> ButtonY;

    // Derived values, exposed for the tables that drive them.
    static CardStarState StarsFor(int32_t enhance);
    static CardCostState CostStateFor(int32_t costDelta);

protected:
    // Subclasses that change ShowsTrail refresh the grade and trail after construction.
    void RefreshGradeBinder();

private:
    void BindModel();
    void RefreshAll();
    void RefreshCost();
    void RefreshCardType();
    void RefreshEnhanceDependent();

    domain::Card* card_;
    int32_t enhance_;
    managers::IAtlasService* atlas_;
    domain::IBattleContext* battle_;
    ICardView* view_ = nullptr;
    platform::reactive::CompositeDisposable modelBindings_;
    platform::reactive::Subject<platform::reactive::Unit> costSparkle_;
    platform::reactive::Subject<platform::reactive::Unit> descSparkle_;
    bool disposed_ = false;
};

// A preview of a card (change popups, the description bubble's card): the base behaviour.
class CardPreviewViewModel final : public CardViewModel {
public:
    using CardViewModel::CardViewModel;
};

}  // namespace cb::ingame
