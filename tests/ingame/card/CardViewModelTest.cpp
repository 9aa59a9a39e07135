/*
 * Drives card view models against recorders that log what each part of a card face is told. A test
 * builds a domain card, puts a model over it, binds the model to a RecordingFace, then changes the
 * card or the model and reads the model's properties or the recorded lists. Binding pushes the
 * current states and texts at once, so those lists start with one entry and grow with later
 * changes. The CompositeDisposable given to BindTo holds the subscriptions, and clearing it cuts
 * the face off while the model lives on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/card/ICardView.h"
#include "managers/atlas/AtlasManager.h"
#include "tests/fixtures/NullAtlas.h"

namespace cb::ingame {
namespace {

using NoSprites = testfixtures::NullAtlas;

using tables::CardCategory;
using tables::CardExecuteType;

// One level of a card. The defaults let a test write {{}} for a single level with fixed cost 1 and
// type Attack, or {{2}} to set only the cost.
struct AbilitySpec {
    int32_t cost = 1;
    CardExecuteType type = CardExecuteType::Attack;
    bool variable = false;
};

std::unique_ptr<domain::Card> MakeCard(CardCategory category, std::vector<AbilitySpec> levels) {
    tables::CardRow row;
    row.Id = 7;
    row.CardCode = "strike";
    row.CardCategory = category;
    std::vector<domain::CardAbility> abilities;
    for (size_t i = 0; i < levels.size(); ++i) {
        domain::CardAbility ability;
        ability.HasRow = true;
        // The position in the list becomes the level: in {{1, Attack}, {3, Skill}} the cost 3
        // belongs to enhance level 1.
        ability.Level = static_cast<int32_t>(i);
        ability.Cost = levels[i].cost;
        ability.ExecuteType = levels[i].type;
        ability.IsVariableCost = levels[i].variable;
        abilities.push_back(ability);
    }
    return std::make_unique<domain::Card>(std::move(row), std::move(abilities));
}

class StateRecorder final : public ICardStateTarget {
public:
    // Repeated names are kept, so the length of the list shows how often a part was refreshed, not
    // just its last state.
    void SetState(std::string_view name) override { states.emplace_back(name); }
    std::vector<std::string> states;
};

class TextRecorder final : public ICardTextTarget {
public:
    void SetText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class GlowRecorder final : public ICardGlowTarget {
public:
    void ApplyState(CardGlowState state) override { applied.push_back(state); }
    void CostSparkle() override { ++costSparkles; }
    void Sparkle() override { ++sparkles; }
    std::vector<CardGlowState> applied;
    int costSparkles = 0;
    int sparkles = 0;
};

class ButtonRecorder final : public ICardButtonTarget {
public:
    // A button target can exist and still report no button. That case differs from a null
    // ButtonTarget and is bound differently.
    bool HasButton() const override { return present; }
    void SetVisible(bool visible) override { shown.push_back(visible); }
    void SetY(std::optional<float> y) override { ys.push_back(y); }
    ICardTextTarget* LabelTarget() override { return &label; }
    ICardStateTarget* StateTarget() override { return &state; }
    platform::reactive::Subscription OnClick(std::function<void()> handler) override {
        click = std::move(handler);
        // Disposing the subscription empties the stored handler, which is how a test sees that the
        // click was unbound. The lambda holds this, so the recorder must outlive the subscription.
        return platform::reactive::Subscription([this] { click = {}; });
    }
    bool present = true;
    std::vector<bool> shown;
    std::vector<std::optional<float>> ys;
    TextRecorder label;
    StateRecorder state;
    std::function<void()> click;
};

// A face whose parts can each be left out.
class RecordingFace final : public ICardView {
public:
    // The slots point at this object's own recorders, so a copied face would still report into the
    // first one.
    explicit RecordingFace(bool withParts = true) : withParts_(withParts) {
        slots.Star = &star;
        slots.CardType = &type;
        slots.Dim = &dim;
        slots.Cost = &costState;
        slots.Trail = &trail;
        // The null in the middle checks that binding skips an empty grade slot and goes on to the
        // one after it.
        slots.Grades = {&gradeA, nullptr, &gradeB};
    }
    // With withParts false, every accessor returns null, which stands for a face that has none of
    // its parts. Icon and description are null in both modes, so no test here depends on card art.
    ICardTextTarget* CostTarget() override { return withParts_ ? &cost : nullptr; }
    ICardIconTarget* IconTarget() override { return nullptr; }
    ICardTextTarget* DisplayNameTarget() override { return withParts_ ? &name : nullptr; }
    ICardTextTarget* DescriptionTarget() override { return nullptr; }
    const CardStateSlotTargets* StateSlotTargets() override { return withParts_ ? &slots : nullptr; }
    ICardGlowTarget* GlowTarget() override { return withParts_ ? &glow : nullptr; }
    ICardButtonTarget* ButtonTarget() override { return withParts_ ? &button : nullptr; }

    TextRecorder cost, name;
    StateRecorder star, type, dim, costState, trail, gradeA, gradeB;
    GlowRecorder glow;
    ButtonRecorder button;
    CardStateSlotTargets slots;

private:
    bool withParts_;
};

class TrailingModel final : public CardViewModel {
public:
    TrailingModel(domain::Card& card, int32_t enhance, managers::IAtlasService* atlas) : CardViewModel(card, enhance, atlas) {
        // While the base constructor runs, virtual calls do not reach this class's ShowsTrail, so
        // the grade and trail states are worked out again here, once the override is in effect.
        RefreshGradeBinder();
    }
    bool ShowsTrail() const override { return true; }
};

TEST(CardViewStates, NamesAreTheMemberNames) {
    EXPECT_EQ(StateName(CardGlowState::OriginSpecial), "OriginSpecial");
    EXPECT_EQ(StateName(CardGlowState::UseSkill), "UseSkill");
    EXPECT_EQ(StateName(CardStarState::Star3), "Star3");
    EXPECT_EQ(StateName(CardTypeState::Fortify), "Fortify");
    EXPECT_EQ(StateName(CardCostState::Decreased), "Decreased");
    EXPECT_EQ(StateName(CardGradeState::Curse), "Curse");
    EXPECT_EQ(StateName(CardEnableState::Off), "Off");
    // Values outside the enum, above or below, give an empty name and not a read past the name
    // list.
    EXPECT_EQ(StateName(static_cast<CardGradeState>(9)), "");
    EXPECT_EQ(StateName(static_cast<CardStarState>(-1)), "");
}

TEST(CardViewModel, MissingAtlasIsRefusedByName) {
    auto card = MakeCard(CardCategory::Normal, {{}});
    try {
        CardPreviewViewModel model(*card, 0, nullptr);
        FAIL() << "constructed without an atlas";
    } catch (const std::invalid_argument& e) {
        // The message is exactly the argument's name, so changing its wording breaks this check.
        EXPECT_STREQ(e.what(), "atlas");
    }
}

TEST(CardViewModel, StarsByEnhanceLevel) {
    // Levels are clamped to the range 0 to 3: -1 shows Star0 and 5 shows Star3.
    const std::vector<std::pair<int32_t, CardStarState>> cases{
        {-1, CardStarState::Star0}, {0, CardStarState::Star0}, {1, CardStarState::Star1},
        {2, CardStarState::Star2},  {3, CardStarState::Star3}, {5, CardStarState::Star3}};
    for (const auto& [level, stars] : cases) EXPECT_EQ(CardViewModel::StarsFor(level), stars) << level;
}

TEST(CardViewModel, GradeAndTrailByCategory) {
    struct Case {
        CardCategory category;
        CardGradeState grade;
        bool trailWhenShown;
    };
    // Event has no grade of its own and falls back to Normal. The trail needs two things at once,
    // the Special category and a model whose ShowsTrail is true.
    const std::vector<Case> cases{{CardCategory::Normal, CardGradeState::Normal, false},
                                  {CardCategory::Event, CardGradeState::Normal, false},
                                  {CardCategory::Curse, CardGradeState::Curse, false},
                                  {CardCategory::Special, CardGradeState::Special, true},
                                  {CardCategory::Rare, CardGradeState::Rare, false},
                                  {CardCategory::Hero, CardGradeState::Hero, false}};
    NoSprites atlas;
    for (const auto& c : cases) {
        auto card = MakeCard(c.category, {{}});
        CardPreviewViewModel preview(*card, 0, &atlas);
        TrailingModel hand(*card, 0, &atlas);
        EXPECT_EQ(preview.GradeState.Value(), c.grade);
        // Off for Special as well, because a preview does not show trails.
        EXPECT_EQ(preview.TrailState.Value(), CardEnableState::Off);
        EXPECT_EQ(hand.TrailState.Value(), c.trailWhenShown ? CardEnableState::On : CardEnableState::Off);
    }
}

TEST(CardViewModel, TypeByExecuteTypeName) {
    const std::vector<std::pair<CardExecuteType, CardTypeState>> cases{{CardExecuteType::Attack, CardTypeState::Attack},
                                                                       {CardExecuteType::Skill, CardTypeState::Skill},
                                                                       {CardExecuteType::Fortify, CardTypeState::Fortify}};
    NoSprites atlas;
    for (const auto& [type, state] : cases) {
        auto card = MakeCard(CardCategory::Normal, {{1, type}});
        CardPreviewViewModel model(*card, 0, &atlas);
        EXPECT_EQ(model.CardTypeState.Value(), state);
    }
}

TEST(CardViewModel, DiscountShowsLowerCostAndSparklesOnce) {
    NoSprites atlas;
    auto card = MakeCard(CardCategory::Normal, {{2}});
    RecordingFace face;
    platform::reactive::CompositeDisposable bindings;
    CardPreviewViewModel model(*card, 0, &atlas);
    model.BindTo(&face, bindings);
    // Binding delivers the current cost once, as text; the sparkle is reserved for changes after
    // that.
    EXPECT_EQ(face.cost.texts, std::vector<std::string>{"2"});
    EXPECT_EQ(face.glow.costSparkles, 0) << "binding must not sparkle";

    card->SetDiscount(1);
    EXPECT_EQ(model.Cost.Value(), "1");
    EXPECT_EQ(model.CostState.Value(), CardCostState::Decreased);
    EXPECT_EQ(face.costState.states.back(), "Decreased");
    EXPECT_EQ(face.glow.costSparkles, 1);

    // A new discount replaces the old one: 2 - (-1) gives 3. Had the two been added up, the cost
    // would be back at 2 and the state would not be Increased.
    card->SetDiscount(-1);
    EXPECT_EQ(model.Cost.Value(), "3");
    EXPECT_EQ(model.CostState.Value(), CardCostState::Increased);
    EXPECT_EQ(face.glow.costSparkles, 2);
}

TEST(CardViewModel, VariableCostStaysDefault) {
    NoSprites atlas;
    auto card = MakeCard(CardCategory::Normal, {{2, CardExecuteType::Attack, true}});
    CardPreviewViewModel model(*card, 0, &atlas);
    card->SetDiscount(1);
    // A variable cost is shown as X, and a discount changes neither the text nor the state,
    // although a fixed cost of 2 would drop to 1 here.
    EXPECT_EQ(model.Cost.Value(), "X");
    EXPECT_EQ(model.CostState.Value(), CardCostState::Default);
}

TEST(CardViewModel, SetEnhanceRefreshesLevelValuesOnlyOnChange) {
    NoSprites atlas;
    auto card = MakeCard(CardCategory::Special, {{1, CardExecuteType::Attack}, {3, CardExecuteType::Skill}});
    TrailingModel model(*card, 0, &atlas);
    RecordingFace face;
    platform::reactive::CompositeDisposable bindings;
    model.BindTo(&face, bindings);

    model.SetEnhance(0);
    // The single entry comes from binding; setting the level already held must not push the stars
    // again.
    EXPECT_EQ(face.star.states.size(), 1u) << "same level refreshed";

    // This moves the model's level but not the card's. Cost and stars are read at the model's
    // level, giving 3 and Star1, while the type is read at the card's own level, still 0, and
    // stays Attack.
    model.SetEnhance(1);
    EXPECT_EQ(model.Enhance(), 1);
    EXPECT_EQ(model.StarState.Value(), CardStarState::Star1);
    EXPECT_EQ(model.Cost.Value(), "3");
    EXPECT_EQ(model.CardTypeState.Value(), CardTypeState::Attack) << "type follows the card's own level";
    EXPECT_EQ(model.TrailState.Value(), CardEnableState::On);
    // The grade comes from the category, which a level change leaves alone, so the face gets no
    // second entry.
    EXPECT_EQ(face.gradeA.states, std::vector<std::string>{"Special"}) << "grade refreshed";
}

TEST(CardViewModel, CardLevelChangeFollowsButNotItsCurrentValue) {
    NoSprites atlas;
    auto card = MakeCard(CardCategory::Normal, {{1, CardExecuteType::Attack}, {0, CardExecuteType::Fortify}});
    CardPreviewViewModel model(*card, 0, &atlas);
    EXPECT_EQ(model.Enhance(), 0);
    // Here the card itself changes level and the model follows, so the type moves too, unlike
    // after a SetEnhance on the model alone.
    card->SetEnhance(1);
    EXPECT_EQ(model.Enhance(), 1);
    EXPECT_EQ(model.StarState.Value(), CardStarState::Star1);
    EXPECT_EQ(model.CardTypeState.Value(), CardTypeState::Fortify);
    // A cost of zero is a real value and is shown as the text 0.
    EXPECT_EQ(model.Cost.Value(), "0");
}

TEST(CardViewModel, BindsEveryPresentPartAndSkipsMissingOnes) {
    NoSprites atlas;
    auto card = MakeCard(CardCategory::Rare, {{1, CardExecuteType::Fortify}});
    // The level is 2 although the card has just one ability row: the stars depend on the level
    // number, not on how many rows exist.
    CardPreviewViewModel model(*card, 2, &atlas);
    RecordingFace face;
    platform::reactive::CompositeDisposable bindings;
    model.BindTo(&face, bindings);
    EXPECT_EQ(face.star.states, std::vector<std::string>{"Star2"});
    EXPECT_EQ(face.type.states, std::vector<std::string>{"Fortify"});
    // The dim state reads the other way round: On means the card is not dimmed, and
    // SetDimmed(true) turns it Off.
    EXPECT_EQ(face.dim.states, std::vector<std::string>{"On"});
    EXPECT_EQ(face.trail.states, std::vector<std::string>{"Off"});
    EXPECT_EQ(face.gradeA.states, std::vector<std::string>{"Rare"});
    EXPECT_EQ(face.gradeB.states, std::vector<std::string>{"Rare"});
    EXPECT_EQ(face.glow.applied, std::vector<CardGlowState>{CardGlowState::None});

    model.SetDimmed(true);
    model.GlowState.SetValue(CardGlowState::View);
    model.TriggerDescriptionSparkle();
    EXPECT_EQ(face.dim.states.back(), "Off");
    EXPECT_EQ(face.glow.applied.back(), CardGlowState::View);
    EXPECT_EQ(face.glow.sparkles, 1);

    // Clearing the bindings ends the pushes to the face but leaves the model usable, so undimming
    // it changes the model without adding an entry here.
    bindings.Clear();
    model.SetDimmed(false);
    EXPECT_EQ(face.dim.states.back(), "Off") << "an unbound face still follows";

    RecordingFace bare(false);
    model.BindTo(&bare, bindings);
    // A null face is accepted and ignored, just as a face whose targets are all null.
    model.BindTo(nullptr, bindings);
    model.SetDimmed(true);
    EXPECT_TRUE(bare.dim.states.empty());
}

TEST(CardViewModel, DescriptionInvalidationSparklesOnlyWhenAsked) {
    NoSprites atlas;
    auto card = MakeCard(CardCategory::Normal, {{1}});
    CardPreviewViewModel model(*card, 0, &atlas);
    RecordingFace face;
    platform::reactive::CompositeDisposable bindings;
    model.BindTo(&face, bindings);
    // The flag sent with the invalidation decides whether the card sparkles; false still reports
    // the change but stays quiet.
    card->OnDescriptionInvalidated().OnNext(false);
    EXPECT_EQ(face.glow.sparkles, 0);
    card->OnDescriptionInvalidated().OnNext(true);
    EXPECT_EQ(face.glow.sparkles, 1);
}

TEST(CardViewModel, ReinitializeShowsTheNewCardAndForgetsTheOld) {
    NoSprites atlas;
    auto first = MakeCard(CardCategory::Normal, {{1}});
    auto second = MakeCard(CardCategory::Hero, {{4, CardExecuteType::Skill}});
    CardPreviewViewModel model(*first, 0, &atlas);
    RecordingFace face;
    platform::reactive::CompositeDisposable bindings;
    model.BindTo(&face, bindings);
    // The existing bindings are kept: the new card's values reach the same face without another
    // BindTo.
    model.Reinitialize(*second, 0);
    EXPECT_EQ(face.cost.texts.back(), "4");
    EXPECT_EQ(face.gradeA.states.back(), "Hero");
    // Counting entries catches even a push that repeats the text already shown, which comparing
    // the last text would miss.
    const auto costsShown = face.cost.texts.size();
    first->SetDiscount(1);
    EXPECT_EQ(face.cost.texts.size(), costsShown) << "the old card still drives the face";
}

TEST(CardViewModel, DisposeTwiceIsHarmlessAndStopsFollowingTheCard) {
    NoSprites atlas;
    auto card = MakeCard(CardCategory::Normal, {{2}});
    CardPreviewViewModel model(*card, 0, &atlas);
    RecordingFace face;
    platform::reactive::CompositeDisposable bindings;
    model.BindTo(&face, bindings);
    model.Dispose();
    // The second call must do nothing. The face's bindings are still held at this point, so the
    // unchanged cost list below shows that the model stopped listening to the card.
    model.Dispose();
    EXPECT_TRUE(model.IsDisposed());
    card->SetDiscount(1);
    EXPECT_EQ(face.cost.texts, std::vector<std::string>{"2"});
}

class CountingClicks final : public CardViewModel {
public:
    using CardViewModel::CardViewModel;
    void OnButtonClick() override { ++clicks; }
    int clicks = 0;
};

TEST(CardViewModel, ButtonFollowsTheModelAndReportsClicks) {
    NoSprites atlas;
    auto card = MakeCard(CardCategory::Normal, {{1}});
    CountingClicks model(*card, 0, &atlas);
    RecordingFace face;
    platform::reactive::CompositeDisposable bindings;
    model.BindTo(&face, bindings);
    // The button starts hidden, yet its label and state are filled in at once, so it is ready when
    // it becomes visible.
    EXPECT_EQ(face.button.shown, std::vector<bool>{false});
    EXPECT_EQ(face.button.label.texts, std::vector<std::string>{model.ButtonText.Value()});
    EXPECT_EQ(face.button.state.states, std::vector<std::string>{"On"});

    model.IsButtonVisible.SetValue(true);
    model.ButtonY.SetValue(-40.0f);
    model.ButtonY.SetValue(std::nullopt);
    model.ButtonState.SetValue(CardEnableState::Off);
    // Calling an empty std::function throws, so the test stops here if binding did not register a
    // handler.
    ASSERT_TRUE(face.button.click);
    face.button.click();
    EXPECT_EQ(face.button.shown.back(), true);
    // The leading nullopt is the value pushed by binding. The extra parentheses are needed because
    // the macro would otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(face.button.ys, (std::vector<std::optional<float>>{std::nullopt, -40.0f, std::nullopt}));
    EXPECT_EQ(face.button.state.states.back(), "Off");
    EXPECT_EQ(model.clicks, 1);

    bindings.Clear();
    EXPECT_FALSE(face.button.click) << "click kept after unbinding";

    RecordingFace noButton;
    noButton.button.present = false;
    model.BindTo(&noButton, bindings);
    EXPECT_TRUE(noButton.button.shown.empty());
    EXPECT_FALSE(noButton.button.click);
    // Visibility and click are skipped when there is no button, but the state target is still
    // bound, and it receives the Off set earlier on the model.
    EXPECT_EQ(noButton.button.state.states, std::vector<std::string>{"Off"}) << "state binder driven without a button";
}

TEST(CardStateSlotTargets, AllBindersInSlotOrder) {
    StateRecorder a, b, c, d, e, g1, g2;
    CardStateSlotTargets slots{&a, &b, &c, &d, &e, {&g1, &g2}};
    // The five single slots come first in declaration order, followed by the grades in list order.
    const std::vector<ICardStateTarget*> expected{&a, &b, &c, &d, &e, &g1, &g2};
    EXPECT_EQ(slots.AllBinders(), expected);
}

}  // namespace
}  // namespace cb::ingame
