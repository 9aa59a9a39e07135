// The reward grid and the reward popup, built from the shipped slot and popup documents.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/ItemSlotDoubles.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "tests/fixtures/render/Golden.h"
#include "tests/ui/reward/RewardScreen.h"
#include "text/tokens/ObtainableItem.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "platform/anim/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/currency/CurrencyEffectPresenter.h"
#include "ui/currency/CurrencyPorts.h"
#include "ui/currency/CurrencySpawn.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UIWidgets.h"
#include "ui/itemslot/ItemSlotPopulator.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/itemslot/ItemSlotViewModel.h"
#include "ui/currency/FlyDest.h"
#include "ui/currency/FlyDestSlot.h"
#include "ui/reward/RewardPrefabComponents.h"
#include "ui/reward/RewardSlotGrid.h"
#include "ui/reward/UIReward.h"
#include "ui/speach/SpeachView.h"

namespace cb::ui::test {

// Lives outside the unnamed namespace because RewardScreen.h declares it with external linkage.
// The path is a macro that has to be defined when this file is compiled.
std::string BuiltContent() { return CB_REWARD_TEST_PACKAGE; }

namespace {

using tables::Grade;
using K = text::ObtainableItemType;

// Hands prefab builds their documents by address from the source content folder. The static reader
// is made on the first call and shared by the later ones, so the folder is opened once for the
// whole test program.
std::optional<std::string> ReadContent(const std::string& address) {
    static const managers::PackagedContent content(testsupport::SourcePath("content"));
    return content.ReadDocument(address);
}

// Builds a shipped document and gathers its build and bind errors.
platform::engine::GameObject* Build(platform::engine::World& world, const std::string& address, std::vector<std::string>& problems,
                          platform::engine::GameObject* parent = nullptr) {
    // Has to exist before the build starts, since bind errors only reach the log and are not part
    // of the returned error list.
    log::LogCapture capture;
    platform::assets::PrefabBuild b = platform::assets::BuildPrefab(world, address, platform::assets::PrefabContext{ReadContent, nullptr}, parent);
    for (const auto& e : b.errors) problems.push_back(e.Text());
    // Only log entries that mention UIBase count as problems; other messages from the build are
    // dropped. The address is put in front because one test may build several documents into the
    // same list.
    for (const log::Entry& e : capture.Entries())
        if (e.Message.find("UIBase") != std::string::npos) problems.push_back(address + ": " + e.Message);
    // The root is returned even when problems were gathered, so a test can go on and list them at
    // its end.
    return b.root;
}

// Stands in for the coin effect. A call is noted as code and amount, such as "Gold 100", and its
// task finishes without waiting for anything, so tests can compare the list with the rewards they
// set.
class RecordingEffects final : public ICurrencyEffectService {
public:
    std::vector<std::string> spawned;
    platform::async::Task<void> CurrencySpawnEffect(std::string code, int32_t amount, platform::engine::Transform*) override {
        spawned.push_back(code + " " + std::to_string(amount));
        co_return;
    }
};

// The shared ground of the reward tests: a world, fakes for the services, and the list of build
// problems. GoogleTest makes a new fixture for each test, so these members start fresh, while the
// component registry and the current effect service are static and need care in SetUp and
// TearDown.
class RewardTest : public ::testing::Test {
protected:
    platform::engine::World world;
    NullAtlas atlas;
    FakeLookup lookup;
    // Takes a reference to the world, so it must stay declared after it: members are built in
    // declaration order.
    FakeAssets assets{world};
    SoundRecorder sound;
    std::vector<std::string> problems;

    void SetUp() override {
        // Registration comes before any Build, because the documents refer to these components. It
        // runs again for each test in the same process and has to return an empty list of problems
        // each time.
        ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterRewardPrefabComponents(), std::vector<std::string>{});
        CurrencyEffectContext::ResetStatics();
        // When the popup asks the fake assets for a slot, it gets the shipped slot document rather
        // than a stub, and errors from that build land in the same problems list.
        assets.factories[UIReward::ItemSlotAddress] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            return Build(w, UIReward::ItemSlotAddress, problems, parent);
        };
        // Entries for the rewards the tests hand out. A test that uses another code, such as
        // "Dia", has to add it before it sets the rewards.
        lookup.Add(K::Currency, "Gold", Grade::C, {"Currency", "Gold"}, "Gold");
        lookup.Add(K::Currency, "Gem", Grade::A, {"Currency", "Gem"}, "Gem");
        lookup.Add(K::Buddy, "Cat", Grade::S, {"Buddy", "Cat"}, "Cat");
        lookup.AddCurrency("Gold", "Gold", "");
        lookup.AddCurrency("Gem", "Gem", "");
    }
    // The current effect service may point at a member of the derived fixture, which is destroyed
    // right after this. Clearing the static keeps the pointer from outliving its object.
    void TearDown() override { CurrencyEffectContext::ResetStatics(); }

