// One relic of a relic choice list: its icon and its description as its row writes it, the
// states its binder shows, and the tap handed to the list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/relic/Relics.h"
#include "ingame/hud/SelectRelicSlot.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIStateBinder.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {
namespace {

// Builds a slot with its button, label, icon and state binder around one relic, and lets the tests
// read the slot's state through three mark objects.
class SelectRelicSlotTest : public ::testing::Test {
protected:
    // No parts are handed to the slot, so it has to find them on its own object and among the
    // children. It is added last, when all of them exist.
    void SetUp() override {
        slotObject_ = &world_.CreateGameObject("Slot");
        platform::engine::GameObject& button = world_.CreateGameObject("Button", slotObject_);
        button.AddComponent<platform::ui::Image>();
        button.AddComponent<ui::UIButton>();
        description_ = &world_.CreateGameObject("Description", slotObject_).AddComponent<platform::ui::Label>();
        icon_ = &world_.CreateGameObject("Icon", slotObject_).AddComponent<platform::ui::Image>();
        // Each state shows its own mark: the binder's state is what the slot shows.
        std::vector<ui::StateBinding> states;
        for (const char* name : {SelectRelicSlot::StartState, SelectRelicSlot::SelectState, SelectRelicSlot::NotSelectState}) {
            platform::engine::GameObject& mark = world_.CreateGameObject(std::string(name) + "Mark", slotObject_);
            mark.SetActive(false);
            marks_.push_back(&mark);
            ui::StateBinding state;
            state.stateName = name;
            state.features = ui::BindingFeatures::Objects;
            // Entering a state turns its mark on and leaving it turns the mark off, so one mark at
            // most is lit. All start inactive, which keeps a slot without a state apart from one
            // in the start state.
            state.activateObjects = {&mark};
            state.exitDeactivateObjects = {&mark};
            states.push_back(std::move(state));
        }
        binder_ = &slotObject_->AddComponent<ui::UIStateBinder>();
        binder_->SetBindings(std::move(states));
        slot_ = &slotObject_->AddComponent<SelectRelicSlot>();

        tables::RelicsRow row{};
        row.Id = 7;
        row.CodeName = "WarDrum";
        // The value slot in this text lets a test tell the row's raw description from the resolved
        // one.
        row.Description = "Gain $[val:pt0.count.count] Might each turn.";
        relic_ = std::make_unique<domain::Relics>(std::move(row));
    }
    // Sends the click straight to the handler on the button's object, with no pointer or hit test
    // involved. A failed ASSERT here leaves this helper only; the calling test runs on.
    void Tap() {
        auto* handler = slot_->Button()->GetGameObject().GetComponent<ui::UIEventHandler>();
        ASSERT_NE(handler, nullptr);
        platform::ui::PointerEventData click;
        handler->OnPointerClick(click);
    }
    // The order is that of SetUp: start, selected, not selected.
    std::vector<bool> MarksShown() const {
        std::vector<bool> shown;
        for (const platform::engine::GameObject* mark : marks_) shown.push_back(mark->ActiveSelf());
        return shown;
    }

    platform::engine::World world_;
    platform::engine::GameObject* slotObject_ = nullptr;
    platform::ui::Label* description_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    ui::UIStateBinder* binder_ = nullptr;
    SelectRelicSlot* slot_ = nullptr;
    std::vector<platform::engine::GameObject*> marks_;
    std::unique_ptr<domain::Relics> relic_;
};

TEST_F(SelectRelicSlotTest, TheSlotShowsTheRelicAsItsRowWritesItAndStartsInStart) {
    ASSERT_NE(slot_->Button(), nullptr);
    // A null tap handler is accepted: showing a relic does not need one.
    slot_->UISet(*relic_, nullptr);
    EXPECT_EQ(slot_->Relics(), relic_.get());
    // The icon's address is built from the relic's CodeName, not from its Id.
    EXPECT_EQ(icon_->GetSprite().address, "Common/Relic/WarDrum");
    // The row's text, value slots and all: not the resolved description.
    EXPECT_EQ(description_->Text(), "Gain $[val:pt0.count.count] Might each turn.");
    // Proves that the two texts really differ; if they were equal, the check above could not tell
    // which one the slot shows.
    EXPECT_NE(description_->Text(), relic_->Description());
    EXPECT_EQ(binder_->CurrentState(), std::optional<std::string>(SelectRelicSlot::StartState));
    EXPECT_EQ(MarksShown(), (std::vector<bool>{true, false, false}));
}

TEST_F(SelectRelicSlotTest, SelectionMovesBetweenSelectAndNotSelectAndANewRelicStartsAgain) {
    slot_->UISet(*relic_, nullptr);
    struct Step {
        bool selected;
        const char* state;
        std::vector<bool> marks;
    };
    // The repeated false step checks that setting the same state twice leaves its mark lit.
    const Step steps[] = {
        {true, SelectRelicSlot::SelectState, {false, true, false}},
        {false, SelectRelicSlot::NotSelectState, {false, false, true}},
        {false, SelectRelicSlot::NotSelectState, {false, false, true}},
        {true, SelectRelicSlot::SelectState, {false, true, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state);
        slot_->SetSelected(step.selected);
        EXPECT_EQ(binder_->CurrentState(), std::optional<std::string>(step.state));
        EXPECT_EQ(MarksShown(), step.marks);
    }
    // The slot was last selected, so this shows that setting a relic, even the same one, drops the
    // selection.
    slot_->UISet(*relic_, nullptr);
    EXPECT_EQ(MarksShown(), (std::vector<bool>{true, false, false}));
}

TEST_F(SelectRelicSlotTest, ATapHandsTheSlotToTheListsHandlerOnlyOnceOneIsSet) {
    Tap();  // nothing set yet: nothing to call
    std::vector<SelectRelicSlot*> tapped;
    slot_->UISet(*relic_, [&](SelectRelicSlot& slot) { tapped.push_back(&slot); });
    Tap();
    Tap();
    // Two taps give two calls, each with this very slot, so a list can share one handler among its
    // slots.
    EXPECT_EQ(tapped, (std::vector<SelectRelicSlot*>{slot_, slot_}));
    // A later set replaces the handler.
    int second = 0;
    slot_->UISet(*relic_, [&](SelectRelicSlot&) { ++second; });
    Tap();
    // Still 2 after the third tap: the earlier handler is replaced, not called alongside the new
    // one.
    EXPECT_EQ(tapped.size(), 2u);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace cb::ingame
