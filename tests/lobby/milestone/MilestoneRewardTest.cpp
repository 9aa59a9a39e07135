// The milestone reward bar on the virtual clock: slot states, thresholds passed by the bar's
// animation, claims of every claimable milestone and the reward count texts.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/milestone/UIMilestoneReward.h"
#include "platform/anim/Tween.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "tests/fixtures/render/WidgetScreen.h"
#include "text/tokens/IObtainableLookup.h"
#include "ui/framework/UIStateBinder.h"
#include "ui/framework/UIWidgets.h"

namespace cb::lobby::test {
namespace {

// Names and icons by code, nothing else.
class Names final : public text::IObtainableLookup {
public:
    // Ignores the item type and never fails: any code gets a made-up name and icon, so "Chest"
    // reads "Pack of Chest" and its sprite address comes out as "RandomReward/Chest". The tests
    // below expect exactly these strings.
    std::optional<text::ObtainableInfo> Find(text::ObtainableItemType, std::string_view code) const override {
        text::ObtainableInfo info;
        info.DisplayName = "Pack of " + std::string(code);
        info.Icon = text::IconRef{"RandomReward", std::string(code)};
        return info;
    }
    // The rewards in these tests are all built with FromRandom and are described through Find
    // alone, so the object lookups can answer null.
    std::shared_ptr<const profile::Currency> CurrencyObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Equip> EquipObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Card> CardObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Buddy> BuddyObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::RandomReward> RandomRewardObject(std::string_view) const override { return nullptr; }
};

// A milestone with a single reward of amount 1, which gives no count text. Whether it shows as
// locked or claimable is not stored here; that follows from the progress passed to UISet.
MilestoneSlotInfo At(int32_t threshold, bool claimed = false) {
    MilestoneSlotInfo info;
    info.Threshold = threshold;
    info.IsClaimed = claimed;
    info.Rewards = std::vector<text::ObtainableItem>{text::ObtainableItem::FromRandom("Chest", 1)};
    return info;
}

// Builds a bar whose slots come from a fake asset factory and whose tweens advance with the
// virtual clock. A test passes progress and a milestone list to UISet, moves the clock if the
// change is animated, then reads slot states, punch counts and the recorded claims.
class MilestoneRewardTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        // The texts come from the source tree's own language table, loaded as English, because the
        // tests compare whole English phrases such as "30 and 1 more".
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        platform::anim::Tweens::Bind(&tweens);
        // Stands in for the slot prefab. The children must be created in the order Icon,
        // Threshold, Count, since a test below reads the icon as child 0 and the threshold as
        // child 1.
        assets.factories["Lobby/MilestoneSlot"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("Slot", parent);
            platform::ui::RectTransform::Of(go).SetSizeDelta({120, 120});
            auto& icon = w.CreateGameObject("Icon", &go).AddComponent<platform::ui::Image>();
            auto& threshold = w.CreateGameObject("Threshold", &go).AddComponent<platform::ui::Label>();
            auto& count = w.CreateGameObject("Count", &go).AddComponent<platform::ui::Label>();
            auto& binder = go.AddComponent<ui::UIStateBinder>();
            std::vector<ui::StateBinding> states;
            // The state names must match the ones the slot asks its binder for. The bindings
            // change nothing visible here; only the current state's name is read back.
            for (const char* name : {"Locked", "Claimable", "Claimed"}) {
                ui::StateBinding state;
                state.stateName = name;
                states.push_back(state);
            }
            binder.SetBindings(states);
            go.AddComponent<platform::ui::Image>();  // the button's, through which it is interactable
            auto& button = go.AddComponent<ui::UIButton>();
            auto& slot = go.AddComponent<UIMilestoneSlot>();
            slot.SetParts(&icon, &threshold, &count, &button, &binder);
            slot.SetLookup(&names);
            return &go;
        };
        platform::engine::GameObject& root = world.CreateGameObject("Milestones");
        platform::ui::RectTransform::Of(root).SetSizeDelta({900, 200});
        slider = &world.CreateGameObject("Bar", &root).AddComponent<platform::ui::Slider>();
        platform::engine::GameObject& slots = world.CreateGameObject("Slots", &root);
        bar = &root.AddComponent<UIMilestoneReward>();
        bar->SetParts(slider, &slots);
        bar->SetSlotAddress("Lobby/MilestoneSlot");
        bar->Construct(&assets);
        // Only records the positions, which are indices into the milestone list. Nothing is marked
        // claimed here, so a test that wants the claimed look sets the flags itself and refreshes
        // the bar.
        bar->OnClaimMilestones = [this](const std::vector<int32_t>& positions) { claims.push_back(positions); };
    }
    void TearDown() override {
        // The binding is global while the manager is a member of this fixture, so it is cleared
        // before the members are destroyed; otherwise it would point at a dead manager.
        platform::anim::Tweens::Reset();
        LocalizationTest::TearDown();
    }
    // State names in slot order. Each slot must already have a state, so call this after UISet.
    std::vector<std::string> States() const {
        std::vector<std::string> states;
        for (UIMilestoneSlot* slot : bar->Slots()) states.push_back(*slot->GetGameObject().GetComponent<ui::UIStateBinder>()->CurrentState());
        return states;
    }
    std::vector<int32_t> Punches() const {
        std::vector<int32_t> punches;
        for (UIMilestoneSlot* slot : bar->Slots()) punches.push_back(slot->PunchCount());
        return punches;
    }