    // The world drawn with the shipped content, against its golden ("" when it matches).
    std::string CheckScreen(int w, int h, const std::string& golden, RewardIcons icons = RewardIcons::Placeholders) {
        return CheckRewardGolden(world, w, h, golden, icons);
    }

    // Builds n slots under the parent and returns their views in creation order, so an index in
    // the result is the index of the reward in the grid.
    std::vector<ItemSlotView*> Slots(int n, platform::engine::GameObject& parent) {
        std::vector<ItemSlotView*> out;
        for (int i = 0; i < n; ++i) out.push_back(Build(world, UIReward::ItemSlotAddress, problems, &parent)->GetComponent<ItemSlotView>());
        return out;
    }
};

TEST_F(RewardTest, TheShippedSlotAndPopupFindEveryPartTheyUse) {
    platform::engine::GameObject* slot = Build(world, UIReward::ItemSlotAddress, problems);
    auto* view = slot->GetComponent<ItemSlotView>();
    ASSERT_NE(view, nullptr);
    // Every part but the burst particle and the two state binders, which documents cannot
    // carry yet (a particle emitter, states with their looks).
    EXPECT_EQ(view->FoundPartCount(), ItemSlotView::PartCount - 3);
    platform::engine::GameObject* popup = Build(world, std::string("Common/") + UIReward::Key, problems);
    ASSERT_NE(popup->GetComponent<UIReward>(), nullptr);
    EXPECT_NE(popup->GetComponent<UIReward>()->CellRoot(), nullptr);
    // ADD_FAILURE doesn't stop the test, so a broken document lists all its gathered problems in
    // one run.
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST_F(RewardTest, SevenRewardsMakeAFullRowAndACentredShortRow) {
    platform::engine::GameObject& root = world.CreateGameObject("CellRoot");
    platform::ui::RectTransform& rootRect = platform::ui::RectTransform::Of(root);
    rootRect.SetSizeDelta({1000, 10});
    const std::vector<ItemSlotView*> views = Slots(7, root);
    // Seven slots with gaps of 9 across and 50 down, five to a row, and a padding of 86 above and
    // below. That gives a row of five and a row of two.
    RewardSlotGrid::Layout(views, 7, &rootRect, {9, 50}, 5, 86, 86);
    const float w = 180, h = 180;
    // Two rows of 180, one gap of 50 and both paddings make 582. Only the height follows the
    // content.
    EXPECT_FLOAT_EQ(rootRect.SizeDelta().y, 2 * h + 86 + 50 + 86);
    EXPECT_FLOAT_EQ(rootRect.SizeDelta().x, 1000) << "the width stays";
    const float rowWidth5 = 5 * w + 4 * 9, rowWidth2 = 2 * w + 9;
    struct Expect {
        int index;
        float x, y;
    };
    // Slot centres worked out by hand. The full row is 5 * 180 + 4 * 9 = 936 wide, so slot 0 sits
    // at -468 + 90 = -378 and slot 4 at 378. The short row is 369 wide and centred by itself,
    // which puts slots 5 and 6 at -94.5 and 94.5. The rows lie at y = -176 and y = -406.
    for (const Expect& e : {Expect{0, -rowWidth5 / 2 + w / 2, -86 - h / 2}, Expect{2, 0, -86 - h / 2},
                            Expect{4, rowWidth5 / 2 - w / 2, -86 - h / 2}, Expect{5, -rowWidth2 / 2 + w / 2, -86 - h - 50 - h / 2},
                            Expect{6, rowWidth2 / 2 - w / 2, -86 - h - 50 - h / 2}}) {
        const platform::ui::RectTransform* rt = platform::ui::RectTransform::Find(views[static_cast<size_t>(e.index)]->GetGameObject());
        EXPECT_NEAR(rt->AnchoredPosition().x, e.x, 1e-3f) << e.index;
        EXPECT_NEAR(rt->AnchoredPosition().y, e.y, 1e-3f) << e.index;
        // The expected positions hold only for slots anchored at the top centre of the root: x
        // counts from the middle and y runs down into negative values.
        EXPECT_EQ(rt->AnchorMin(), (Vector2{0.5f, 1.0f}));
    }
}

TEST_F(RewardTest, OneRewardIsCentredInOneRowAndBadInputChangesNothing) {
    platform::engine::GameObject& root = world.CreateGameObject("CellRoot");
    platform::ui::RectTransform& rootRect = platform::ui::RectTransform::Of(root);
    rootRect.SetSizeDelta({1000, 10});
    std::vector<ItemSlotView*> views = Slots(1, root);
    // A count of zero and a null view both leave the root as it was, so its height is still the 10
    // set above.
    RewardSlotGrid::Layout(views, 0, &rootRect, {9, 50}, 5, 86, 86);
    RewardSlotGrid::Layout({nullptr}, 1, &rootRect, {9, 50}, 5, 86, 86);
    EXPECT_FLOAT_EQ(rootRect.SizeDelta().y, 10);
    RewardSlotGrid::Layout(views, 1, &rootRect, {9, 50}, 5, 86, 86);
    // One row of 180 plus 86 above and 86 below, without a row gap.
    EXPECT_FLOAT_EQ(rootRect.SizeDelta().y, 180 + 172);
    EXPECT_NEAR(platform::ui::RectTransform::Find(views[0]->GetGameObject())->AnchoredPosition().x, 0, 1e-4f);
}

// Adds the popup itself, run on virtual time. The clock drives the loop, and the scope makes the
// loop's scheduler the current one, so the reveal moves on only when a test advances the clock.
// The three are declared in the order they depend on each other and are torn down in reverse.
class UIRewardTest : public RewardTest {
protected:
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    RecordingEffects effects;
    SpeachRecorder bubble;
    UIReward* popup = nullptr;
    bool closed = false;

    void SetUp() override {
        // The base set-up goes first: it registers the components this build needs, and it resets
        // the effect service, which would undo the SetCurrent below.
        RewardTest::SetUp();
        popup = Build(world, std::string("Common/") + UIReward::Key, problems)->GetComponent<UIReward>();
        ASSERT_NE(popup, nullptr);
        popup->Construct(&sound, &assets, &atlas);
        // Taps on a slot go to a recorder here, so a test can read the bubble's content as text
        // without building the real view.
        popup->SetInfoContext({nullptr, &bubble, &lookup});
        popup->OnClose = [this] { closed = true; };
        CurrencyEffectContext::SetCurrent(&effects);
    }
    // The active flag of each slot in reward order. The slots exist from the start of the reveal
    // and are switched on one after the other, so this list shows how far it has come.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (ItemSlotView* v : popup->Populator()->Views()) out.push_back(v->GetGameObject().ActiveSelf());
        return out;
    }
};

