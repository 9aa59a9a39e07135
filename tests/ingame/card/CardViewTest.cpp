// The card face component over a hand-built card object.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "ingame/card/CardTutorialArrowSlot.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "managers/atlas/AtlasManager.h"
#include "tests/fixtures/NullAtlas.h"
#include "platform/engine/World.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ingame {
namespace {

using NoSprites = testfixtures::NullAtlas;

std::unique_ptr<domain::Card> MakeCostCard(int32_t cost, tables::CardCategory category) {
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = "bash";
    row.CardCategory = category;
    domain::CardAbility ability;
    ability.HasRow = true;
    ability.Cost = cost;
    return std::make_unique<domain::Card>(std::move(row), std::vector<domain::CardAbility>{ability});
}

// Creates a child object with a state binder whose states carry a name and nothing else, which is
// enough for CurrentState to report what a model or a test selected.
ui::UIStateBinder& AddBinder(platform::engine::World& world, const char* name, platform::engine::GameObject& parent,
                             std::initializer_list<const char*> states) {
    auto& binder = world.CreateGameObject(name, &parent).AddComponent<ui::UIStateBinder>();
    std::vector<ui::StateBinding> bindings;
    for (const char* s : states) {
        ui::StateBinding b;
        b.stateName = s;
        bindings.push_back(std::move(b));
    }
    binder.SetBindings(std::move(bindings));
    return binder;
}

class CardViewTest : public ::testing::Test {
protected:
    platform::engine::World world;
    NoSprites atlas;
    platform::engine::GameObject* container = nullptr;
    ui::UIStateBinder* star = nullptr;
    ui::UIStateBinder* grade = nullptr;
    ui::UIStateBinder* loose = nullptr;

