// The equipment slot kinds over the small authored equipment tables and the real equipment
// record; balances and the smithy are doubles.

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/equip/Equip.h"
#include "domain/equip/UserEquip.h"
#include "domain/equip/UserEquipData.h"
#include "platform/base/Event.h"
#include "player/user/IReadOnlyUserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "tests/fixtures/EquipFixture.h"
#include "tests/fixtures/ItemSlotDoubles.h"
#include "ui/itemslot/EquipSlotViewModels.h"

namespace cb::ui::test {
namespace {

using domain::UserEquip;
using tables::EquipType;
using tables::Grade;

// Balances by code; Set tells the subscribers.
class Balances final : public player::IReadOnlyUserCurrencyData {
public:
    // Only a reference to the spec is kept, so the spec must outlive the balances. The fixture
    // declares its tables first for that reason.
    explicit Balances(const domain::IEquipSpecSource& spec) : spec_(spec) {}
    // The transparent comparator lets Amount look up a string_view without building a string. The
    // map is public so that a test can change a balance without telling the subscribers.
    std::map<std::string, int32_t, std::less<>> amounts;

    void Set(const std::string& code, int32_t amount) {
        amounts[code] = amount;
        // The amount is stored before the event is raised, so a handler that reads the balance
        // back sees the new value. A code for which the spec has no currency object is still
        // stored, but nobody is told.
        if (const auto currency = spec_.CurrencyObject(code)) changed_.Raise(*currency, amount);
    }
    Subscription SubscribeChangeCurrencyValue(ChangeHandler handler) override { return changed_.Subscribe(std::move(handler)); }
    int32_t GetCurrencyCount(const profile::Currency* c) override { return c ? Amount(c->CodeName()) : 0; }
    std::vector<text::CurrencyValue> GetOwnedCurrencies() override { return {}; }
    // A null list means nothing is required and passes, as does an empty one. The single-value
    // overload below treats null the other way and fails.
    bool CheckNeedCurrency(const std::vector<text::CurrencyValue>* values) override {
        if (!values) return true;
        for (const text::CurrencyValue& v : *values)
            if (!CheckNeedCurrency(&v)) return false;
        return true;
    }
    // The comparison is inclusive: a balance of 5 covers a price of 5, and 4 does not.
    bool CheckNeedCurrency(const text::CurrencyValue* v) override { return v && Amount(v->CodeName) >= v->Value; }
    Seconds GetRemainingTimeNextCharge(const profile::Currency*) override { return Seconds(0); }
    int32_t GetEffectiveChargeMax(const profile::Currency*) override { return 0; }
    int32_t GetEffectiveResetCharge(const profile::Currency*) override { return 0; }
    float GetChargeProgress01(const profile::Currency*) override { return 0; }

private:
    // A code that was never set counts as 0, and looking it up does not add an entry.
    int32_t Amount(std::string_view code) const {
        auto it = amounts.find(code);
        return it == amounts.end() ? 0 : it->second;
    }
    const domain::IEquipSpecSource& spec_;
    Event<const profile::Currency&, int32_t> changed_;
};

// The smithy screen as the material list sees it.
class SmithyDouble final : public IBlacksmithSelection {
public:
    // The double owns none of these pieces; they belong to the fixture's equips. A null main
    // stands for an empty main slot.
    const UserEquip* main = nullptr;
    std::vector<const UserEquip*> ingredients;
    std::vector<const UserEquip*> cannotSub;

    bool IsMainExist() const override { return main != nullptr; }
    const UserEquip* MainEquip() const override { return main; }
    bool ContainsIngr(const UserEquip& p) const override { return Has(ingredients, p); }
    // The list names the exceptions, so a piece can fill a slot unless the test has put it in
    // cannotSub.
    bool CanSub(const UserEquip& p) const override { return !Has(cannotSub, p); }
    Subscription SubscribeMainSlotUpdate(SlotChanged h) override { return mainChanged.Subscribe(std::move(h)); }
    Subscription SubscribeSubSlotUpdate(SlotChanged h) override { return subChanged.Subscribe(std::move(h)); }

