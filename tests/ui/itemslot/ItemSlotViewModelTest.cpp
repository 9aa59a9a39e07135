#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/equip/Equip.h"
#include "tests/ui/itemslot/ItemSlotRecorder.h"
#include "text/tokens/IObtainableLookup.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::ui::test {
namespace {

using tables::Grade;

class FakeLookup final : public text::IObtainableLookup {
public:
    std::map<std::pair<text::ObtainableItemType, std::string>, text::ObtainableInfo> rows;
    std::map<std::string, std::shared_ptr<const profile::Equip>> equips;

    std::optional<text::ObtainableInfo> Find(text::ObtainableItemType kind, std::string_view code) const override {
        const auto it = rows.find({kind, std::string(code)});
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }
    std::shared_ptr<const profile::Currency> CurrencyObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const profile::Equip> EquipObject(std::string_view code) const override {
        const auto it = equips.find(std::string(code));
        return it == equips.end() ? nullptr : it->second;
    }
    std::shared_ptr<const domain::Card> CardObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Buddy> BuddyObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::RandomReward> RandomRewardObject(std::string_view) const override { return nullptr; }

    void Add(text::ObtainableItemType kind, const std::string& code, Grade grade, text::IconRef icon,
             std::string name, text::CardCategory category = text::CardCategory::Normal) {
        text::ObtainableInfo info;
        info.ItemGrade = grade;
        info.Icon = std::move(icon);
        info.DisplayName = std::move(name);
        info.Category = category;
        rows[{kind, code}] = info;
    }
};

class ItemSlotViewModelTest : public ::testing::Test {
protected:
    ItemSlotViewModelTest() {
        using K = text::ObtainableItemType;
        lookup.Add(K::Currency, "Gem", Grade::A, {"Currency", "Gem"}, "Gem");
        lookup.Add(K::Equip, "Sword", Grade::C, {"EquipIcon", "Sword"}, "Sword");
        lookup.Add(K::Card, "Strike", Grade::C, {}, "Strike", text::CardCategory::Rare);
        lookup.Add(K::Buddy, "Cat", Grade::S, {"Buddy", "Cat"}, "Cat");
        tables::EquipRow row;
        row.CodeName = "Sword";
        row.Type = tables::EquipType::Armor;
        lookup.equips["Sword"] = std::make_shared<const profile::Equip>(row);
    }
    static std::string Value(const ItemSlotRecorder& view, const std::string& role) {
        std::string last;
        for (const auto& call : view.calls)
            if (call.rfind(role + "=", 0) == 0) last = call.substr(role.size() + 1);
        return last;
    }

    NullAtlas atlas;
    FakeLookup lookup;
};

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
        reactive::CompositeDisposable bindings;
        vm->BindTo(&view, bindings);
        EXPECT_EQ(Value(view, "bg"), c.bg);
        EXPECT_EQ(Value(view, "icon"), c.icon);
        EXPECT_EQ(Value(view, "iconVisible"), "1");
        EXPECT_EQ(Value(view, "count"), c.count);
        EXPECT_EQ(Value(view, "type"), c.type);
        EXPECT_EQ(Value(view, "gradeLevel"), c.gradeLevel);
        EXPECT_EQ(Value(view, "gradeLevelVisible"), c.gradeLevelVisible);
        EXPECT_EQ(Value(view, "name"), "");  // rewards never carry the name
    }
    EXPECT_EQ(ItemSlotViewModels::ForReward(&atlas, text::ObtainableItem::FromRandom("Box"), &lookup), nullptr);
}

TEST_F(ItemSlotViewModelTest, TheNameFlagFillsTheName) {
    CurrencyRewardSlotViewModel named(&atlas, text::CurrencyValue("Gem", 5), &lookup, true);
    EXPECT_EQ(named.DisplayName.Value(), "Gem");
    BuddyRewardSlotViewModel unnamed(&atlas, "Cat", 1, &lookup, false);
    EXPECT_EQ(unnamed.DisplayName.Value(), "");
}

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

TEST_F(ItemSlotViewModelTest, BindingPaintsEveryRoleOnceInOrderThenOnlyChanges) {
    RewardSlotViewModel vm(&atlas);
    ItemSlotRecorder view;
    reactive::CompositeDisposable bindings;
    vm.BindTo(&view, bindings);
    std::vector<std::string> roles;
    for (const auto& call : view.calls) roles.push_back(call.substr(0, call.find('=')));
    EXPECT_EQ(roles, (std::vector<std::string>{"bg", "type", "levelVisible", "level", "name", "equipped",
                                               "gradeLevelVisible", "gradeLevel", "iconVisible", "icon", "iconColor",
                                               "black", "check", "lock", "reddot", "quest", "count", "probability",
                                               "upgrade", "outline"}));
    view.calls.clear();
    vm.IsVisibleLock.SetValue(true);
    vm.IsVisibleLock.SetValue(true);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"lock=1"}));

    int clicks = 0;
    auto sub = vm.Command.Subscribe([&](const reactive::Unit&) { ++clicks; });
    view.Click();
    EXPECT_EQ(clicks, 1);

    bindings.Dispose();  // the view unbinds: no more repaints, no more clicks
    view.calls.clear();
    vm.SetCount(9);
    view.Click();
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ItemSlotViewModelTest, DisposeEndsEverySubscriptionOnce) {
    auto vm = std::make_unique<RewardSlotViewModel>(&atlas);
    ItemSlotRecorder view;
    reactive::CompositeDisposable bindings;
    vm->BindTo(&view, bindings);
    int clicks = 0;
    auto sub = vm->Command.Subscribe([&](const reactive::Unit&) { ++clicks; });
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

TEST_F(ItemSlotViewModelTest, AMissingAtlasIsRefused) {
    try {
        RewardSlotViewModel vm(nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "atlas");
    }
}

}  // namespace
}  // namespace cb::ui::test