    log::LogCapture logs;
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    platform::anim::TweenManager tweens;
    // Declared after the manager it ticks, so it is destroyed first and the loop never ticks a
    // manager that is gone. In the same way the lookup is declared before the world, whose slots
    // keep a pointer to it.
    Subscription ticking = tweens.AttachTo(loop);
    Names names;
    platform::engine::World world;
    ui::test::FakeAssets assets{world};
    platform::ui::Slider* slider = nullptr;
    UIMilestoneReward* bar = nullptr;
    std::vector<std::vector<int32_t>> claims;
};

// Moving from 10 to 70 of 100 passes 20, 40 and 60. The slots at 20 and 60 punch once each, while
// the one at 40 is already claimed and stays still.
TEST_F(MilestoneRewardTest, TheBarPunchesEachUnclaimedSlotOnceAsItPassesItsThreshold) {
    std::vector<MilestoneSlotInfo> milestones = {At(20), At(40, true), At(60)};
    // Not animated, so the slider stands at 10 / 100 = 0.1 without the clock moving.
    bar->UISet(10, 100, &milestones, false);
    EXPECT_FLOAT_EQ(slider->Value(), 0.1f);
    EXPECT_EQ(States(), (std::vector<std::string>{"Locked", "Claimed", "Locked"}));
    bar->UISet(70, 100, &milestones, true);
    // Early in the animation the bar is still short of its target, which shows that the value was
    // not simply set at once.
    clock.AdvanceSeconds(0.05);
    EXPECT_LT(slider->Value(), 0.7f);
    clock.AdvanceSeconds(0.7);
    EXPECT_FLOAT_EQ(slider->Value(), 0.7f);
    EXPECT_EQ(Punches(), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(States(), (std::vector<std::string>{"Claimable", "Claimed", "Claimable"}));

    // The same progress again, animated: set at once, no punch.
    bar->UISet(70, 100, &milestones, true);
    // Long enough for a whole animation to have run, so unchanged counts mean that none was
    // started.
    clock.AdvanceSeconds(0.7);
    EXPECT_EQ(Punches(), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(bar->Slots().size(), 3u) << "slots are reused";
}

// At 65 of 100 the thresholds 20 and 60 are reached and unclaimed, 40 is claimed and 90 is out of
// reach. One tap on the slot at 60 therefore reports positions 0 and 2 together.
TEST_F(MilestoneRewardTest, ATapOnAClaimableSlotClaimsEveryClaimableMilestone) {
    std::vector<MilestoneSlotInfo> milestones = {At(20), At(40, true), At(60), At(90)};
    bar->UISet(65, 100, &milestones, false);
    // A fatal check, because the lines below index the slots directly.
    ASSERT_EQ(bar->Slots().size(), 4u);
    bar->Slots()[3]->Click();  // locked
    bar->Slots()[1]->Click();  // claimed
    EXPECT_TRUE(claims.empty());
    bar->Slots()[2]->Click();
    EXPECT_EQ(claims, (std::vector<std::vector<int32_t>>{{0, 2}}));
    EXPECT_FALSE(bar->Slots()[3]->GetGameObject().GetComponent<ui::UIButton>()->Interactable());
    // The claim has only been reported, so the tapped slot stays interactable until the list
    // itself changes.
    EXPECT_TRUE(bar->Slots()[2]->GetGameObject().GetComponent<ui::UIButton>()->Interactable());

    // The owner claims in place and refreshes.
    milestones[0].IsClaimed = milestones[2].IsClaimed = true;
    // Refresh takes no list: the bar reads the vector given to UISet again through its pointer.
    // That vector must stay alive and in place for as long as the bar may refresh.
    bar->Refresh();
    EXPECT_EQ(States(), (std::vector<std::string>{"Claimed", "Claimed", "Claimed", "Locked"}));
}

// With a maximum of 0 the ratio 5 / 0 has no usable value, so the bar shows 0 instead. The clock
// still runs for a second to prove that no animation moves it later.
TEST_F(MilestoneRewardTest, AnEmptyMaximumShowsAnEmptyBar) {
    std::vector<MilestoneSlotInfo> milestones = {At(0)};
    bar->UISet(5, 0, &milestones, true);
    clock.AdvanceSeconds(1);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    EXPECT_FLOAT_EQ(bar->BarValue(5), 0);
}

// A lone reward shows its amount only above 1. With several, the first is given by name if its
// amount is 1 and by amount otherwise, followed by the number of remaining entries, not their
// summed amounts: Chest x1, Gem x9 and Key x2 give "and 2 more".
TEST_F(MilestoneRewardTest, TheRewardCountText) {
    using text::ObtainableItem;
    const struct {
        const char* Name;
        std::optional<std::vector<ObtainableItem>> Rewards;
        std::string Text;
    } rows[] = {
        {"no list", std::nullopt, ""},
        {"empty list", std::vector<ObtainableItem>{}, ""},
        {"one of one", std::vector<ObtainableItem>{ObtainableItem::FromRandom("Chest", 1)}, ""},
        {"one of five", std::vector<ObtainableItem>{ObtainableItem::FromRandom("Chest", 5)}, "5"},
        {"three, the first a single item", std::vector<ObtainableItem>{ObtainableItem::FromRandom("Chest", 1), ObtainableItem::FromRandom("Gem", 9),
                                                                        ObtainableItem::FromRandom("Key", 2)},
         "Pack of Chest and 2 more"},
        {"two, the first of 30", std::vector<ObtainableItem>{ObtainableItem::FromRandom("Coin", 30), ObtainableItem::FromRandom("Gem", 1)},
         "30 and 1 more"},
    };
    for (const auto& row : rows) {
        MilestoneSlotInfo info;
        info.Rewards = row.Rewards;
        EXPECT_EQ(UIMilestoneSlot::RewardCountText(info, &names), row.Text) << row.Name;
    }
}

TEST_F(MilestoneRewardTest, ASlotShowsItsThresholdAndTheFirstRewardsIconUnlessGivenOne) {
    std::vector<MilestoneSlotInfo> milestones = {At(20), At(40)};
    // Both milestones carry the same Chest reward, so only this explicit icon can make the second
    // slot differ.
    milestones[1].Icon = platform::ui::Sprite{"Common/Star", {}};
    bar->UISet(0, 100, &milestones, false);
    ASSERT_EQ(bar->Slots().size(), 2u);
    platform::engine::GameObject& first = bar->Slots()[0]->GetGameObject();
    EXPECT_EQ(first.Child(1)->GetComponent<platform::ui::Label>()->Text(), "20");
    EXPECT_EQ(first.Child(0)->GetComponent<platform::ui::Image>()->GetSprite().address, "RandomReward/Chest");
    EXPECT_EQ(bar->Slots()[1]->GetGameObject().Child(0)->GetComponent<platform::ui::Image>()->GetSprite().address, "Common/Star");
}

}  // namespace
}  // namespace cb::lobby::test

