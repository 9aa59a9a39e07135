/*
 * Checks the reward slot view models in two ways: by reading their properties directly, and by
 * binding them to an ItemSlotRecorder and comparing the calls it wrote down. The fixture fills a
 * fake lookup with one item of each kind, and the tests build slots from those codes or from codes
 * it does not know. Where a view is bound, the order is the same: bind, clear the recorded calls,
 * change a property or click, then dispose and check that nothing more arrives.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/equip/Equip.h"
#include "tests/fixtures/ItemSlotDoubles.h"
#include "text/tokens/IObtainableLookup.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::ui::test {
namespace {

using tables::Grade;

// Shared lookup and atlas for the tests. The slots are given pointers to both members, which live
// until the test body has ended.
class ItemSlotViewModelTest : public ::testing::Test {
protected:
    ItemSlotViewModelTest() {
        using K = text::ObtainableItemType;
        lookup.Add(K::Currency, "Gem", Grade::A, {"Currency", "Gem"}, "Gem");
        lookup.Add(K::Equip, "Sword", Grade::C, {"EquipIcon", "Sword"}, "Sword");
        // The card is added with an empty icon on purpose: its expected icon,
        // RandomReward/Card_Rare, has to come from the category.
        lookup.Add(K::Card, "Strike", Grade::C, {}, "Strike", text::CardCategory::Rare);
        lookup.Add(K::Buddy, "Cat", Grade::S, {"Buddy", "Cat"}, "Cat");
        lookup.Add(K::Random, "Box", Grade::A, {"RandomReward", "Box"}, "Box");
        tables::EquipRow row;
        row.CodeName = "Sword";
        row.Type = tables::EquipType::Armor;
        // The lookup entry above gives the sword its icon and name; this record supplies the Armor
        // type that equipment slots show.
        lookup.equips["Sword"] = std::make_shared<const domain::Equip>(row);
    }
    // Returns the value of the last call for a role, which is what the view shows in the end. The
    // "=" is part of the prefix, so "level" does not match "levelVisible". A role that was never
    // called also gives an empty string.
    static std::string Value(const ItemSlotRecorder& view, const std::string& role) {
        std::string last;
        for (const auto& call : view.calls)
            if (call.rfind(role + "=", 0) == 0) last = call.substr(role.size() + 1);
        return last;
    }

    NullAtlas atlas;
    FakeLookup lookup;
};

// Each row lists what the view should show once bound. The frame follows the reward, not the
// lookup: the sword is registered as C, yet SS gives "4" and B gives "1". The gem is registered as
// A but has no frame at all. An unknown buddy still gets a slot, with frame "0", no icon and its
// count.
TEST_F(ItemSlotViewModelTest, ForRewardPicksTheKindOfTheItem) {
    struct Case {
        text::ObtainableItem item;
        std::string bg, icon, count, type, gradeLevel, gradeLevelVisible;
    };
    const Case cases[] = {
        {text::ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 1500)), "None", "Currency/Gem", "1500", "None", "", "0"},
        {text::ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 1)), "None", "Currency/Gem", "", "None", "", "0"},
        {text::ObtainableItem::FromEquip("Sword", Grade::SS, 2), "4", "EquipIcon/Sword", "", "1", "+2", "1"},
        {text::ObtainableItem::FromEquip("Sword", Grade::B, 0), "1", "EquipIcon/Sword", "", "1", "+0", "0"},
        {text::ObtainableItem::FromCard("Strike", 3), "2", "RandomReward/Card_Rare", "3", "None", "", "0"},
        {text::ObtainableItem::FromBuddy("Cat", 7), "3", "Buddy/Cat", "7", "None", "", "0"},
        {text::ObtainableItem::FromBuddy("Nobody", 2), "0", "none", "2", "None", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.Code() + " " + std::to_string(c.item.Value()));
        auto vm = ItemSlotViewModels::ForReward(&atlas, c.item, &lookup);
        ASSERT_NE(vm, nullptr);
        ItemSlotRecorder view;
        platform::reactive::CompositeDisposable bindings;
        vm->BindTo(&view, bindings);
        EXPECT_EQ(Value(view, "bg"), c.bg);
        EXPECT_EQ(Value(view, "icon"), c.icon);
        // The icon role stays visible even for the unknown buddy, whose icon is empty.
        EXPECT_EQ(Value(view, "iconVisible"), "1");
        EXPECT_EQ(Value(view, "count"), c.count);
        EXPECT_EQ(Value(view, "type"), c.type);
        EXPECT_EQ(Value(view, "gradeLevel"), c.gradeLevel);
        EXPECT_EQ(Value(view, "gradeLevelVisible"), c.gradeLevelVisible);
        EXPECT_EQ(Value(view, "name"), "");  // rewards never carry the name
    }
    // A random box has no reward slot, so ForReward returns null and callers have to check for it.
    EXPECT_EQ(ItemSlotViewModels::ForReward(&atlas, text::ObtainableItem::FromRandom("Box"), &lookup), nullptr);
}

TEST_F(ItemSlotViewModelTest, TheNameFlagFillsTheName) {
    CurrencyRewardSlotViewModel named(&atlas, text::CurrencyValue("Gem", 5), &lookup, true);
    EXPECT_EQ(named.DisplayName.Value(), "Gem");
    BuddyRewardSlotViewModel unnamed(&atlas, "Cat", 1, &lookup, false);
    EXPECT_EQ(unnamed.DisplayName.Value(), "");
}

// A count is written only from 2 upwards, so -3, 0 and 1 all leave the text empty. Large counts
// get no separators: 1234567 stays "1234567".
TEST_F(ItemSlotViewModelTest, SharedSettersFormatTheirTexts) {
    RewardSlotViewModel vm(&atlas);
    const std::pair<int32_t, std::string> counts[] = {{-3, ""}, {0, ""}, {1, ""}, {2, "2"}, {1234567, "1234567"}};
    for (const auto& [count, text] : counts) {
        vm.SetCount(count);
        EXPECT_EQ(vm.Count.Value(), text) << count;
    }
    vm.SetLevel(12);
    EXPECT_EQ(vm.Level.Value(), "LV. 12");
    vm.SetGradeLevel(3);
    EXPECT_EQ(vm.GradeLevel.Value(), "+3");
}

// The order of the roles is part of what is checked, so a new role in the binding also needs its
// place in this list.
TEST_F(ItemSlotViewModelTest, BindingPaintsEveryRoleOnceInOrderThenOnlyChanges) {
    RewardSlotViewModel vm(&atlas);
    ItemSlotRecorder view;
    platform::reactive::CompositeDisposable bindings;
    vm.BindTo(&view, bindings);
    std::vector<std::string> roles;
    // Keeps the part before "=", so the first paint is compared by role and not by value.
    for (const auto& call : view.calls) roles.push_back(call.substr(0, call.find('=')));
    EXPECT_EQ(roles, (std::vector<std::string>{"bg", "type", "levelVisible", "level", "name", "equipped",
                                               "gradeLevelVisible", "gradeLevel", "iconVisible", "icon", "iconColor",
                                               "black", "check", "lock", "reddot", "quest", "count", "probability",
                                               "upgrade", "outline"}));
    view.calls.clear();
    vm.IsVisibleLock.SetValue(true);
    // Setting the same value again must not repaint, so a single "lock=1" is expected for the two
    // calls.
    vm.IsVisibleLock.SetValue(true);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"lock=1"}));

    int clicks = 0;
    // The subscription is kept in a variable so that it lasts until the end of the test and the
    // click can be counted.
    auto sub = vm.Command.Subscribe([&](const platform::reactive::Unit&) { ++clicks; });
    view.Click();
    EXPECT_EQ(clicks, 1);

    bindings.Dispose();  // the view unbinds: no more repaints, no more clicks
    view.calls.clear();
    // The view model is still alive and its count does change; what has ended is the link to the
    // view.
    vm.SetCount(9);
    view.Click();
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(clicks, 1);
}

// Here the view model is disposed while the bindings are left alone, the reverse of the test
// above. Repaints and clicks must stop from this side too, and a second Dispose must do no harm.
TEST_F(ItemSlotViewModelTest, DisposeEndsEverySubscriptionOnce) {
    auto vm = std::make_unique<RewardSlotViewModel>(&atlas);
    ItemSlotRecorder view;
    platform::reactive::CompositeDisposable bindings;
    vm->BindTo(&view, bindings);
    int clicks = 0;
    auto sub = vm->Command.Subscribe([&](const platform::reactive::Unit&) { ++clicks; });
    vm->Dispose();
    vm->Dispose();
    EXPECT_TRUE(vm->IsDisposed());
    view.calls.clear();
    vm->IsVisibleCheck.SetValue(true);
    view.Click();
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(clicks, 0);
    vm->BindTo(nullptr, bindings);  // no view: nothing happens
}

// The last two arguments are the name flag and the obtained flag, so plain is obtained without a
// name and named is the reverse. Unlike ForReward, this kind also accepts a random box.
TEST_F(ItemSlotViewModelTest, ObtainItemShowsTheCheckUnderADarkCoverAndTheNameOnlyWhenAsked) {
    const text::ObtainableItem items[] = {
        text::ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 20)), text::ObtainableItem::FromEquip("Sword", Grade::S, 1),
        text::ObtainableItem::FromCard("Strike", 2), text::ObtainableItem::FromBuddy("Cat", 4),
        text::ObtainableItem::FromRandom("Box", 3)};
    for (const auto& item : items) {
        SCOPED_TRACE(item.Code());
        ObtainItemSlotViewModel plain(&atlas, item, &lookup, false, true);
        EXPECT_TRUE(plain.IsVisibleCheck.Value());
        EXPECT_TRUE(plain.IsVisibleBlack.Value());
        EXPECT_TRUE(plain.IsVisibleIcon.Value());
        EXPECT_EQ(plain.DisplayName.Value(), "");
        ObtainItemSlotViewModel named(&atlas, item, &lookup, true, false);
        EXPECT_FALSE(named.IsVisibleBlack.Value());
        // The expected name is asked from the same lookup, with an empty text standing in for an
        // item that has none.
        EXPECT_EQ(named.DisplayName.Value(), item.DisplayName(&lookup).value_or(""));
    }
    ObtainItemSlotViewModel buddy(&atlas, items[3], &lookup, true, false);
    EXPECT_EQ(buddy.Count.Value(), "");  // a buddy shows no count
    ObtainItemSlotViewModel equip(&atlas, items[1], &lookup, true, false);
    EXPECT_EQ(equip.EquipKind.Value(), tables::EquipType::Armor);
    EXPECT_TRUE(equip.IsVisibleGradeLevel.Value());
    // A code the lookup does not know leaves the icon and name empty, but the count of 5 comes
    // from the item itself and is still shown.
    ObtainItemSlotViewModel unknown(&atlas, text::ObtainableItem::FromCurrency(text::CurrencyValue("Nope", 5)), &lookup,
                                    true, false);
    EXPECT_EQ(unknown.Icon.Value(), std::nullopt);
    EXPECT_EQ(unknown.DisplayName.Value(), "");
    EXPECT_EQ(unknown.Count.Value(), "5");
}

TEST_F(ItemSlotViewModelTest, LadderMarksFollowTheState) {
    struct Case {
        RewardSlotState state;
        bool lock, reddot, outline, black, check;
    };
    const Case cases[] = {
        {RewardSlotState::Locked, true, false, false, false, false},
        {RewardSlotState::Claimable, false, true, true, false, false},
        {RewardSlotState::Claimed, false, false, false, true, true},
        {RewardSlotState::InProgress, false, false, false, false, false},
    };
    // The rung starts as Claimed and the first case is Locked, so the check and the dark cover
    // must be taken away again. ApplyState has to set all five marks each time, not just switch on
    // those of the new state.
    LadderRewardSlotViewModel rung(&atlas, text::ObtainableItem::FromCard("Strike", 1), &lookup,
                                   RewardSlotState::Claimed);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        rung.ApplyState(c.state);  // also from any earlier state
        EXPECT_EQ(rung.IsVisibleLock.Value(), c.lock);
        EXPECT_EQ(rung.IsVisibleReddot.Value(), c.reddot);
        EXPECT_EQ(rung.IsVisibleLightOutline.Value(), c.outline);
        EXPECT_EQ(rung.IsVisibleBlack.Value(), c.black);
        EXPECT_EQ(rung.IsVisibleCheck.Value(), c.check);
    }
    EXPECT_EQ(rung.DisplayName.Value(), "");
}

// The text is a percentage with at most two decimals and no trailing zeros: 0.33333 becomes
// 33.33%, 0.125 becomes 12.5% and 0.5 becomes 50%. A tiny chance such as 0.00004 is 0.004 percent
// and reads as 0%.
TEST_F(ItemSlotViewModelTest, ProbabilityTextAndClick) {
    const std::pair<float, std::string> cases[] = {
        {0.125f, "12.5%"}, {1.0f, "100%"}, {0.33333f, "33.33%"}, {0.0f, "0%"}, {0.00004f, "0%"}, {0.5f, "50%"}};
    for (const auto& [p, text] : cases) EXPECT_EQ(FormatProbability(p), text) << p;

    std::vector<std::string> clicked;
    ProbabilityObtainSlotViewModel row(&atlas, text::ObtainableItem::FromCard("Strike", 1), &lookup, 0.25f,
                                       [&](const text::ObtainableItem& item) { clicked.push_back(item.Code()); });
    EXPECT_EQ(row.Probability.Value(), "25%");
    EXPECT_EQ(row.Item().Code(), "Strike");
    row.Command.Execute();
    EXPECT_EQ(clicked, (std::vector<std::string>{"Strike"}));
    row.Dispose();
    // The command can still be executed after Dispose, but the handler is no longer reached, so
    // the count stays at 1.
    row.Command.Execute();
    EXPECT_EQ(clicked.size(), 1u);
}

// Hide paints the icon solid black, turns on the quest mark and removes the frame. Show undoes
// this, so the slot has to remember its own grade while it is hidden.
TEST_F(ItemSlotViewModelTest, HideCoversTheRewardAndShowRestoresItsFrame) {
    auto equip = ItemSlotViewModels::ForReward(&atlas, text::ObtainableItem::FromEquip("Sword", Grade::SSS), &lookup);
    auto gem = ItemSlotViewModels::ForReward(&atlas, text::ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 9)),
                                             &lookup);
    // One slot with a frame and one without go through the same steps, because Show must bring
    // back SSS for the sword and nothing for the gem.
    for (RewardSlotViewModel* vm : {equip.get(), gem.get()}) {
        vm->Hide();
        EXPECT_EQ(vm->IconColor.Value(), (platform::ui::Color{0, 0, 0, 1}));
        EXPECT_TRUE(vm->IsVisibleQuest.Value());
        EXPECT_EQ(vm->BgGrade.Value(), std::nullopt);
        vm->Show();
        EXPECT_EQ(vm->IconColor.Value(), platform::ui::Color::White());
        EXPECT_FALSE(vm->IsVisibleQuest.Value());
    }
    EXPECT_EQ(equip->BgGrade.Value(), Grade::SSS);
    EXPECT_EQ(gem->BgGrade.Value(), std::nullopt);  // a currency has no frame
}

// This kind takes its icon and grade directly from the caller and needs no lookup.
TEST_F(ItemSlotViewModelTest, DisplayItemShowsItsSpriteInItsFrame) {
    DisplayItemSlotViewModel vm(&atlas, {"Relic", "Crown"}, Grade::B);
    EXPECT_EQ(vm.BgGrade.Value(), Grade::B);
    EXPECT_EQ(vm.Icon.Value(), (text::IconRef{"Relic", "Crown"}));
    EXPECT_TRUE(vm.IsVisibleIcon.Value());
}

TEST_F(ItemSlotViewModelTest, AMissingAtlasIsRefused) {
    // The exception is caught by hand because its text is checked too: it names the missing
    // argument.
    try {
        RewardSlotViewModel vm(nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "atlas");
    }
}

}  // namespace
}  // namespace cb::ui::test