TEST_F(UIRewardTest, SlotsAreRevealedOneByOneAndTheCloseWaitsForTheLast) {
    popup->UISet({text::ObtainableItem(text::CurrencyObtain("Gold", 100)), text::ObtainableItem(text::BuddyObtain("Cat", 1)),
                  text::ObtainableItem(text::RandomObtain("Box", 1)), text::ObtainableItem(text::CurrencyObtain("Gem", 5))});
    // One pop sound so far, matching the single slot shown at once by UISet before any time has
    // passed.
    EXPECT_EQ(sound.effects, (std::vector<std::string>{"sfx_reward_pop"}));
    ASSERT_NE(popup->Populator(), nullptr);
    ASSERT_EQ(popup->Populator()->Views().size(), 4u);
    EXPECT_EQ(popup->Populator()->Views()[2]->ViewModel(), nullptr) << "a random reward stays a blank slot";
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
    // Four rewards fit into one row of five, so the height is 180 plus the two paddings of 86.
    EXPECT_FLOAT_EQ(popup->CellRoot()->SizeDelta().y, 180 + 172);

    popup->ClosePopup();  // refused during the reveal
    EXPECT_FALSE(closed);
    // The second slot has appeared after 0.15 seconds while the third is still hidden. The next
    // step brings the total to 0.55 seconds, by which time all four are out and the popup may
    // close.
    clock.AdvanceSeconds(0.15);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false}));
    clock.AdvanceSeconds(0.4);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(popup->IsShowing());
    // The reveal itself spawns no coins; they start with the close that goes through.
    EXPECT_TRUE(effects.spawned.empty());

    // A revealed slot tells what it holds.
    popup->Populator()->Views()[0]->ViewModel()->Command.Execute();
    EXPECT_EQ(bubble.shown, (std::vector<std::string>{"Currency/Gold|Gold|"}));

    popup->ClosePopup();
    EXPECT_TRUE(closed);
    // Only the two currencies fly, in reward order. The buddy and the random reward spawn nothing.
    EXPECT_EQ(effects.spawned, (std::vector<std::string>{"Gold 100", "Gem 5"}));
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST_F(UIRewardTest, ANewSetRestartsTheRevealAndWithoutAnEffectServiceNothingFlies) {
    popup->UISet(text::ObtainableItem(text::CurrencyObtain("Gold", 1)));
    // Called while the first set has just begun. The old slot must not stay in the list, so two
    // views are expected rather than three.
    popup->UISet({text::ObtainableItem(text::CurrencyObtain("Gem", 2)), text::ObtainableItem(text::CurrencyObtain("Gem", 3))});
    EXPECT_EQ(popup->Populator()->Views().size(), 2u);
    clock.AdvanceSeconds(0.5);
    EXPECT_FALSE(popup->IsShowing());
    // With no current service the popup still closes and OnClose still runs; the coins are simply
    // left out.
    CurrencyEffectContext::SetCurrent(nullptr);
    popup->ClosePopup();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(effects.spawned.empty());
}


