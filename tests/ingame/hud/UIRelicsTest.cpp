// The relic bar over relics built from bare rows, its counters read from the test's table of
// steps, on frames of a fixed length.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBattleBonus.h"
#include "ingame/hud/UIRelics.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

// Id and code are separate arguments because several tests need two different relics that share
// one code.
std::shared_ptr<domain::Relics> Relic(const char* code, int32_t id) {
    tables::RelicsRow row{};
    row.Id = id;
    row.CodeName = code;
    return std::make_shared<domain::Relics>(std::move(row));
}

class UIRelicsTest : public ::testing::Test {
protected:
    UIRelicsTest() {
        platform::engine::GameObject& go = world.CreateGameObject("Relics");
        bar = &go.AddComponent<UIRelics>();
        // The bar asks this callback for a relic's counter. A relic with no entry gets one with
        // the value 0, since operator[] inserts it.
        bar->SetStepsOf([this](const domain::Relics& relic) { return steps[&relic]; });
        // The bar is switched off once it is set up, so a test can see that the first AddRelic
        // turns it on.
        go.SetActive(false);
    }
    // Frames of 0.05 s for that many seconds.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            // The frame is a member, so its count and time run on from one Run call to the next
            // instead of starting again.
            frame.FrameCount++;
            frame.DeltaTime = frame.UnscaledDeltaTime = 0.05f;
            frame.Time += 0.05;
            world.Tick(frame);
        }
    }
    // Reads the codes in button order, which the tests treat as left to right.
    std::vector<std::string> Order() const {
        std::vector<std::string> codes;
        for (const UIRelicButton* button : bar->Buttons()) codes.push_back(button->Relic()->CodeName().str());
        return codes;
    }
    std::vector<int32_t> Raises() const {
        std::vector<int32_t> raises;
        for (const UIRelicButton* button : bar->Buttons()) raises.push_back(button->RaiseCount());
        return raises;
    }

    platform::engine::World world;
    FrameTime frame;
    UIRelics* bar = nullptr;
    // The key is the relic's address, not its code or id, so two relics of one code can hold
    // different counters.
    std::map<const domain::Relics*, int32_t> steps;
};

TEST_F(UIRelicsTest, TheBarShowsWhileItHoldsRelicsAndRemovingTakesTheFirstOfTheCode) {
    auto first = Relic("Anchor", 1), second = Relic("Anchor", 2), other = Relic("Lantern", 3);
    EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
    bar->AddRelic(*first);
    EXPECT_TRUE(bar->GetGameObject().ActiveSelf());
    bar->AddRelic(*other);
    bar->AddRelic(*second);
    ASSERT_EQ(Order(), (std::vector<std::string>{"Anchor", "Lantern", "Anchor"}));
    // The match is by code and takes the leftmost button: the bar holds first, other, second, and
    // asking to remove second drops the button of first.
    bar->RemoveRelic(*second);
    ASSERT_EQ(bar->Buttons().size(), 2u);
    EXPECT_EQ(bar->Buttons()[0]->Relic(), other.get());
    EXPECT_EQ(bar->Buttons()[1]->Relic(), second.get());
    // The buttons close up from the left.
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Of(bar->Buttons()[0]->GetGameObject()).AnchoredPosition().x, UIRelics::CellSize * 0.5f);
    // A code that the bar does not hold removes nothing. The relic passed here is a temporary that
    // is gone after this statement.
    bar->RemoveRelic(*Relic("Missing", 4));
    EXPECT_EQ(bar->Buttons().size(), 2u);
    bar->RemoveRelic(*other);
    // The button still left is bound to second, yet passing first removes it, because both carry
    // the code "Anchor".
    bar->RemoveRelic(*first);
    EXPECT_TRUE(bar->Buttons().empty());
    EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
}

