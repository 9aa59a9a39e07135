// Obtainable items resolved through the table lookup: what each kind shows, the shared objects
// it hands out, unknown codes, reloads and the catalog-following form. No language table is
// loaded, so names are the rows' own texts.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "domain/card/Card.h"
#include "domain/creature/Buddy.h"
#include "domain/relic/RandomReward.h"
#include "profile/currency/Currency.h"
#include "domain/equip/Equip.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/obtain/SpecObtainableLookup.h"
#include "tests/fixtures/LookupFixture.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::catalog {
namespace {

using namespace cb::tables::testing;
using cb::text::IconRef;
using cb::text::ObtainableItem;

// The coin's name is a parameter so that the reload test can build tables that differ in that one
// text, "Gold" against "Silver".
tables::SpecRowSet Rows(std::string coinName = "Gold") {
    tables::SpecRowSet rows;
    tables::ServerItemRow coin = CurrencyRow(1, "Coin");
    coin.Name = std::move(coinName);
    coin.Grade = tables::Grade::B;
    coin.IconKey = "CoinIcon";
    // No icon key is set here, so the expected icon falls back to the code: Currency/Dia. E1, Bd2,
    // Bd3 and R2 exercise the same fallback for their kinds.
    tables::ServerItemRow dia = CurrencyRow(2, "Dia");
    dia.Grade = tables::Grade::SS;
    rows.ServerItem = {coin, dia};

    tables::EquipRow e1 = Coded<tables::EquipRow>(1, "E1");
    e1.DisplayName = "row sword";
    tables::EquipRow e2 = Coded<tables::EquipRow>(2, "E2");
    e2.DisplayName = "Shield";
    e2.IconKey = "ShieldIcon";
    rows.Equip = {e1, e2};

    // No grade or icon is set on these cards. The expected ones follow the category: Special gives
    // SSS, Hero gives S and Curse gives C, each with a Card_ icon from the RandomReward group.
    rows.Card = {MakeCard(1, "C1", tables::CardCategory::Special), MakeCard(2, "C2", tables::CardCategory::Hero),
                 MakeCard(3, "C3", tables::CardCategory::Curse)};

    tables::BuddyRow bd1 = MakeBuddy(1, "Bd1");
    bd1.Grade = tables::Grade::A;
    bd1.Icon = "CatIcon";
    bd1.DisplayName = "Cat";
    tables::BuddyRow bd2 = MakeBuddy(2, "Bd2");
    bd2.Grade = tables::Grade::S;
    bd2.DisplayName = "Lion";
    tables::BuddyRow bd3 = MakeBuddy(3, "Bd3");  // no name anywhere: the code is shown
    rows.Buddy = {bd1, bd2, bd3};

    tables::RandomRewardRow r1;
    r1.CodeName = "R1";
    r1.DisplayName = "Chest";
    r1.Grade = tables::Grade::SSS;
    r1.IconKey = "ChestIcon";
    // R2 has no display name and is expected to show an empty string, unlike the nameless buddy
    // Bd3, which shows its code.
    tables::RandomRewardRow r2;
    r2.CodeName = "R2";
    r2.Grade = tables::Grade::A;
    rows.RandomReward = {r1, r2};
    return rows;
}

// One row of the table test. Name only labels failures. Icon and name are optional to match the
// accessors, which return nothing for an unresolved item; an empty name is therefore a different
// result from no name.
struct Shown {
    std::string Name;
    ObtainableItem Item;
    tables::Grade ExpectedGrade;
    std::optional<IconRef> ExpectedIcon;
    std::optional<std::string> ExpectedName;
};

// Member order matters: obtain_ keeps the address of lookup_, so it is declared after it and
// destroyed first, and manager_ outlives the lookup built from it. obtain_ is created while
// lookup_ is still empty and sees the rows once SetUp has called Build.
class SpecObtainableLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager_ = LoadedManager(Rows());
        lookup_.Build(*manager_);
    }

    VersionGuard versions_;
    std::unique_ptr<tables::SpecDataManager> manager_;
    SpecLookup lookup_;
    SpecObtainableLookup obtain_{&lookup_};
};