// The popup after its reveal, drawn at half the reference resolution at a fixed virtual time,
// with the icons of the shipped atlases (codes the shipped content has).
TEST_F(UIRewardTest, ScreenshotAfterTheReveal) {
    lookup.Add(K::Currency, "Dia", Grade::A, {"Currency", "Dia"}, "Dia");
    lookup.Add(K::Buddy, "Kitsu", Grade::S, {"Buddy", "Kitsu"}, "Kitsu");
    lookup.AddCurrency("Dia", "Dia", "");
    std::vector<text::ObtainableItem> rewards;
    // Alternates the two currencies with rising amounts: Gold 100, Dia 200, Gold 300 and so on up
    // to Dia 600. The buddy added next is the seventh reward and opens a second row.
    for (int i = 0; i < 6; ++i) rewards.push_back(text::ObtainableItem(text::CurrencyObtain(i % 2 ? "Dia" : "Gold", 100 * (i + 1))));
    rewards.push_back(text::ObtainableItem(text::BuddyObtain("Kitsu", 2)));
    ShippedAtlas icons(CB_REWARD_TEST_PACKAGE);
    // Constructed a second time to replace the null atlas from SetUp. This comes before UISet, so
    // the slots are filled with the shipped icons.
    popup->Construct(&sound, &assets, &icons);
    popup->UISet(rewards);
    clock.AdvanceSeconds(1.5);
    ASSERT_FALSE(popup->IsShowing());
    // Every slot shows its icon from a shipped atlas: nothing is left for a placeholder.
    std::vector<std::string> shown;
    // Hidden slots are skipped. A slot without an icon image adds "no icon", so the comparison
    // below fails with a readable list instead of a null access.
    for (ItemSlotView* v : popup->Populator()->Views())
        if (v->GetGameObject().ActiveSelf()) shown.push_back(v->IconImage() ? v->IconImage()->GetSprite().address : "no icon");
    EXPECT_EQ(shown, (std::vector<std::string>{"Common/Currency/Gold", "Common/Currency/Dia", "Common/Currency/Gold", "Common/Currency/Dia",
                                               "Common/Currency/Gold", "Common/Currency/Dia", "Common/Buddy/Kitsu"}));
    constexpr int W = 540, H = 1080;
    std::vector<platform::ui::Canvas*> canvases;
    platform::ui::Canvas::SortingCanvases(world, canvases);
    for (platform::ui::Canvas* c : canvases)
        if (c->IsRootCanvas()) c->SetScreenSize({W, H});
    EXPECT_EQ(CheckScreen(W, H, "ui_reward_revealed", RewardIcons::Shipped), "");
}