TEST_F(UIRelicsTest, ACounterShowsItsStepsAndOnlyARiseAfterBindingRaises) {
    struct Case {
        int32_t bound;
        int32_t next;
        const char* badge;
        int32_t raises;
    };
    // Each case binds at one value and moves to another. 3 to 4 raises once, 4 to 2 only changes
    // the text, and zero shows an empty badge, so 2 to 0 clears it.
    for (const Case c : {Case{3, 3, "3", 0}, Case{3, 4, "4", 1}, Case{4, 2, "2", 0}, Case{0, 0, "", 0}, Case{0, 1500, "1.50K", 1}, Case{2, 0, "", 0}}) {
        auto relic = Relic("Anchor", 1);
        // The counter is set before AddRelic, so the button starts from this value and the first
        // refresh finds no rise.
        steps[relic.get()] = c.bound;
        bar->AddRelic(*relic);
        const UIRelicButton* button = bar->Buttons().back();
        EXPECT_EQ(button->Badge()->Text(), domain::RelicsBattleBonus::FormatBadge(c.bound));
        bar->RefreshBadges();
        // One second is 20 frames, longer than the wait and the slide take, so a raise wrongly
        // started by binding would have been counted by now.
        Run(1.0f);
        EXPECT_EQ(button->RaiseCount(), 0) << "binding at " << c.bound;
        steps[relic.get()] = c.next;
        bar->RefreshBadges();
        Run(1.0f);
        EXPECT_EQ(button->Badge()->Text(), c.badge) << c.bound << " -> " << c.next;
        EXPECT_EQ(button->RaiseCount(), c.raises) << c.bound << " -> " << c.next;
        bar->RemoveRelic(*relic);
        // The keys are raw addresses and the relic dies at the end of this pass, so its entry is
        // dropped with it.
        steps.clear();
    }
}

// Follows one timeline: D rises at 0 s, B at 0.1 s, the order still stands at 0.25 s, has changed
// by 0.35 s, and the raises are counted by 0.6 s.
TEST_F(UIRelicsTest, RisesWithinTheWaitMoveToTheFrontTogetherAndPunchAfterTheSlide) {
    std::vector<std::shared_ptr<domain::Relics>> relics{Relic("A", 1), Relic("B", 2), Relic("C", 3), Relic("D", 4)};
    for (auto& relic : relics) bar->AddRelic(*relic);
    steps[relics[3].get()] = 1;
    bar->RefreshBadges();
    Run(0.1f);
    steps[relics[1].get()] = 2;
    bar->RefreshBadges();
    Run(0.15f);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C", "D"}));  // still waiting
    Run(0.1f);
    // Risen relics keep their order in the bar, not the order in which they rose: D rose first but
    // still comes after B. A and C follow in their old order.
    ASSERT_EQ(Order(), (std::vector<std::string>{"B", "D", "A", "C"}));
    EXPECT_TRUE(bar->IsRaisePending());
    // D left the last place for the second: its icon starts where the button stood and slides.
    const platform::ui::RectTransform& icon = platform::ui::RectTransform::Of(bar->Buttons()[1]->Icon()->GetGameObject());
    // The button is already in its new place, so the icon carries the distance as an offset. D
    // came from further right, hence a positive x that runs down to zero.
    EXPECT_GT(icon.AnchoredPosition().x, 0.0f);
    // The raise count waits for the slide to end, so a new order alone does not mean that the
    // raise has played.
    EXPECT_EQ(Raises(), (std::vector<int32_t>{0, 0, 0, 0}));
    Run(0.25f);
    EXPECT_FLOAT_EQ(icon.AnchoredPosition().x, 0.0f);
    EXPECT_EQ(Raises(), (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_FALSE(bar->IsRaisePending());
    // The punch comes back to rest.
    Run(0.5f);
    EXPECT_FLOAT_EQ(bar->Buttons()[0]->Icon()->GetGameObject().GetTransform().LocalScale().x, 1.0f);
}

TEST_F(UIRelicsTest, TheBarMirrorsTheRunsListAndAMatchingListTouchesNothing) {
    std::vector<std::shared_ptr<domain::Relics>> relics{Relic("A", 1), Relic("B", 2)};
    bar->Mirror(relics);
    ASSERT_EQ(Order(), (std::vector<std::string>{"A", "B"}));
    // The pointer is kept to prove later that B's button is the same object and was not built
    // anew.
    const UIRelicButton* kept = bar->Buttons()[1];
    relics.erase(relics.begin());
    relics.push_back(Relic("C", 3));
    // The list goes from A, B to B, C: A's button goes, C gets a new one, and B's moves from index
    // 1 to 0.
    bar->Mirror(relics);
    ASSERT_EQ(Order(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(bar->Buttons()[0], kept);
    bar->Mirror(relics);
    EXPECT_EQ(bar->Buttons()[0], kept);
    EXPECT_EQ(bar->Buttons().size(), 2u);
}

}  // namespace
}  // namespace cb::ingame