TEST_F(SpecObtainableLookupTest, EachKindShowsItsRow) {
    // Equipment brings its own grade, so E1 is SS because the item says so; the other kinds take
    // theirs from the row or card category. Amounts and levels, such as the 5 of Coin, do not
    // affect what is shown.
    const Shown cases[] = {
        {"currency, own icon key", ObtainableItem(text::CurrencyObtain("Coin", 5)), tables::Grade::B,
         IconRef{"Currency", "CoinIcon"}, "Gold"},
        {"currency, icon by code", ObtainableItem(text::CurrencyObtain("Dia", 5)), tables::Grade::SS,
         IconRef{"Currency", "Dia"}, "name of Dia"},
        {"equipment, icon by code", ObtainableItem::FromEquip("E1", tables::Grade::SS, 2), tables::Grade::SS,
         IconRef{"EquipIcon", "E1"}, "row sword"},
        {"equipment, row name, own icon key", ObtainableItem::FromEquip("E2", tables::Grade::B), tables::Grade::B,
         IconRef{"EquipIcon", "ShieldIcon"}, "Shield"},
        {"special card", ObtainableItem::FromCard("C1"), tables::Grade::SSS, IconRef{"RandomReward", "Card_Special"},
         "name of C1"},
        {"hero card", ObtainableItem::FromCard("C2", 3), tables::Grade::S, IconRef{"RandomReward", "Card_Hero"},
         "name of C2"},
        {"curse card", ObtainableItem::FromCard("C3"), tables::Grade::C, IconRef{"RandomReward", "Card_Curse"},
         "name of C3"},
        {"buddy, row name and icon", ObtainableItem::FromBuddy("Bd1"), tables::Grade::A, IconRef{"Buddy", "CatIcon"}, "Cat"},
        {"buddy, icon by code", ObtainableItem::FromBuddy("Bd2"), tables::Grade::S, IconRef{"Buddy", "Bd2"}, "Lion"},
        {"buddy without any name shows its code", ObtainableItem::FromBuddy("Bd3"), tables::Grade::C,
         IconRef{"Buddy", "Bd3"}, "Bd3"},
        {"random reward", ObtainableItem::FromRandom("R1", 2), tables::Grade::SSS, IconRef{"RandomReward", "ChestIcon"},
         "Chest"},
        {"random reward, icon by code, empty name", ObtainableItem::FromRandom("R2"), tables::Grade::A,
         IconRef{"RandomReward", "R2"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(c.Item.IsResolved(&obtain_));
        EXPECT_EQ(c.Item.Grade(&obtain_), c.ExpectedGrade);
        EXPECT_EQ(c.Item.Icon(&obtain_), c.ExpectedIcon);
        EXPECT_EQ(c.Item.DisplayName(&obtain_), c.ExpectedName);
    }
}

TEST_F(SpecObtainableLookupTest, UnknownOrForeignCodesShowNothing) {
    // Besides codes found nowhere, these include codes that exist under another kind: C1 is a
    // card, so asking for it as equipment must fail. Each kind is searched only among its own
    // rows.
    const ObtainableItem cases[] = {
        ObtainableItem(text::CurrencyObtain("Nope", 1)),
        ObtainableItem(text::CurrencyObtain("coin", 1)),  // codes are exact
        ObtainableItem(text::CurrencyObtain("", 1)),
        ObtainableItem::FromEquip("C1", tables::Grade::S),        // a card code is no equipment
        ObtainableItem::FromCard("E1"),
        ObtainableItem::FromBuddy("Coin"),
        ObtainableItem::FromRandom("Bd1"),
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.ToString());
        EXPECT_FALSE(item.IsResolved(&obtain_));
        EXPECT_EQ(item.Icon(&obtain_), std::nullopt);
        EXPECT_EQ(item.DisplayName(&obtain_), std::nullopt);
        EXPECT_EQ(item.Equip(&obtain_), nullptr);
        EXPECT_EQ(item.Card(&obtain_), nullptr);
        EXPECT_EQ(item.Buddy(&obtain_), nullptr);
        EXPECT_EQ(item.RandomReward(&obtain_), nullptr);
        // The currency object is reached through CurrencyObtain rather than through
        // ObtainableItem. As gives null for other kinds, so they skip this check.
        if (const auto* currency = item.As<text::CurrencyObtain>()) {
            EXPECT_EQ(currency->Currency(&obtain_), nullptr);
        }
        // Unresolved items fall back to grade C. Equipment is left out because its grade is stored
        // in the item; the line after the loop checks that S survives an unknown code.
        if (item.ObtainableItemType() != text::ObtainableItemType::Equip) {
            EXPECT_EQ(item.Grade(&obtain_), tables::Grade::C);
        }
    }
    EXPECT_EQ(ObtainableItem::FromEquip("C1", tables::Grade::S).Grade(&obtain_), tables::Grade::S) << "equipment keeps its grade";
    EXPECT_EQ(ObtainableItem::FromCard("C1").Value(), 1) << "the value is still reported";
}

TEST_F(SpecObtainableLookupTest, ObjectsAreTheLookupsSharedOnesAndOnlyForTheirKind) {
    const auto coin = ObtainableItem(text::CurrencyObtain("Coin", 7));
    const auto equip = ObtainableItem::FromEquip("E2", tables::Grade::A, 1);
    const auto card = ObtainableItem::FromCard("C2");
    const auto buddy = ObtainableItem::FromBuddy("Bd1");
    const auto random = ObtainableItem::FromRandom("R1");

    // The null check has to come first: if both the item and the lookup returned null, the
    // equality below would pass without proving anything. The same pairing is used for the other
    // kinds.
    ASSERT_NE(coin.As<text::CurrencyObtain>()->Currency(&obtain_), nullptr);
    EXPECT_EQ(coin.As<text::CurrencyObtain>()->Currency(&obtain_), lookup_.CurrencyObject("Coin"));
    EXPECT_EQ(coin.As<text::CurrencyObtain>()->Currency(&obtain_)->CodeName(), "Coin");
    ASSERT_NE(equip.Equip(&obtain_), nullptr);
    EXPECT_EQ(equip.Equip(&obtain_), lookup_.EquipObject("E2"));
    EXPECT_EQ(equip.Equip(&obtain_)->ID(), 2);
    ASSERT_NE(card.Card(&obtain_), nullptr);
    EXPECT_EQ(card.Card(&obtain_), lookup_.CardObject("C2"));
    EXPECT_EQ(card.Card(&obtain_)->CardCategory(), tables::CardCategory::Hero);
    ASSERT_NE(buddy.Buddy(&obtain_), nullptr);
    EXPECT_EQ(buddy.Buddy(&obtain_), lookup_.BuddyObject("Bd1"));
    ASSERT_NE(random.RandomReward(&obtain_), nullptr);
    EXPECT_EQ(random.RandomReward(&obtain_), lookup_.RandomRewardObject("R1"));

    // Each item names one object; the other object members are none.
    EXPECT_EQ(coin.Equip(&obtain_), nullptr);
    EXPECT_EQ(equip.Card(&obtain_), nullptr);
    EXPECT_EQ(card.Buddy(&obtain_), nullptr);
    EXPECT_EQ(buddy.RandomReward(&obtain_), nullptr);
    EXPECT_EQ(random.Equip(&obtain_), nullptr);
    // No lookup at all.
    EXPECT_EQ(card.Card(nullptr), nullptr);
    EXPECT_EQ(coin.As<text::CurrencyObtain>()->Currency(nullptr), nullptr);
    // A second way of having no lookup: the adapter exists but wraps a null pointer. It must
    // answer like a null adapter, with no object and nothing resolved.
    const SpecObtainableLookup none(nullptr);
    EXPECT_EQ(card.Card(&none), nullptr);
    EXPECT_FALSE(card.IsResolved(&none));
}

// Items store a code, not an object, so the same coin item reads "Gold" before the rebuild and
// "Silver" after it.
TEST_F(SpecObtainableLookupTest, AnItemBuiltBeforeAReloadShowsTheReloadedRow) {
    const auto coin = ObtainableItem(text::CurrencyObtain("Coin", 1));
    // Held across the rebuild and the destruction of the old manager, so that the last check can
    // read "Gold" from it.
    const auto before = coin.As<text::CurrencyObtain>()->Currency(&obtain_);
    ASSERT_EQ(coin.DisplayName(&obtain_), "Gold");

    auto reloaded = LoadedManager(Rows("Silver"), 2);
    // The lookup is rebuilt from the new manager before the assignment below destroys the old one,
    // so it is not left built on a manager that is gone. Moving the unique_ptr does not move the
    // manager itself, so the object passed to Build stays where it is.
    lookup_.Build(*reloaded);
    manager_ = std::move(reloaded);

    EXPECT_EQ(coin.DisplayName(&obtain_), "Silver");
    const auto after = coin.As<text::CurrencyObtain>()->Currency(&obtain_);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "the object of the old tables is no longer handed out";
    EXPECT_EQ(before->DisplayName(), "Gold") << "an object handed out earlier stays usable";
}

TEST_F(SpecObtainableLookupTest, TextFormNamesTheResolvedObjects) {
    // The object fields print the code of what was resolved, here Card = C1, and stay blank for
    // the other kinds. Value and Count both show the 2 given to FromCard.
    EXPECT_EQ(ObtainableItem::FromCard("C1", 2).ToString(&obtain_),
              "CardObtain { ObtainableItemType = Card, Grade = SSS, Icon = RandomReward/Card_Special, "
              "DisplayName = name of C1, Value = 2, Equip = , Card = C1, Buddy = , CurrencyValue = , "
              "RandomReward = , EquipGradeLevel = 0, Code = C1, Count = 2 }");
    // With an unknown code, the icon, name and Card fields go blank and the grade drops to C,
    // while Code, Value and Count still print because the item itself holds them.
    EXPECT_EQ(ObtainableItem::FromCard("Zz", 2).ToString(&obtain_),
              "CardObtain { ObtainableItemType = Card, Grade = C, Icon = , DisplayName = , Value = 2, Equip = , "
              "Card = , Buddy = , CurrencyValue = , RandomReward = , EquipGradeLevel = 0, Code = Zz, Count = 2 }");
}

// Borrows its lookup instead of owning one, so a test can bind the fixture's filled lookup and
// then an empty one. The lookup must outlive the source.
class CatalogSource final : public ISpecCatalogSource {
public:
    explicit CatalogSource(SpecLookup* lookup) : lookup_(lookup) {}
    tables::SpecDataManager* Spec() override { return nullptr; }
    SpecLookup* Lookup() override { return lookup_; }
    bool IsLoaded() const override { return lookup_ != nullptr; }

private:
    SpecLookup* lookup_;
};

TEST_F(SpecObtainableLookupTest, TheCatalogFormReadsWhateverIsBoundAtEachAccess) {
    // Clears the binding when the test scope ends, so that later tests do not find the address of
    // a source that lived on this stack.
    struct Unbind {
        ~Unbind() { SpecCatalog::Bind(nullptr); }
    } unbind;
    // Created before any source is bound and never rebuilt. The three stages below, nothing bound,
    // a filled lookup and an empty one, all go through this one object, so a lookup remembered
    // from an earlier stage would give wrong answers.
    const auto following = SpecObtainableLookup::FollowingCatalog();
    const auto buddy = ObtainableItem::FromBuddy("Bd2");
    SpecCatalog::Bind(nullptr);
    EXPECT_EQ(buddy.Buddy(&following), nullptr);
    EXPECT_EQ(buddy.Grade(&following), tables::Grade::C);

    CatalogSource source(&lookup_);
    SpecCatalog::Bind(&source);
    EXPECT_EQ(buddy.Buddy(&following), lookup_.BuddyObject("Bd2"));
    EXPECT_EQ(buddy.Grade(&following), tables::Grade::S);
    EXPECT_EQ(buddy.DisplayName(&following), "Lion");

    // Build is never called on this lookup. Bd2 was found a moment ago, so getting nothing now
    // shows that the answer comes from the new binding.
    SpecLookup empty;
    CatalogSource other(&empty);
    SpecCatalog::Bind(&other);
    EXPECT_EQ(buddy.Buddy(&following), nullptr);
    EXPECT_EQ(buddy.DisplayName(&following), std::nullopt);
}

}  // namespace
}  // namespace cb::catalog