    // Builds the card by hand. Child order matters: Cost is child 0 and Name is child 1, and
    // LabelText looks them up by index.
    CardView& MakeView() {
        platform::engine::GameObject& go = world.CreateGameObject("Card");
        container = &world.CreateGameObject("Container", &go);
        world.CreateGameObject("Cost", container).AddComponent<platform::ui::Label>();
        world.CreateGameObject("Name", container).AddComponent<platform::ui::Label>();
        star = &AddBinder(world, "Star", *container, {"Star0", "Star1", "Star2", "Star3"});
        grade = &AddBinder(world, "GradeFrame", *container, {"Normal", "Rare", "Hero", "Special", "Curse"});
        loose = &AddBinder(world, "Sparkles", *container, {"A", "B"});
        // Switched off before Initialize, so the view has to collect its binders from inactive
        // objects as well.
        loose->GetGameObject().SetActive(false);
        auto& view = go.AddComponent<CardView>();
        view.Initialize();
        return view;
    }
    // Valid for indexes 0 and 1 only; the later children carry state binders and no Label, so the
    // lookup there would dereference null.
    std::string LabelText(int index) const { return container->Child(index)->GetComponent<platform::ui::Label>()->Text(); }
};

TEST_F(CardViewTest, BindsTheModelAndAnotherModelDisposesTheFirst) {
    CardView& view = MakeView();
    auto first = MakeCostCard(2, tables::CardCategory::Rare);
    auto second = MakeCostCard(5, tables::CardCategory::Curse);
    auto model = std::make_unique<CardPreviewViewModel>(*first, 1, &atlas);
    // A raw pointer taken before ownership moves into the view. It may be used only until the next
    // Initialize, which disposes this model.
    CardViewModel* firstModel = model.get();
    view.Initialize(std::move(model));
    EXPECT_EQ(LabelText(0), "2");
    EXPECT_EQ(*star->CurrentState(), "Star1");
    EXPECT_EQ(*grade->CurrentState(), "Rare");
    EXPECT_EQ(firstModel->CardViewRef(), &view);

    view.Initialize(std::make_unique<CardPreviewViewModel>(*second, 0, &atlas));
    EXPECT_EQ(LabelText(0), "5");
    EXPECT_EQ(*grade->CurrentState(), "Curse");
    // If the first model were still connected, this would write its discounted cost of 1 over the
    // 5.
    first->SetDiscount(1);
    EXPECT_EQ(LabelText(0), "5") << "the disposed model still drives the view";

    view.Deinitialize();
    EXPECT_EQ(view.ViewModel(), nullptr);
    // A connected model would now show 5 - 2 = 3; the label keeps its last text because unbinding
    // does not clear it.
    second->SetDiscount(2);
    EXPECT_EQ(LabelText(0), "5");
    // A second call with no model bound must do nothing.
    view.Deinitialize();
}

TEST_F(CardViewTest, ResetReturnsTheContainerAndEveryBinderToRest) {
    CardView& view = MakeView();
    auto card = MakeCostCard(1, tables::CardCategory::Hero);
    view.Initialize(std::make_unique<CardPreviewViewModel>(*card, 3, &atlas));
    // No model slot drives this binder, so its state is set by hand to prove that the reset covers
    // more than the bound slots.
    loose->SetState("B");
    // Moves the root scale and the container's position, rotation and scale away from rest, each
    // to a value that differs from what the reset must restore.
    view.GetGameObject().GetTransform().SetLocalScale({1.5f, 1.5f, 1});
    container->GetTransform().SetLocalPosition({10, 20, 0});
    container->GetTransform().SetLocalEulerAngles({0, 0, 30});
    container->GetTransform().SetLocalScale({2, 2, 1});
    // The three are star, grade and the inactive loose one.
    EXPECT_EQ(view.StateBinders().size(), 3u) << "an inactive binder is part of the look";

    view.ResetContainerState();
    EXPECT_FLOAT_EQ(view.GetGameObject().GetTransform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(container->GetTransform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(container->GetTransform().LocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(container->GetTransform().LocalEulerAngles().z, 0.0f);
    // At rest a binder has no current state at all, which is not the same as being back in its
    // first one.
    for (ui::UIStateBinder* b : {star, grade, loose}) EXPECT_FALSE(b->CurrentState().has_value()) << b->GetGameObject().Name();
}

TEST_F(CardViewTest, PointerEventsAndFramesArePublished) {
    CardView& view = MakeView();
    std::vector<std::string> seen;
    // Declared after seen, so the subscriptions end before the vector their handlers write to is
    // destroyed.
    platform::reactive::CompositeDisposable subs;
    subs.Add(view.OnClick().Subscribe([&](const platform::reactive::Unit&) { seen.push_back("click"); }));
    subs.Add(view.OnPtrDown().Subscribe([&](const platform::reactive::Unit&) { seen.push_back("down"); }));
    subs.Add(view.OnPtrExit().Subscribe([&](const platform::reactive::Unit&) { seen.push_back("exit"); }));
    // The fixture adds no event handler, so finding one shows that the view put it on its own
    // object.
    auto* handler = view.GetGameObject().GetComponent<ui::UIEventHandler>();
    ASSERT_NE(handler, nullptr);
    platform::ui::PointerEventData e;
    // The events are sent in a different order from the subscriptions above, so the recorded list
    // reflects the order of the events themselves.
    handler->Run(ui::UIEvent::PointDown, e);
    handler->Run(ui::UIEvent::Click, e);
    handler->Run(ui::UIEvent::Exit, e);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "click", "exit"}));
}

TEST_F(CardViewTest, TutorialArrowShowsWhileFocusedAndNotDragged) {
    platform::engine::GameObject& card = world.CreateGameObject("Card");
    platform::engine::GameObject& arrow = world.CreateGameObject("Arrow", &card);
    auto& slot = card.AddComponent<CardTutorialArrowSlot>();
    // Handing the arrow over is enough to hide it, before any call to SetFocused or SetDragging.
    slot.SetArrow(&arrow);
    EXPECT_FALSE(arrow.ActiveSelf()) << "shown before any focus";
    struct Step {
        bool focused, dragging, shown;
    };
    // The arrow shows only while focused is true and dragging is false. The third step ends a drag
    // with focus kept, so the arrow must come back; the last drags without focus and must leave it
    // hidden.
    const Step steps[] = {{true, false, true}, {true, true, false}, {true, false, true}, {false, false, false}, {false, true, false}};
    for (const Step& s : steps) {
        slot.SetFocused(s.focused);
        slot.SetDragging(s.dragging);
        EXPECT_EQ(arrow.ActiveSelf(), s.shown) << s.focused << s.dragging;
    }
}

}  // namespace
}  // namespace cb::ingame