namespace cb::lobby::test {
namespace {

TEST_F(MilestoneRewardTest, TheBarWithLockedClaimableAndClaimedSlotsOnScreen) {
    testfixtures::WidgetScreen screen(world, 900, 300);
    platform::engine::GameObject& track = screen.Box("Track", nullptr, {0, 40}, {800, 24}, platform::ui::Color{0.3f, 0.3f, 0.35f, 1});
    platform::engine::GameObject& fill = screen.Box("Fill", &track, {0, 0}, {0, 0}, platform::ui::Color{0.95f, 0.75f, 0.2f, 1});
    auto& fillRect = platform::ui::RectTransform::Of(fill);
    // The fill hangs on the track's left edge at full height with its pivot on the left, so it
    // grows rightwards.
    fillRect.SetAnchors({0, 0}, {0, 1});
    fillRect.SetPivot({0, 0.5f});
    auto& drawn = track.AddComponent<platform::ui::Slider>();
    drawn.fillRect = &fillRect;
    platform::engine::GameObject& slots = screen.Box("Slots", nullptr, {0, -60}, {800, 140});
    // Slots made for the screen: a tinted body with the threshold and count texts.
    assets.factories["Lobby/MilestoneSlot"] = [this, &screen](platform::engine::World&, platform::engine::GameObject* parent) {
        // The child count is read before the new slot is added, so four slots land at -300, -100,
        // 100 and 300, evenly spread about the middle.
        const float x = -300.0f + 200.0f * static_cast<float>(parent->ChildCount());
        platform::engine::GameObject& go = screen.Box("Slot", parent, {x, 0}, {120, 120}, platform::ui::Color{0.2f, 0.22f, 0.3f, 1});
        auto& icon = screen.Box("Icon", &go, {0, 14}, {64, 64}).AddComponent<platform::ui::Image>();
        auto& threshold = screen.Text("Threshold", &go, {0, -44}, {120, 30}, 24);
        threshold.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
        auto& count = screen.Text("Count", &go, {30, -6}, {60, 30}, 22);
        auto& binder = go.AddComponent<ui::UIStateBinder>();
        std::vector<ui::StateBinding> states;
        // Listed in the same order as the state names below, since one running index pairs them.
        const platform::ui::Color looks[] = {{0.2f, 0.22f, 0.3f, 1}, {0.25f, 0.55f, 0.3f, 1}, {0.35f, 0.35f, 0.35f, 1}};
        int look = 0;
        for (const char* name : {"Locked", "Claimable", "Claimed"}) {
            ui::StateBinding state;
            state.stateName = name;
            state.features = ui::BindingFeatures::Visual;
            // The tint goes to the slot's own body, not to its icon.
            state.targetImage = go.GetComponent<platform::ui::Image>();
            state.imageColor = looks[look++];
            states.push_back(state);
        }
        binder.SetBindings(states);
        auto& button = go.AddComponent<ui::UIButton>();
        auto& slot = go.AddComponent<UIMilestoneSlot>();
        slot.SetParts(&icon, &threshold, &count, &button, &binder);
        slot.SetLookup(&names);
        return &go;
    };
    // Swaps in the drawn track and slot strip before the first UISet, so every slot is made by the
    // factory above.
    bar->SetParts(&drawn, &slots);
    std::vector<MilestoneSlotInfo> milestones = {At(20, true), At(40), At(60), At(100)};
    // An amount of 5 puts a count text on the third slot; the others hold one item and show none.
    milestones[2].Rewards->front().SetValue(5);
    // Half of the bar is filled: 20 is claimed, 40 is reached, 60 and 100 are not, so all three
    // looks appear in one picture.
    bar->UISet(50, 100, &milestones, false);
    ASSERT_EQ(bar->Slots().size(), 4u);
    EXPECT_EQ(States(), (std::vector<std::string>{"Claimed", "Claimable", "Locked", "Locked"}));
    EXPECT_EQ(screen.Check("milestone_bar", "tests/lobby/milestone/golden"), "");
}

}  // namespace
}  // namespace cb::lobby::test
