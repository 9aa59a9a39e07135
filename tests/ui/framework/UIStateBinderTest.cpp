/*
 * Drives a UIStateBinder on a small slot and checks the order in which states are left and
 * entered, and what each one does to an object, a label and an animator. The bindings write to a
 * shared journal from their enter and exit callbacks, so a test compares whole sequences instead
 * of single effects. SetState acts on objects, texts and events at once, while animator bindings
 * depend on frames, which the tests step by hand with Frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ui::test {
namespace {

// Only the parameter "Locked" matters to the tests. It is false by default, so a true value can
// only come from the binding.
constexpr const char* kController = R"({ "name": "Lock",
  "parameters": [ {"name": "Locked", "type": "Bool", "default": false} ],
  "clips": [ {"name": "Idle", "length": 1, "loop": true, "curves": []} ],
  "layers": [ { "name": "Base", "weight": 1, "default": "Idle", "states": [ {"name": "Idle", "clip": "Idle"} ] } ] })";

// A slot with "Lock" (shows the lock, sets "Locked", text key) and "Unlock" (hides it).
class UIStateBinderTest : public ::testing::Test {
protected:
    platform::engine::World world;
    platform::engine::GameObject* slot = nullptr;
    platform::engine::GameObject* lock = nullptr;
    platform::ui::Label* label = nullptr;
    platform::anim::Animator* animator = nullptr;
    UIStateBinder* binder = nullptr;
    std::vector<std::string> journal;

    void SetUp() override {
        slot = &world.CreateGameObject("Slot");
        platform::ui::RectTransform::Of(*slot);
        lock = &world.CreateGameObject("Lock", slot);
        platform::engine::GameObject& text = world.CreateGameObject("Text", slot);
        label = &text.AddComponent<platform::ui::Label>();
        animator = &slot->AddComponent<platform::anim::Animator>();
        animator->SetController(platform::anim::ParseController(kController, "Lock.json").Value);
        binder = &slot->AddComponent<UIStateBinder>();
        // Wraps the key in angle brackets, so the label's text proves that the key went through
        // the localizer and was not copied as it is.
        binder->SetLocalizer([](const std::string& key) { return "<" + key + ">"; });

        StateBinding locked;
        locked.stateName = "Lock";
        locked.features = BindingFeatures::Objects | BindingFeatures::Event | BindingFeatures::Text | BindingFeatures::Animator;
        locked.activateObjects = {lock};
        locked.textBindings = {{label, "Code.Slot.Locked"}};
        // Asks for true on entering. Leaving the state sets the bool back to false.
        locked.animatorBindings = {{animator, "Locked", AnimatorParamType::Bool, true, ""}};
        locked.onEnterEvents = {[this] { journal.push_back("enter Lock"); }};
        locked.onExitEvents = {[this] { journal.push_back("exit Lock"); }};
        StateBinding unlocked;
        unlocked.stateName = "Unlock";
        unlocked.features = BindingFeatures::Objects | BindingFeatures::Event;  // no Text: its text binding never applies
        unlocked.deactivateObjects = {lock};
        unlocked.textBindings = {{label, "Code.Slot.Open"}};
        // Uses the single onEnter callback where "Lock" uses the onEnterEvents list, so both ways
        // of being called are covered.
        unlocked.onEnter = [this] { journal.push_back("enter Unlock"); };
        unlocked.onExitEvents = {[this] { journal.push_back("exit Unlock"); }};
        // Has no name, so no test can enter it, but its exit callback still runs when all the
        // states are left at once.
        StateBinding unnamed;
        unnamed.features = BindingFeatures::Event;
        unnamed.onExitEvents = {[this] { journal.push_back("exit unnamed"); }};
        binder->SetBindings({locked, unlocked, unnamed});
    }
    void Frame() { world.Tick(FrameTime{}); }
};

TEST_F(UIStateBinderTest, TheFirstStateLeavesEveryStateThenEntersAndRepeatsDoNothing) {
    binder->SetState("Unlock");
    // With no current state yet, every binding is left in list order, even the one about to be
    // entered. Later changes leave just the current one, as the "Lock" step below shows.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit Lock", "exit Unlock", "exit unnamed", "enter Unlock"}));
    EXPECT_FALSE(lock->ActiveSelf());
    EXPECT_EQ(label->Text(), "") << "Unlock does not name Text";
    journal.clear();
    binder->SetState("Unlock");
    EXPECT_TRUE(journal.empty());
    binder->SetState("Lock");
    EXPECT_EQ(journal, (std::vector<std::string>{"exit Unlock", "enter Lock"}));
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_EQ(label->Text(), "<Code.Slot.Locked>");
    EXPECT_EQ(binder->CurrentState(), "Lock");
    EXPECT_TRUE(binder->HasState("Lock"));
    EXPECT_FALSE(binder->HasState(""));
}

TEST_F(UIStateBinderTest, AnUnknownNameLeavesTheCurrentStateAndWarnsEachTime) {
    binder->SetState("Lock");
    journal.clear();
    log::LogCapture capture;
    binder->SetState("Claimed");
    // The old state is left before the new name turns out to be unknown, so the binder ends with
    // no current state.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit Lock"}));
    EXPECT_EQ(binder->CurrentState(), std::nullopt);
    // The list of available names leaves out the unnamed binding.
    EXPECT_EQ(capture.Count(log::Level::Warning, "[UIStateBinder] 'Claimed' not found on Slot. Available: [Lock, Unlock]"), 1);
    binder->SetState("Claimed");
    EXPECT_EQ(capture.Count(log::Level::Warning, "'Claimed' not found"), 2);
    // "Lock" is both the first binding and the first state set here, so this check does not tell
    // which of the two makes it the initial one.
    binder->ResetToInitial();
    EXPECT_EQ(binder->CurrentState(), "Lock");
}

TEST_F(UIStateBinderTest, AnimatorBindingsWaitOneFrameAfterStartAndLeavingRevertsThem) {
    Frame();  // the binder starts in this frame
    binder->SetState("Lock");
    // The binder started just one frame ago, so the state is current but its animator part is
    // still held back. The next frame applies it.
    EXPECT_FALSE(animator->GetBool("Locked")) << "not before the animators are ready";
    Frame();
    EXPECT_TRUE(binder->AnimatorReady());
    EXPECT_TRUE(animator->GetBool("Locked"));
    binder->SetState("Unlock");
    // "Unlock" has no animator binding of its own, so the false can only come from leaving "Lock".
    EXPECT_FALSE(animator->GetBool("Locked")) << "leaving reverts a bool binding";
}

TEST_F(UIStateBinderTest, ABinderWithNoStateByThenTakesTheDefaultState) {
    Frame();
    EXPECT_TRUE(journal.empty());
    Frame();
    // The first frame does nothing and the second applies the default. No default name is set in
    // this fixture, so all the states are left and none is entered.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit Lock", "exit Unlock", "exit unnamed"}));
    EXPECT_EQ(binder->CurrentState(), std::nullopt);
}

}  // namespace
}  // namespace cb::ui::test