// A counter that only marks where the coins land.
class CounterPoint final : public ICurrencyDropTarget {
public:
    // Keeps a reference, so the counter object has to outlive this target and the flight towards
    // it.
    explicit CounterPoint(platform::engine::GameObject& go) : go_(go) {}
    platform::engine::Transform* DestPoint() override { return &go_.GetTransform(); }
    void OnFlyBegin(int32_t, int32_t) override {}
    void OnArrive() override { ++arrived; }
    int arrived = 0;

private:
    platform::engine::GameObject& go_;
};

// Ten coins of a gain of 50 on their way out of the screen centre towards a counter at the top
// right, from the shipped coin document, at a fixed virtual time and seed.
TEST_F(UIRewardTest, ScreenshotOfAFlyInInFlight) {
    // The coin layer is made during the effect at the default screen size: draw at that size.
    constexpr int W = 1080, H = 2160;
    // Reference and screen size are equal, so one canvas unit is one pixel in this picture.
    platform::engine::GameObject& screen = MakeScreen(world, {1080, 2160}, {W, H});
    platform::engine::GameObject& counter = world.CreateGameObject("GoldCounter", &screen);
    platform::ui::RectTransform& counterRect = platform::ui::RectTransform::Of(counter);
    // Anchored to the top right corner of the screen, with the offset below moving it 160 units
    // left and 90 down from there.
    counterRect.SetAnchors({1, 1}, {1, 1});
    counterRect.SetSizeDelta({240, 90});
    counterRect.SetAnchoredPosition({-160, -90});
    counter.AddComponent<platform::ui::Image>().SetColor({0.2f, 0.3f, 0.6f, 1});
    // SetUp has already built the popup into this world, and it would otherwise be drawn into the
    // golden.
    popup->GetGameObject().SetActive(false);

    platform::anim::TweenManager tweens;
    // Ties the tweens to the frame loop, so advancing the virtual clock also moves the coins. The
    // subscription is declared after the manager and therefore ends before it.
    Subscription ticking = tweens.AttachTo(loop);
    platform::anim::Tweens::Bind(&tweens);
    // A fixed seed repeats the same random choices in each run, which a comparison with a stored
    // picture needs.
    core::SplitMixRandomSource random(52);
    assets.factories["Common/CurrencySpawn"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
        return Build(w, "Common/CurrencySpawn", problems, parent);
    };
    auto& presenter = world.CreateGameObject("Presenter").AddComponent<CurrencyEffectPresenter>();
    presenter.Construct(&sound, &assets);
    presenter.SetRandom(&random);
    CounterPoint target(counter);
    presenter.Register("Gold", target);
    platform::async::Task<void> effect = presenter.CurrencySpawnEffect("Gold", 50, nullptr);
    // Checked before the clock moves: the container has to be made by the call itself, ahead of
    // the effect's first wait.
    ASSERT_NE(presenter.SpawnContainer(), nullptr);
    clock.AdvanceSeconds(0.4);
    // At 0.4 seconds no coin has landed, so the picture shows all ten on their way.
    EXPECT_EQ(target.arrived, 0);

    EXPECT_EQ(CheckScreen(W, H, "currency_fly_in_0.4s"), "");
    clock.AdvanceSeconds(2);
    EXPECT_EQ(target.arrived, 10);
    EXPECT_TRUE(effect.IsCompleted());
    // The static binding points at the local manager, so it is cleared before that goes out of
    // scope.
    platform::anim::Tweens::Reset();
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// The shipped text bubble beside a slot of the revealed popup, on the side with room.
TEST_F(UIRewardTest, ATappedCurrencyShowsTheBubbleBesideItsSlot) {
    constexpr int W = 540, H = 1080;
    auto* bubble = Build(world, "Common/SpeachView", problems)->GetComponent<SpeachView>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_NE(bubble->Body(), nullptr);
    lookup.AddCurrency("Gold", "골드", "상점과 강화에 쓰는 기본 재화");
    // The real bubble takes the place of the recorder set in SetUp, so the tap below opens the
    // shipped view.
    popup->SetInfoContext({nullptr, bubble, &lookup});
    popup->UISet({text::ObtainableItem(text::CurrencyObtain("Gold", 100)), text::ObtainableItem(text::CurrencyObtain("Gem", 5))});
    clock.AdvanceSeconds(0.5);
    std::vector<platform::ui::Canvas*> canvases;
    platform::ui::Canvas::SortingCanvases(world, canvases);
    for (platform::ui::Canvas* c : canvases)
        if (c->IsRootCanvas()) c->SetScreenSize({W, H});
    // The bubble hides itself when made, so the sorting canvases above leave it out.
    bubble->GetGameObject().GetComponent<platform::ui::Canvas>()->SetScreenSize({W, H});
    // The checks below follow without advancing the clock, so the tap itself has to show the
    // bubble and put it in place.
    popup->Populator()->Views()[0]->ViewModel()->Command.Execute();
    ASSERT_TRUE(bubble->IsShown());
    // The icon is the currency atlas's sprite, by the address the shipped atlas has.
    std::vector<std::string> sprites;
    // Images that are switched off or carry no sprite are left out, so the icon has to be found
    // among those in view.
    for (const platform::ui::Image* image : bubble->GetGameObject().GetComponentsInChildren<platform::ui::Image>())
        if (image->GetGameObject().ActiveInHierarchy() && !image->GetSprite().Empty()) sprites.push_back(image->GetSprite().address);
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), "Common/Currency/Gold"), sprites.end()) << ::testing::PrintToString(sprites);
    // Above the slot: the body's centre is over the slot's, 24 units (12 pixels) above its top.
    const auto slot = platform::ui::RectTransform::Find(popup->Populator()->Views()[0]->GetGameObject())->GetWorldCorners();
    const auto body = bubble->Body()->GetWorldCorners();
    // The canvas is drawn at half its reference size, so the gap of 24 units measures 12 pixels
    // between the bubble's lower edge and the slot's upper edge.
    EXPECT_NEAR(body[0].y, slot[1].y + 12, 0.5f);
    EXPECT_NEAR((body[0].x + body[2].x) / 2, (slot[0].x + slot[2].x) / 2, 0.5f);
    EXPECT_EQ(CheckScreen(W, H, "speach_bubble_over_slot", RewardIcons::Shipped), "");
    bubble->Hide();
    EXPECT_FALSE(bubble->IsShown());
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// The shipped landing panel: its slot root and template are found by name, a slot made from
// the template finds its own value and icon, and coins aim at the slot's anchor.
class LandingPanelDocumentTest : public RewardTest {
protected:
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};

    // A balance source that reports 120 from inside Subscribe, so the panel has its value as soon
    // as it subscribes. No later change is sent, and the returned subscription has nothing to
    // release.
    class Balance final : public ICurrencyChangeSource {
    public:
        Subscription Subscribe(const std::string& code, Handler handler) override {
            handler(code, 120);
            return Subscription([] {});
        }
    };
    Balance balance;
};