    // Changing the fields above notifies nobody. A test first sets the fields and then raises one
    // of these events itself, so a handler that asks the double sees the new state.
    Event<UserEquip*, bool> mainChanged;
    Event<UserEquip*, bool> subChanged;

private:
    // Pieces are matched by address, not by code, so two owned pieces with the same code stay
    // distinct.
    static bool Has(const std::vector<const UserEquip*>& list, const UserEquip& p) {
        return std::find(list.begin(), list.end(), &p) != list.end();
    }
};

// Shared setup for the slot tests. The member order matters: spec, equips and balances all draw on
// tables, so tables is built first and destroyed last.
class EquipSlotViewModelTest : public ::testing::Test {
protected:
    std::shared_ptr<profile::testing::EquipTables> tables = std::make_shared<profile::testing::EquipTables>();
    const domain::IEquipSpecSource& spec = tables->source;
    // This aliasing pointer points at the source inside tables but shares ownership of the whole
    // tables object, so the source cannot go away while equips holds it.
    domain::UserEquipData equips{std::shared_ptr<const domain::IEquipSpecSource>(tables, &tables->source)};
    Balances balances{spec};
    NullAtlas atlas;

    // Adds a record and hands back the one now at the end of the list. Tests keep several of these
    // references at once, so they rely on records staying at their address when later ones are
    // added.
    UserEquip& Own(const std::string& code, Grade grade = Grade::C) {
        equips.Internal_Add(code, grade, 1, 0, 1);
        return *equips.Datas().back();
    }
    UserEquippedSlotViewModel::Sources Sources() { return {&equips, &balances, &spec}; }
};

// The texts are filled in even when they are hidden; only the visibility flags depend on the
// number. At level 1 and grade level 0 the slot shows "LV. 1", while "+0" is set but not shown.
TEST_F(EquipSlotViewModelTest, LevelAndGradeLevelShowOnlyAboveZero) {
    struct Case {
        int level, gradeLevel;
        bool levelShown, gradeLevelShown;
        const char *levelText, *gradeLevelText;
    };
    for (const Case c : {Case{0, 0, false, false, "LV. 0", "+0"}, Case{1, 0, true, false, "LV. 1", "+0"},
                         Case{12, 2, true, true, "LV. 12", "+2"}}) {
        const auto w1 = tables->Piece("W1");
        std::vector<std::string> clicked;
        // The equipped flag is passed as c.level == 1, so it is true in the second case alone and
        // both values get covered.
        EquipSlotViewModel vm(&atlas, w1, Grade::A, c.level, c.gradeLevel, c.level == 1,
                              [&](const domain::Equip& e) { clicked.push_back(std::string(e.CodeName())); });
        EXPECT_EQ(vm.IsVisibleLevel.Value(), c.levelShown) << c.level;
        EXPECT_EQ(vm.Level.Value(), c.levelText);
        EXPECT_EQ(vm.IsVisibleGradeLevel.Value(), c.gradeLevelShown) << c.gradeLevel;
        EXPECT_EQ(vm.GradeLevel.Value(), c.gradeLevelText);
        EXPECT_EQ(vm.IsEquipped.Value(), c.level == 1);
        EXPECT_EQ(vm.BgGrade.Value(), std::optional<Grade>(Grade::A));
        EXPECT_EQ(vm.EquipKind.Value(), std::optional<EquipType>(EquipType::Weapon));
        EXPECT_EQ(vm.Icon.Value(), std::optional<text::IconRef>(w1->Icon()));
        EXPECT_TRUE(vm.IsVisibleIcon.Value());
        vm.Command.Execute();
        EXPECT_EQ(clicked, std::vector<std::string>{"W1"});
    }
}

// The click must report the owned record itself, so the expected value is the address of piece
// rather than its code. The dark cover is expected whether or not the type is shown.
TEST_F(EquipSlotViewModelTest, ASmithyIngredientShowsItsTypeOnlyWhenAskedAndReportsThePiece) {
    UserEquip& piece = Own("A1");
    for (const bool showType : {false, true}) {
        std::vector<UserEquip*> clicked;
        EquipSmithySlotViewModel vm(&atlas, tables->Piece("A1"), &piece, Grade::B, 3, 1, true,
                                    [&](UserEquip* p) { clicked.push_back(p); }, showType);
        EXPECT_EQ(vm.EquipKind.Value().has_value(), showType);
        EXPECT_TRUE(vm.IsVisibleBlack.Value());
        EXPECT_EQ(vm.Level.Value(), "LV. 3");
        vm.Command.Execute();
        EXPECT_EQ(clicked, std::vector<UserEquip*>{&piece});
    }
}

// The same slot is built once over an atlas that has sprites and once over NullAtlas, which
// returns null for every lookup. Without a sprite the icon is hidden, but the grade frame stays.
TEST_F(EquipSlotViewModelTest, ARequiredTypeShowsItsIconOnlyFromALoadedAtlas) {
    PlaceholderAtlas loaded;
    for (const auto& [type, name] : {std::pair{EquipType::Weapon, "Weapon"}, std::pair{EquipType::Armor, "Armor"},
                                     std::pair{EquipType::Accessory, "Accessory"}}) {
        EquipTypeReqSlotViewModel found(&loaded, Grade::S, type);
        EXPECT_EQ(found.Icon.Value(), std::optional<text::IconRef>(text::IconRef{"EquipType", name}));
        EXPECT_TRUE(found.IsVisibleIcon.Value());
        EquipTypeReqSlotViewModel missing(&atlas, Grade::S, type);
        EXPECT_FALSE(missing.IsVisibleIcon.Value());
        EXPECT_EQ(missing.BgGrade.Value(), std::optional<Grade>(Grade::S));
    }
}

// The view model copies the record's values when built and then listens to its changes. It has to
// let go on Dispose, because the record lives on in equips.
TEST_F(EquipSlotViewModelTest, AnOwnedPieceFollowsItsRecordUntilDisposed) {
    UserEquip& piece = Own("W1", Grade::C);
    std::vector<std::string> clicked;
    UserEquipSlotViewModel vm(&atlas, tables->Piece("W1"), piece,
                              [&](UserEquip& p, const domain::Equip& e) { clicked.push_back(p.CodeName() + "/" + std::string(e.CodeName())); });
    EXPECT_EQ(vm.Level.Value(), "LV. 1");
    EXPECT_FALSE(vm.IsEquipped.Value());
    piece.LevelUp();
    // Modify replaces the values instead of adding to them: the piece was at level 2 after LevelUp
    // and ends at 4, with grade A and grade level 2.
    piece.Modify(Grade::A, 2, 4);
    piece.SetEquip(true, 0);
    EXPECT_EQ(vm.Level.Value(), "LV. 4");
    EXPECT_EQ(vm.GradeLevel.Value(), "+2");
    EXPECT_EQ(vm.BgGrade.Value(), std::optional<Grade>(Grade::A));
    EXPECT_TRUE(vm.IsEquipped.Value());
    vm.Command.Execute();
    EXPECT_EQ(clicked, std::vector<std::string>{"W1/W1"});

    vm.Dispose();
    // The second call checks that disposing twice is harmless.
    vm.Dispose();
    EXPECT_EQ(piece.OnLevelChange.SubscriberCount(), 0);
    EXPECT_EQ(piece.OnEquippedChange.SubscriberCount(), 0);
    // The record moves on to another level, so a text that still reads "LV. 4" proves the slot has
    // stopped listening.
    piece.LevelUp();
    EXPECT_EQ(vm.Level.Value(), "LV. 4");
    EXPECT_THROW(UserEquipSlotViewModel(&atlas, nullptr, piece), std::invalid_argument);
}

// A slot is not selectable only when a main piece is set, the piece is neither that main nor an
// ingredient, and the smithy cannot use it. The first three cases also have canSub false, which
// shows that an empty main slot, or being checked already, outweighs it.
TEST_F(EquipSlotViewModelTest, ASmithySlotStartsCheckedDarkOrSelectableFromTheSmithy) {
    UserEquip& mainPiece = Own("W1");
    UserEquip& piece = Own("W2");
    struct Case {
        bool main, isMain, isIngredient, canSub;
        bool checked, notSelectable;
    };
    for (const Case c : {Case{false, false, false, false, false, false}, Case{true, true, false, false, true, false},
                         Case{true, false, true, false, true, false}, Case{true, false, false, true, false, false},
                         Case{true, false, false, false, false, true}}) {
        SmithyDouble smithy;
        // The main is either this very piece, another one or nothing; isMain has no effect while
        // main is false.
        smithy.main = c.main ? (c.isMain ? &piece : &mainPiece) : nullptr;
        if (c.isIngredient) smithy.ingredients.push_back(&piece);
        if (!c.canSub) smithy.cannotSub.push_back(&piece);
        SmithyEquipSlotViewModel vm(&atlas, &smithy, tables->Piece("W2"), piece, {});
        EXPECT_EQ(vm.IsChecked(), c.checked) << c.main << c.isMain << c.isIngredient << c.canSub;
        EXPECT_EQ(vm.IsNotSelectable(), c.notSelectable) << c.main << c.isMain << c.isIngredient << c.canSub;
        EXPECT_EQ(vm.IsVisibleCheck.Value(), c.checked);
        // The dark cover serves both states, so the check mark is what tells a chosen piece from
        // an unusable one.
        EXPECT_EQ(vm.IsVisibleBlack.Value(), c.checked || c.notSelectable);
    }
}

// Walks one slot through refused, accepted and undone taps, then through smithy events. The steps
// build on each other: each expectation depends on the state left by the earlier ones.
TEST_F(EquipSlotViewModelTest, ASmithyTapAsksTheSelectionAndFollowsTheSlots) {
    UserEquip& mainPiece = Own("W1");
    UserEquip& piece = Own("W2");
    UserEquip& other = Own("H1");
    SmithyDouble smithy;
    std::vector<bool> asked;
    bool answer = false;
    // The handler receives the state the tap asks for and returns its answer. In the three taps
    // that reach it, the slot ends up checked exactly when answer is true.
    SmithyEquipSlotViewModel vm(&atlas, &smithy, tables->Piece("W2"), piece, [&](UserEquip& p, const domain::Equip&, bool wanted) {
        EXPECT_EQ(&p, &piece);
        asked.push_back(wanted);
        return answer;
    });
    vm.Command.Execute();  // refused by the smithy
    EXPECT_FALSE(vm.IsChecked());
    answer = true;
    vm.Command.Execute();
    EXPECT_TRUE(vm.IsChecked());
    EXPECT_TRUE(vm.IsVisibleCheck.Value());
    // Both taps asked for true: the refused one left the slot unchecked, so the next tap asked for
    // the same thing again.
    EXPECT_EQ(asked, (std::vector<bool>{true, true}));

    // A checked slot keeps its state when the main piece is set; an unchecked one that cannot
    // fill a slot goes dark and ignores taps until the main piece is cleared.
    smithy.cannotSub.push_back(&piece);
    smithy.main = &mainPiece;
    smithy.mainChanged.Raise(&mainPiece, true);
    EXPECT_TRUE(vm.IsChecked());
    answer = false;
    vm.Command.Execute();
    EXPECT_FALSE(vm.IsChecked());
    // News about another piece makes the slot look again. It is now unchecked, a main is set and
    // the piece is in cannotSub, so it goes dark.
    smithy.subChanged.Raise(&other, true);
    EXPECT_TRUE(vm.IsNotSelectable());
    EXPECT_TRUE(vm.IsVisibleBlack.Value());
    EXPECT_FALSE(vm.IsVisibleCheck.Value());
    vm.Command.Execute();
    EXPECT_EQ(asked.size(), 3u) << "a tap on a slot that is not selectable is ignored";
    smithy.subChanged.Raise(&piece, true);  // its own addition changes nothing
    EXPECT_TRUE(vm.IsNotSelectable());
    // smithy.main still points at mainPiece and the piece is still in cannotSub, so the slot must
    // take the cleared main from the event's arguments.
    smithy.mainChanged.Raise(nullptr, false);
    EXPECT_FALSE(vm.IsNotSelectable());
    EXPECT_FALSE(vm.IsVisibleBlack.Value());

    vm.Dispose();
    // With the piece still in cannotSub this event would darken a live slot, so staying selectable
    // shows that the subscription is gone.
    smithy.mainChanged.Raise(&mainPiece, true);
    EXPECT_FALSE(vm.IsNotSelectable());
    EXPECT_EQ(smithy.subChanged.SubscriberCount(), 0);
}

// The slot stands for a place on the character, not for one piece: it swaps the record it follows
// as pieces are put on and taken off through equips.
TEST_F(EquipSlotViewModelTest, AnEquippedSlotFollowsWhatIsWornThereAndKeepsItsTypeWhenEmpty) {
    UserEquip& sword = Own("W1", Grade::A);
    UserEquip& axe = Own("W2", Grade::B);
    UserEquip& armor = Own("A1");
    equips.Internal_SetEquip(sword, true, 0);
    std::vector<const UserEquip*> clicked;
    UserEquippedSlotViewModel vm(&atlas, &sword, tables->Piece("W1"), EquipType::Weapon,
                                 [&](UserEquip* p, const domain::Equip*) { clicked.push_back(p); }, 0, Sources());
    EXPECT_TRUE(vm.IsVisibleIcon.Value());
    EXPECT_EQ(vm.BgGrade.Value(), std::optional<Grade>(Grade::A));

    equips.Internal_SetEquip(armor, true, 0);  // another type: ignored
    EXPECT_EQ(vm.Record(), &sword);
    // Taking the piece off clears the record, icon, level and frame, but not the type the slot was
    // built with.
    equips.Internal_SetEquip(sword, false, 0);
    EXPECT_EQ(vm.Record(), nullptr);
    EXPECT_FALSE(vm.IsVisibleIcon.Value());
    EXPECT_FALSE(vm.IsVisibleLevel.Value());
    EXPECT_EQ(vm.BgGrade.Value(), std::nullopt);
    EXPECT_EQ(vm.EquipKind.Value(), std::optional<EquipType>(EquipType::Weapon));
    // A tap on the empty slot still reaches the handler, with a null record. That is the nullptr
    // at the front of the expected clicks below.
    vm.Command.Execute();

    equips.Internal_SetEquip(axe, true, 0);
    EXPECT_EQ(vm.Record(), &axe);
    EXPECT_EQ(vm.BgGrade.Value(), std::optional<Grade>(Grade::B));
    sword.LevelUp();  // the old record is no longer followed
    // The sword is now at level 2 and the axe at level 1, so "LV. 1" can only come from the axe.
    EXPECT_EQ(vm.Level.Value(), "LV. 1");
    axe.LevelUp();
    EXPECT_EQ(vm.Level.Value(), "LV. 2");
    vm.Command.Execute();
    EXPECT_EQ(clicked, (std::vector<const UserEquip*>{nullptr, &axe}));

    vm.Dispose();
    EXPECT_EQ(axe.OnLevelChange.SubscriberCount(), 0);
    EXPECT_EQ(equips.OnEquipped.SubscriberCount(), 0);
}

// The badge is refreshed both by balance changes and by changes to the record, and the scroll that
// counts depends on whether the next step is an enhancement or a promotion.
TEST_F(EquipSlotViewModelTest, TheUpgradeBadgeFollowsTheScrollNeededForTheNextStep) {
    UserEquip& sword = Own("W1");
    equips.Internal_SetEquip(sword, true, 0);
    UserEquippedSlotViewModel vm(&atlas, &sword, tables->Piece("W1"), EquipType::Weapon, {}, 0, Sources());
    EXPECT_FALSE(vm.IsVisibleUpgrade.Value());
    // One short of the price, then exactly the price, then one short again, so both edges of the
    // limit are crossed.
    balances.Set("EnhanceScroll", 4);
    EXPECT_FALSE(vm.IsVisibleUpgrade.Value());
    balances.Set("EnhanceScroll", 5);  // level 1 costs 5
    EXPECT_TRUE(vm.IsVisibleUpgrade.Value());
    balances.Set("EnhanceScroll", 4);
    EXPECT_FALSE(vm.IsVisibleUpgrade.Value());

    // At the level-10 gate the promotion's AdvanceScroll counts, not the EnhanceScroll.
    balances.Set("EnhanceScroll", 100);
    // Starting from 9, one LevelUp lands exactly on the gate at level 10.
    sword.SetLevelAndTier(9, 0);
    sword.LevelUp();
    EXPECT_FALSE(vm.IsVisibleUpgrade.Value());
    balances.Set("AdvanceScroll", 3);
    EXPECT_TRUE(vm.IsVisibleUpgrade.Value());
    sword.Promote();  // past the gate: enhancing again, affordable
    EXPECT_TRUE(vm.IsVisibleUpgrade.Value());
    balances.Set("EnhanceScroll", 0);
    EXPECT_FALSE(vm.IsVisibleUpgrade.Value());
    // Written straight into the map, so no event is raised for it. The badge would be affordable
    // if it were worked out again, which makes the Coin change below a real check.
    balances.amounts["EnhanceScroll"] = 100;
    balances.Set("Coin", 1);  // other currencies do not refresh the badge
    EXPECT_FALSE(vm.IsVisibleUpgrade.Value());

    // A missing record or missing balances gives false instead of failing.
    EXPECT_FALSE(UserEquippedSlotViewModel::CanUpgrade(nullptr, Sources()));
    EXPECT_FALSE(UserEquippedSlotViewModel::CanUpgrade(&sword, {&equips, nullptr, &spec}));
}

}  // namespace
}  // namespace cb::ui::test
