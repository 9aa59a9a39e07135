/*
 * Turns a card into observable display values and wires them to a view's targets. BindModel fills
 * the values and follows the card's changes, with the refresh methods recomputing from card_ and
 * enhance_. BindTo subscribes the view to those values. The two sets of subscriptions are
 * separate: modelBindings_ belongs to the model and the other to the caller, so Reinitialize can
 * change the card while the view stays bound.
 */
#include "ingame/card/CardViewModel.h"

#include <stdexcept>

#include "domain/card/Card.h"
#include "ingame/card/CardDescPresenter.h"
#include "ingame/card/ICardView.h"
#include "text/language/LocalizationManager.h"

namespace cb::ingame {

std::vector<ICardStateTarget*> CardStateSlotTargets::AllBinders() const {
    // The first five entries are always present and may be null; the grades follow. With two
    // grades the result has seven entries.
    std::vector<ICardStateTarget*> all{Star, CardType, Dim, Cost, Trail};
    all.insert(all.end(), Grades.begin(), Grades.end());
    return all;
}

namespace {

template <class E>
void BindState(platform::reactive::ReactiveProperty<E>& value, ICardStateTarget* target, platform::reactive::CompositeDisposable& bindings) {
    // A null target means the view lacks that part. Otherwise Subscribe delivers the current value
    // at once, so the target needs no separate first write.
    if (target == nullptr) return;
    bindings.Add(value.Subscribe([target](const E& state) { target->SetState(StateName(state)); }));
}

void BindText(platform::reactive::ReactiveProperty<std::string>& value, ICardTextTarget* target, platform::reactive::CompositeDisposable& bindings) {
    if (target == nullptr) return;
    bindings.Add(value.Subscribe([target](const std::string& text) { target->SetText(text); }));
}

}  // namespace

CardViewModel::CardViewModel(domain::Card& card, int32_t enhance, managers::IAtlasService* atlas, domain::IBattleContext* battle)
    : ButtonText(text::LocalizationManager::GetLocalizedString(SelectButtonTextKey)),
      card_(&card),
      enhance_(enhance),
      atlas_(atlas),
      battle_(battle) {
    // Checked before BindModel, so a rejected model has not subscribed to the card.
    if (atlas_ == nullptr) throw std::invalid_argument("atlas");
    BindModel();
}

CardViewModel::~CardViewModel() { Dispose(); }

CardStarState CardViewModel::StarsFor(int32_t enhance) {
    // Levels above 3 still show three stars, so 5 gives Star3; 0 and negative levels give Star0.
    if (enhance >= 3) return CardStarState::Star3;
    if (enhance == 2) return CardStarState::Star2;
    if (enhance == 1) return CardStarState::Star1;
    return CardStarState::Star0;
}

CardCostState CardViewModel::CostStateFor(int32_t costDelta) {
    // The sign alone matters: -1 and -3 both give Decreased, 2 gives Increased.
    if (costDelta < 0) return CardCostState::Decreased;
    if (costDelta > 0) return CardCostState::Increased;
    return CardCostState::Default;
}

void CardViewModel::BindModel() {
    // Fills the values first, so the subscriptions below start from a complete state.
    RefreshAll();
    auto refreshCost = [this](const int32_t&) { RefreshCost(); };
    // These need no skip flag: a call made on subscribing recomputes the cost just shown.
    modelBindings_.Add(card_->DiscountRx().Subscribe(refreshCost));
    modelBindings_.Add(card_->ModifierDiscountRx().Subscribe(refreshCost));
    modelBindings_.Add(card_->SurchargeRx().Subscribe(refreshCost));
    // The current level is the one shown already: only later levels refresh.
    auto skipFirstLevel = std::make_shared<bool>(true);
    modelBindings_.Add(card_->EnhanceRx().Subscribe([this, skipFirstLevel](const int32_t& level) {
        // The exchange returns true once and false afterwards. The flag is shared through a
        // pointer because the callback may be copied, and every copy must see the same flag.
        if (std::exchange(*skipFirstLevel, false)) return;
        enhance_ = level;
        RefreshEnhanceDependent();
        RefreshCost();
    }));
    modelBindings_.Add(card_->OnDescriptionInvalidated().Subscribe([this](const bool& sparkle) {
        // The text is updated before the sparkle is sent, so the effect plays over the new
        // description.
        Description.SetValue(card_->GetDescription(enhance_, card_->BelongingBattle(battle_)));
        if (sparkle) descSparkle_.OnNext(platform::reactive::Unit{});
    }));
    // Every later change of the cost text flashes the cost once; the first value does not.
    auto skipFirstCost = std::make_shared<bool>(true);
    // Subscribed last: the refreshes above have already settled Cost, so the swallowed value is
    // the starting text and binding a card does not flash.
    modelBindings_.Add(Cost.Subscribe([this, skipFirstCost](const std::string&) {
        if (std::exchange(*skipFirstCost, false)) return;
        costSparkle_.OnNext(platform::reactive::Unit{});
    }));
}

void CardViewModel::RefreshAll() {
    RefreshCost();
    DisplayName.SetValue(card_->DisplayName());
    Description.SetValue(card_->GetDescription(enhance_, card_->BelongingBattle(battle_)));
    Icon.SetValue(card_->Icon());
    StarState.SetValue(StarsFor(enhance_));
    RefreshCardType();
    RefreshGradeBinder();
}

void CardViewModel::RefreshCost() {
    Cost.SetValue(card_->CostDisplayStringAt(enhance_));
    // A variable cost has no meaningful delta to colour, so it keeps the Default state whatever
    // CostDeltaAt would give.
    CostState.SetValue(card_->IsVariableCost() ? CardCostState::Default : CostStateFor(card_->CostDeltaAt(enhance_)));
}

void CardViewModel::RefreshCardType() {
    // By name: the table and the face number their members differently.
    switch (card_->ExecuteType()) {
        case tables::CardExecuteType::Attack: CardTypeState.SetValue(ingame::CardTypeState::Attack); break;
        case tables::CardExecuteType::Fortify: CardTypeState.SetValue(ingame::CardTypeState::Fortify); break;
        // Every other execute type shows as Skill, including any added to the table later.
        default: CardTypeState.SetValue(ingame::CardTypeState::Skill); break;
    }
}

void CardViewModel::RefreshGradeBinder() {
    const auto category = card_->CardCategory();
    switch (category) {
        case tables::CardCategory::Curse: GradeState.SetValue(CardGradeState::Curse); break;
        case tables::CardCategory::Special: GradeState.SetValue(CardGradeState::Special); break;
        case tables::CardCategory::Rare: GradeState.SetValue(CardGradeState::Rare); break;
        case tables::CardCategory::Hero: GradeState.SetValue(CardGradeState::Hero); break;
        default: GradeState.SetValue(CardGradeState::Normal); break;
    }
    // The trail needs both conditions: a Special card with ShowsTrail() false gets Off, as does a
    // Rare card with it true.
    TrailState.SetValue(ShowsTrail() && category == tables::CardCategory::Special ? CardEnableState::On
                                                                                   : CardEnableState::Off);
}

// Leaves the cost out; both callers follow it with RefreshCost.
void CardViewModel::RefreshEnhanceDependent() {
    Description.SetValue(card_->GetDescription(enhance_, card_->BelongingBattle(battle_)));
    StarState.SetValue(StarsFor(enhance_));
    RefreshCardType();
}

void CardViewModel::SetEnhance(int32_t enhance) {
    // An unchanged level returns early, with no refresh. A new level is stored in this model and
    // is not written to the card.
    if (enhance == enhance_) return;
    enhance_ = enhance;
    RefreshEnhanceDependent();
    RefreshCost();
}

void CardViewModel::Reinitialize(domain::Card& card, int32_t enhance) {
    // Drops the old card's subscriptions before card_ moves on. Cost's own flash subscription goes
    // too, so the new card's cost text arrives without a flash. A bound view keeps following the
    // same properties and needs no new BindTo.
    modelBindings_.Clear();
    card_ = &card;
    enhance_ = enhance;
    BindModel();
}

// The callbacks hold raw target pointers, and the click callback holds this model. The caller must
// therefore clear the bindings before either side is destroyed, as CardView::Deinitialize does.
void CardViewModel::BindTo(ICardView* view, platform::reactive::CompositeDisposable& bindings) {
    if (view == nullptr) return;
    BindText(Cost, view->CostTarget(), bindings);
    if (auto* icon = view->IconTarget()) {
        bindings.Add(Icon.Subscribe([icon](const core::IconSpritePtr& sprite) { icon->SetIcon(sprite); }));
    }
    BindText(DisplayName, view->DisplayNameTarget(), bindings);
    BindText(Description, view->DescriptionTarget(), bindings);
    if (const auto* slots = view->StateSlotTargets()) {
        BindState(StarState, slots->Star, bindings);
        BindState(CardTypeState, slots->CardType, bindings);
        BindState(EnableState, slots->Dim, bindings);
        BindState(CostState, slots->Cost, bindings);
        BindState(TrailState, slots->Trail, bindings);
        for (auto* grade : slots->Grades) BindState(GradeState, grade, bindings);
    }
    if (auto* button = view->ButtonTarget()) {
        // Visibility, position and clicks need a real button; the label and state targets are
        // bound even without one.
        if (button->HasButton()) {
            bindings.Add(IsButtonVisible.Subscribe([button](const bool& visible) { button->SetVisible(visible); }));
            bindings.Add(ButtonY.Subscribe([button](const std::optional<float>& y) { button->SetY(y); }));
            bindings.Add(button->OnClick([this] { OnButtonClick(); }));
        }
        BindText(ButtonText, button->LabelTarget(), bindings);
        BindState(ButtonState, button->StateTarget(), bindings);
    }
    if (auto* glow = view->GlowTarget()) {
        bindings.Add(GlowState.Subscribe([glow](const CardGlowState& state) { glow->ApplyState(state); }));
        // Sparkles are events, not values: one sent before this subscription is not replayed to
        // the view.
        bindings.Add(costSparkle_.Subscribe([glow](const platform::reactive::Unit&) { glow->CostSparkle(); }));
        bindings.Add(descSparkle_.Subscribe([glow](const platform::reactive::Unit&) { glow->Sparkle(); }));
    }
}

void CardViewModel::Dispose() {
    // Reached from the view's Deinitialize and again from the destructor, so the second call must
    // do nothing.
    if (disposed_) return;
    disposed_ = true;
    // Ends the card's subscriptions first, so a card change cannot write to a property that is
    // already disposed.
    modelBindings_.Dispose();
    Cost.Dispose();
    Icon.Dispose();
    DisplayName.Dispose();
    Description.Dispose();
    GlowState.Dispose();
    StarState.Dispose();
    CardTypeState.Dispose();
    CostState.Dispose();
    GradeState.Dispose();
    EnableState.Dispose();
    TrailState.Dispose();
    IsButtonVisible.Dispose();
    ButtonText.Dispose();
    ButtonState.Dispose();
    ButtonY.Dispose();
    costSparkle_.Dispose();
    descSparkle_.Dispose();
}

void CardViewModel::ExtraDescriptionView(bool show, std::span<const ui::SpeachDirection> order) {
    // A request to show without a card or view falls through to Hide, so it closes the bubble
    // instead of leaving an old one open.
    if (show && card_ && view_) CardDescPresenter::Show(*card_, view_->DescriptionAnchor(), order, atlas_);
    else CardDescPresenter::Hide();
}

}  // namespace cb::ingame