TEST_F(LandingPanelDocumentTest, TheShippedPanelMakesASlotWithItsPartsAndAnAnchor) {
    platform::engine::GameObject* root = Build(world, "Common/FlyDest", problems);
    ASSERT_NE(root, nullptr);
    FlyDest* panel = root->GetComponent<FlyDest>();
    ASSERT_NE(panel, nullptr);
    panel->Construct(&balance);
    // Announces a gain of 20 carried by 4 coins. The balance of 120 already includes it, so the
    // slot shows 120 - 20 = 100 until coins arrive.
    panel->BeginFlight("Gold", 20, 4);
    FlyDestSlot* slot = panel->SlotFor("Gold");
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot->ValuePart(), nullptr);
    EXPECT_NE(slot->IconPart(), nullptr);
    EXPECT_EQ(slot->ValuePart()->Text(), "100") << "the gain is held back";
    EXPECT_EQ(slot->GetGameObject().Parent()->Name(), "SlotRoot");
    EXPECT_TRUE(slot->GetGameObject().ActiveSelf());
    // The coins' target is an object named after the currency code, which keeps the landing points
    // of different currencies apart.
    EXPECT_EQ(panel->DestPointFor("Gold")->GetGameObject().Name(), "Anchor_Gold");
    EXPECT_EQ(root->GetComponent<platform::ui::Canvas>()->SortingOrder(), FlyDest::SORTING_ORDER);
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace cb::ui::test
