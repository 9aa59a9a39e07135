// The small card cell over a hand-built layout.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/card/Card.h"
#include "platform/anim/Tween.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tables/schema/SheetEnums.h"
#include "tests/fixtures/NamedIcons.h"
#include "ui/cardmini/CardMiniView.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ui::test {
namespace {

using tables::CardCategory;

// The caller owns the card and the view hands back the same pointer, so the card must stay alive
// while the view is used with it. The code "guard" returns in the expected sprite address and
// click events.
std::unique_ptr<domain::Card> MakeCard(CardCategory category) {
    tables::CardRow row;
    row.Id = 3;
    row.CardCode = "guard";
    row.CardCategory = category;
    return std::make_unique<domain::Card>(std::move(row));
}

class CardMiniViewTest : public ::testing::Test {
protected:
    // Card art resolves to its name, as if the atlas held every sprite (the cell shows the name
    // of art it cannot load).
    testfixtures::NamedIconsScope icons;
    platform::engine::World world;
    platform::anim::TweenManager tweens;

    // Builds the cell in the order the view needs: children first, then the component, its tweens
    // and Initialize. With `withParts` false the object has no children at all.
    CardMiniView& MakeCell(bool withParts = true) {
        platform::engine::GameObject& go = world.CreateGameObject("Cell");
        // The order of creation fixes the child indices: Grade 0, Icon 1, Count 2, Dimmed 3, Check
        // 4. Part() relies on it, so a new child belongs at the end.
        if (withParts) {
            auto& grade = world.CreateGameObject("Grade", &go).AddComponent<UIStateBinder>();
            std::vector<StateBinding> states;
            // Each state has a name and nothing to apply, which is enough for the tests, as they
            // read only the binder's current state.
            for (const char* name : {"Normal", "Curse", "Special", "Rare", "Hero", "Event"}) {
                StateBinding s;
                s.stateName = name;
                states.push_back(std::move(s));
            }
            grade.SetBindings(std::move(states));
            world.CreateGameObject("Icon", &go).AddComponent<platform::ui::Image>();
            world.CreateGameObject("Count", &go).AddComponent<platform::ui::Label>();
            world.CreateGameObject("Dimmed", &go);
            world.CreateGameObject("Check", &go);
        }
        auto& view = go.AddComponent<CardMiniView>();
        view.SetTweens(&tweens);
        view.Initialize();
        return view;
    }
    static platform::engine::GameObject* Part(CardMiniView& v, int index) { return v.GetGameObject().Child(index); }
};

TEST_F(CardMiniViewTest, GradeStateIsTheCategoryName) {
    const std::vector<std::pair<CardCategory, std::string>> cases{{CardCategory::Normal, "Normal"},
                                                                  {CardCategory::Curse, "Curse"},
                                                                  {CardCategory::Special, "Special"},
                                                                  {CardCategory::Rare, "Rare"},
                                                                  {CardCategory::Hero, "Hero"},
                                                                  {CardCategory::Event, "Event"}};
    // One cell serves all the cases, so each card must replace the state left by the card before
    // it.
    CardMiniView& view = MakeCell();
    for (const auto& [category, name] : cases) {
        auto card = MakeCard(category);
        view.SetCard(card.get());
        ASSERT_TRUE(view.GradeStateBinder()->CurrentState().has_value());
        EXPECT_EQ(*view.GradeStateBinder()->CurrentState(), name);
        EXPECT_EQ(view.Card(), card.get());
        // The card is freed at the end of this pass, so the view lets go of it first.
        view.SetCard(nullptr);
    }
}

TEST_F(CardMiniViewTest, ClearingTheCardKeepsTheVisuals) {
    CardMiniView& view = MakeCell();
    auto card = MakeCard(CardCategory::Hero);
    view.SetCard(card.get());
    // Copied as a string, so the check after clearing compares with the earlier address and not
    // with whatever the image holds by then.
    const std::string shown = view.IconImage()->GetSprite().address;
    EXPECT_EQ(shown, "Common/Card/guard") << "art the cell's atlas service has not cached is named by the icon's own atlas";
    view.SetCard(nullptr);
    EXPECT_EQ(view.Card(), nullptr);
    EXPECT_EQ(*view.GradeStateBinder()->CurrentState(), "Hero");
    EXPECT_EQ(view.IconImage()->GetSprite().address, shown);
}

TEST_F(CardMiniViewTest, CountShowsOnlyAboveOne) {
    CardMiniView& view = MakeCell();
    // The edge lies between 1 and 2: a single card shows no number. 12 checks that two digits are
    // written in full.
    const std::vector<std::pair<int, bool>> cases{{0, false}, {1, false}, {2, true}, {12, true}};
    for (const auto& [count, shown] : cases) {
        view.SetCount(count);
        EXPECT_EQ(view.CountText()->GetGameObject().ActiveSelf(), shown) << count;
        // The text is checked only when visible; what a hidden label holds is left open.
        if (shown) {
            EXPECT_EQ(view.CountText()->Text(), std::to_string(count));
        }
    }
}

TEST_F(CardMiniViewTest, CheckedShowsDimAndCheckTogether) {
    CardMiniView& view = MakeCell();
    // The second true proves that both marks can return after being hidden.
    for (bool checked : {true, false, true}) {
        view.SetChecked(checked);
        EXPECT_EQ(Part(view, 3)->ActiveSelf(), checked);
        EXPECT_EQ(Part(view, 4)->ActiveSelf(), checked);
    }
}

TEST_F(CardMiniViewTest, ClickOpensThePopupUnlessSuppressedAndReportsTheCard) {
    CardMiniView& view = MakeCell();
    std::vector<std::string> events;
    // The opener and OnClicked write to the same list, so the list also records which came first.
    view.SetCardViewOpener([&](const domain::Card& c) { events.push_back("open " + std::string(c.CodeName())); });
    view.OnClicked = [&](const domain::Card& c) { events.push_back("clicked " + std::string(c.CodeName())); };

    view.OnButtonClick();
    EXPECT_TRUE(events.empty()) << "a click without a card did something";

    auto card = MakeCard(CardCategory::Rare);
    view.SetCard(card.get());
    view.OnButtonClick();
    // The popup opens before the click is reported.
    EXPECT_EQ(events, (std::vector<std::string>{"open guard", "clicked guard"}));

    events.clear();
    // Suppressing drops only the popup. The listener still hears the click.
    view.SuppressCardView = true;
    view.OnButtonClick();
    EXPECT_EQ(events, std::vector<std::string>{"clicked guard"});
}

TEST_F(CardMiniViewTest, IntroPopsBackToTheCurrentScale) {
    CardMiniView& view = MakeCell();
    auto& t = view.GetGameObject().GetTransform();
    t.SetLocalScale({2.0f, 2.0f, 1.0f});
    view.PlayIntro();
    // Checked before any tween update: PlayIntro itself sets the starting scale, 0.8 of the
    // current one, so 2.0 becomes 1.6.
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.6f);
    // 30 updates of 1/60 s make half a second, by which time the intro must have ended.
    for (int i = 0; i < 30; ++i) tweens.Update(1.0f / 60, 1.0f / 60);
    // The end value is the scale found when the intro began. A cell scaled to 2 must not end at 1.
    EXPECT_FLOAT_EQ(t.LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(t.LocalScale().y, 2.0f);
}

TEST_F(CardMiniViewTest, ACellWithoutPartsStillTakesEveryCall) {
    // Without children the view has no label, image or binder to work on. The calls must pass over
    // the absent parts, while the card itself is still kept.
    CardMiniView& view = MakeCell(false);
    auto card = MakeCard(CardCategory::Special);
    view.SetCard(card.get());
    view.SetCount(3);
    view.SetChecked(true);
    EXPECT_EQ(view.Card(), card.get());
    EXPECT_EQ(view.CountText(), nullptr);
}

}  // namespace
}  // namespace cb::ui::test
