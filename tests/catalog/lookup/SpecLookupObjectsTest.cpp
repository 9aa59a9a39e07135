// Domain objects by code name, the lists over them, and what a reload leaves behind (nothing).

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "domain/card/Card.h"
#include "domain/creature/Buddy.h"
#include "domain/creature/Spirit.h"
#include "domain/creature/StatDef.h"
#include "domain/relic/Booty.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"
#include "catalog/lookup/SpecLookup.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::catalog {
namespace {

using namespace cb::tables::testing;

// Checks that a lookup hands out one shared object per code until the next Build, and that a Build
// replaces the cached objects, lists and derived values. EveryKindOnce gives rows for one object
// of each kind, and Snapshot asks a built lookup for all of them in a fixed order, so two
// snapshots can be compared index by index. Other tests cover repeated asks from one memory
// address, duplicate codes, shared piece currencies and item ids outside the 32-bit range. The
// codes in the rows and in Snapshot must stay in step, since a missing object is a null entry and
// fails the comparison tests.
tables::SpecRowSet EveryKindOnce() {
    tables::SpecRowSet rows;
    // "BuddyPiece" is the currency that the buddy "Bd1" below names, which gives
    // BuddyByPieceCurrency something to find.
    rows.ServerItem = {CurrencyRow(1, "Coin"), CurrencyRow(2, "BuddyPiece")};
    rows.RandomReward = {[] { tables::RandomRewardRow r; r.CodeName = "R1"; return r; }()};
    rows.Buddy = {MakeBuddy(1, "Bd1", "BuddyPiece")};
    rows.Equip = {Coded<tables::EquipRow>(1, "E1")};
    rows.Relics = {RelicRow(1, "Rl1", true)};
    rows.Buff = {Coded<tables::BuffRow>(1, "Bf1")};
    rows.Card = {MakeCard(1, "C1", tables::CardCategory::Normal, true, 1)};
    rows.Gacha = {Coded<tables::GachaRow>(1, "G1")};
    rows.Stat = {Coded<tables::StatRow>(1, "Hp")};
    rows.Spirit = {Coded<tables::SpiritRow>(1, "Sp1")};
    rows.Booty = {Coded<tables::BootyRow>(1, "Bt1")};
    // The value differs from the default cap of 0.35, so a later load without this row shows
    // whether old odds were kept.
    rows.GameConfig = {ConfigRow("CardOdds_PityCap", "0.5")};
    return rows;
}

// Every cached thing the lookup hands out, taken once.
struct Snapshot {
    // Pointers to const void let objects of unrelated types share one vector. They also own what
    // they point to: while a snapshot lives, its objects cannot be freed, so a new object can
    // never get an old address and pass for the old one when snapshots are compared.
    std::vector<std::shared_ptr<const void>> Objects;
    // A new kind of cached object needs an entry here and a matching row in EveryKindOnce. The
    // position in the list is what a failing test prints as its trace.
    explicit Snapshot(SpecLookup& l) {
        Objects = {l.CurrencyObject("Coin"),     l.RandomRewardObject("R1"), l.BuddyObject("Bd1"),
                   l.EquipObject("E1"),          l.RelicsObject("Rl1"),      l.BuffObject("Bf1"),
                   l.CardObject("C1"),           l.GachaObject("G1"),        l.StatDef("Hp"),
                   l.Spirit("Sp1"),              l.BootyObject("Bt1"),       l.AllStatDefs(),
                   l.RandomPoolRelics(),         l.Deck(),                   l.CardOdds(),
                   l.BuddyByPieceCurrency("BuddyPiece"), l.CurrencyByItemId(1)};
    }
};

TEST(SpecLookupObjects, SameObjectUntilTheNextBuild) {
    SpecLookup lookup;
    lookup.Build(TablesOf(EveryKindOnce()));
    const Snapshot first(lookup);
    const Snapshot again(lookup);
    for (size_t i = 0; i < first.Objects.size(); ++i) {
        SCOPED_TRACE(i);
        // Checked before the comparison because two nulls are equal and would pass as the same
        // object.
        ASSERT_NE(first.Objects[i], nullptr);
        EXPECT_EQ(first.Objects[i], again.Objects[i]);
    }
}

// A code asked for from the same place is answered from what that place found last, so the
// answer must follow what the place holds now, whatever it held before. Buffs and cards are both
// asked for that way.
struct PlaceAskedKind {
    // Shown in the trace, so a failure tells which kind it belongs to.
    const char* Name;
    // The tables of these (id, code) rows.
    std::shared_ptr<const tables::SpecTables> (*Tables)(const std::vector<std::pair<int32_t, std::string>>& rows);
    // The id of the object of the code (0: none), and whether a fresh copy of the code gives it.
    int32_t (*Ask)(SpecLookup& lookup, const std::string& code, bool& sameAsFresh);
};

// Row chooses the table at compile time. Everything that is not a BuffRow goes into the card
// table, so a third kind needs a branch of its own here.
template <class Row>
std::shared_ptr<const tables::SpecTables> PlaceTables(const std::vector<std::pair<int32_t, std::string>>& codes) {
    tables::SpecRowSet rows;
    for (const auto& [id, code] : codes) {
        if constexpr (std::is_same_v<Row, tables::BuffRow>) {
            rows.Buff.push_back(Coded<tables::BuffRow>(id, code));
        } else {
            rows.Card.push_back(MakeCard(id, code));
        }
    }
    return TablesOf(rows);
}

// Asks twice for one code, first through the caller's string and then through a copy. The order
// matters: the answer from the caller's address has to be taken before the copy's lookup could
// influence it.
template <class Get>
int32_t AskAt(const Get& get, const std::string& code, bool& sameAsFresh) {
    const auto object = get(code);
    // The temporary string has its own buffer, so this ask comes from another address with the
    // same text. If neither ask finds anything, both are null and count as the same.
    sameAsFresh = object == get(std::string(code));
    // 0 stands for no object, so rows used with this helper need ids other than 0.
    return object == nullptr ? 0 : object->ID();
}

// The lambdas capture nothing and therefore convert to the plain function pointers of
// PlaceAskedKind.
const PlaceAskedKind kPlaceAskedKinds[] = {
    {"buff", &PlaceTables<tables::BuffRow>,
     [](SpecLookup& l, const std::string& code, bool& same) {
         // The parameter is a string_view so that the address of the caller's buffer reaches the
         // lookup. Taking a std::string by value would copy the text and the test would no longer
         // ask from one place.
         return AskAt([&](std::string_view c) { return l.BuffObject(c); }, code, same);
     }},
    {"card", &PlaceTables<tables::CardRow>,
     [](SpecLookup& l, const std::string& code, bool& same) {
         return AskAt([&](std::string_view c) { return l.CardObject(c); }, code, same);
     }},
};

TEST(SpecLookupObjects, AnObjectAskedForFromOnePlaceIsTheObjectOfTheCodeItHoldsNow) {
    for (const PlaceAskedKind& kind : kPlaceAskedKinds) {
        SCOPED_TRACE(kind.Name);
        SpecLookup lookup;
        // The codes are chosen to be confused easily: "X1" and "X2" have the same length, and "X1"
        // is the beginning of "X10".
        lookup.Build(kind.Tables({{1, "X1"}, {2, "X2"}, {3, "X10"}}));
        std::string code;
        code.reserve(16);  // one buffer: every ask below comes from the same address
        // Kept for comparison only; the text is read through the string.
        const char* const place = code.data();
        struct Ask {
            const char* Code;
            int32_t Id;  // 0: none
        };
        // The sequence covers a repeat, a change of the same length, a longer code, a return to an
        // earlier one and misses between hits. A place that trusted its address, the length or the
        // first characters alone would give a wrong id somewhere along it.
        const Ask asks[] = {{"X1", 1}, {"X1", 1}, {"X2", 2}, {"X10", 3}, {"X1", 1}, {"X3", 0}, {"X", 0}, {"", 0}, {"X2", 2}};
        for (const Ask& ask : asks) {
            SCOPED_TRACE(ask.Code);
            code = ask.Code;
            // Guards the premise of the test: if an assignment moved the text to another buffer,
            // the checks below would pass without testing anything.
            ASSERT_EQ(code.data(), place);
            bool sameAsFresh = false;
            EXPECT_EQ(kind.Ask(lookup, code, sameAsFresh), ask.Id);
            EXPECT_TRUE(sameAsFresh);
        }
        // Rebuilt without the code found last: the place finds nothing.
        lookup.Build(kind.Tables({{1, "X1"}}));
        bool sameAsFresh = false;
        code = "X2";
        EXPECT_EQ(kind.Ask(lookup, code, sameAsFresh), 0);
        // A miss must not stick to the place either: the same buffer finds "X1" again right after
        // failing on "X2".
        code = "X1";
        EXPECT_EQ(kind.Ask(lookup, code, sameAsFresh), 1);
        EXPECT_TRUE(sameAsFresh);
    }
}

TEST(SpecLookupObjects, AReloadLeavesNothingCachedFromTheOldTables) {
    SpecLookup lookup;
    lookup.Build(TablesOf(EveryKindOnce()));
    const Snapshot before(lookup);
    // Taken before the second Build, so the checks at the end use an object whose tables have been
    // replaced.
    const auto oldCard = lookup.CardObject("C1");

    // The same rows again: every object, list and derived value must be new.
    lookup.Build(TablesOf(EveryKindOnce()));
    const Snapshot after(lookup);
    for (size_t i = 0; i < before.Objects.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(after.Objects[i], nullptr);
        EXPECT_NE(before.Objects[i], after.Objects[i]);
    }
    // What was handed out before stays usable.
    EXPECT_EQ(oldCard->CodeName(), "C1");
    // The row behind the old card must outlive the Build too, not just the card itself.
    EXPECT_EQ(oldCard->Row().DisplayName, "name of C1");
}

TEST(SpecLookupObjects, AReloadServesTheNewRowsAndForgetsRemovedOnes) {
    tables::SpecRowSet rows = EveryKindOnce();
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    // These two are references and not copies, because the test checks that the lists inside the
    // lookup are refilled where they are.
    const auto& liveCodes = lookup.AllEquipCodes();
    const auto& liveSpirits = lookup.AllSpirits();
    const auto oldPool = lookup.RandomPoolRelics();
    // The deck and the odds are asked for here so that both are cached before the reload;
    // otherwise no old value would exist that could wrongly survive.
    ASSERT_EQ(lookup.Deck()->Cards().size(), 1u);
    EXPECT_FLOAT_EQ(lookup.CardOdds()->Cap(), 0.5f);

    // Starts from nothing, not from the old rows, so the currency, buddy, stat, booty and config
    // rows are all gone after the next Build.
    tables::SpecRowSet next;
    next.Card = {MakeCard(5, "C2", tables::CardCategory::Rare, true, 2)};
    next.Equip = {Coded<tables::EquipRow>(4, "E2"), Coded<tables::EquipRow>(5, "E3")};
    next.Relics = {RelicRow(9, "Rl2", true), RelicRow(10, "Rl3", true)};
    next.Spirit = {Coded<tables::SpiritRow>(3, "Sp2")};
    lookup.Build(TablesOf(next));

    for (const char* code : {"Coin"}) EXPECT_EQ(lookup.CurrencyObject(code), nullptr);
    EXPECT_EQ(lookup.CardObject("C1"), nullptr);
    EXPECT_EQ(lookup.BuddyByPieceCurrency("BuddyPiece"), nullptr);
    EXPECT_EQ(lookup.Spirit("Sp1"), nullptr);
    EXPECT_EQ(lookup.BootyObject("Bt1"), nullptr);
    EXPECT_EQ(lookup.StatDef("Hp"), nullptr);
    EXPECT_TRUE(lookup.AllStatDefs()->empty());
    ASSERT_EQ(lookup.Deck()->Cards().size(), 1u);
    EXPECT_EQ(lookup.Deck()->Cards()[0]->CodeName(), "C2");
    // Two starting copies from the new row, where the old card had one.
    EXPECT_EQ(lookup.Deck()->BeginningCards().size(), 2u);
    // The config row is gone, so the cap returns to the default rather than staying at 0.5.
    EXPECT_FLOAT_EQ(lookup.CardOdds()->Cap(), 0.35f);
    EXPECT_EQ(lookup.RandomPoolRelics()->size(), 2u);
    // A list taken before keeps its content; the live views follow.
    ASSERT_EQ(oldPool->size(), 1u);
    EXPECT_EQ((*oldPool)[0]->CodeName(), "Rl1");
    // Build must refill the same vector. If it put a new one in its place, references held by
    // callers would dangle.
    EXPECT_EQ(&liveCodes, &lookup.AllEquipCodes());
    EXPECT_EQ(liveCodes, (std::vector<std::string_view>{"E2", "E3"}));
    ASSERT_EQ(liveSpirits.size(), 1u);
    EXPECT_EQ(liveSpirits[0]->CodeName(), "Sp2");
}

TEST(SpecLookupObjects, UnknownCodeCachesNothingAndALaterLoadFindsIt) {
    SpecLookup lookup;
    lookup.Build(TablesOf({}));
    cb::log::LogCapture log;
    EXPECT_EQ(lookup.CardObject("C1"), nullptr);
    EXPECT_EQ(lookup.BuffObject(""), nullptr);
    EXPECT_EQ(lookup.Spirit(""), nullptr);
    EXPECT_EQ(lookup.BuddyByPieceCurrency(""), nullptr);
    // Asking for something unknown is an ordinary question, so it must not write to the log.
    EXPECT_TRUE(log.Entries().empty());

    tables::SpecRowSet rows;
    rows.Card = {MakeCard(1, "C1")};
    lookup.Build(TablesOf(rows));
    // The same code was asked for and missed before this Build, so a remembered miss would show up
    // here as null.
    ASSERT_NE(lookup.CardObject("C1"), nullptr);
    EXPECT_EQ(lookup.CardObject("C1")->ID(), 1);
}

TEST(SpecLookupObjects, RelicListsKeepOrderAndRepeats) {
    tables::SpecRowSet rows;
    // "A" has two random-pool rows, ids 1 and 3, and "B" is kept out of the pool by its flag.
    rows.Relics = {RelicRow(1, "A", true), RelicRow(2, "B", false), RelicRow(3, "A", true), RelicRow(4, "C", true)};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));

    const std::vector<std::string> codes = {"B", "Missing", "B", "A"};
    const auto listed = lookup.RelicsObjects(codes);
    // Four codes give three entries: "Missing" is skipped without leaving a null, and the second
    // "B" is kept as the same object.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], listed[1]);
    EXPECT_EQ(listed[0]->ID(), 2);
    EXPECT_EQ(listed[2]->ID(), 3);  // the later row of "A"
    EXPECT_TRUE(lookup.RelicsObjects({}).empty());

    // One entry per random-pool row: "A" stands twice, as the object of its later row.
    const auto pool = lookup.RandomPoolRelics();
    ASSERT_EQ(pool->size(), 3u);
    EXPECT_EQ((*pool)[0], (*pool)[1]);
    EXPECT_EQ((*pool)[0]->ID(), 3);
    EXPECT_EQ((*pool)[2]->CodeName(), "C");
    // Four rows but three different codes, so unlike the pool, this list has "A" once.
    EXPECT_EQ(lookup.AllRelics().size(), 3u);
}

TEST(SpecLookupObjects, SharedPieceCurrencyKeepsTheFirstBuddyWithOneWarningEach) {
    tables::SpecRowSet rows;
    rows.Buddy = {MakeBuddy(1, "First", "Piece"), MakeBuddy(2, "Second", "Piece"), MakeBuddy(3, "Third", "Piece"),
                  MakeBuddy(4, "Own", "OwnPiece"), MakeBuddy(5, "NoPiece", "")};
    SpecLookup lookup;
    // Opened before Build, because shared piece currencies are found while the tables are being
    // indexed.
    cb::log::LogCapture log;
    lookup.Build(TablesOf(rows));
    // Three buddies name "Piece". The first keeps it, and the second and third each cause one
    // warning.
    EXPECT_EQ(log.Count(cb::log::Level::Warning, "PieceCurrency"), 2);
    EXPECT_TRUE(log.Contains("[SpecLookup] PieceCurrency 중복: 'Piece' 를 First 와 Second 가 공유 — First 유지"));
    ASSERT_NE(lookup.BuddyByPieceCurrency("Piece"), nullptr);
    EXPECT_EQ(lookup.BuddyByPieceCurrency("Piece")->CodeName(), "First");
    EXPECT_EQ(lookup.BuddyByPieceCurrency("OwnPiece")->CodeName(), "Own");
    EXPECT_EQ(lookup.BuddyByPieceCurrency("piece"), nullptr);
}

TEST(SpecLookupObjects, CurrencyByItemIdMatchesTheWholeUnsignedRange) {
    tables::SpecRowSet rows;
    // The second id is the largest unsigned 32-bit value, which a signed 32-bit id could not hold.
    rows.ServerItem = {CurrencyRow(7, "Coin"), CurrencyRow(4294967295u, "Top")};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    ASSERT_NE(lookup.CurrencyByItemId(7), nullptr);
    EXPECT_EQ(lookup.CurrencyByItemId(7)->CodeName(), "Coin");
    EXPECT_EQ(lookup.CurrencyByItemId(4294967295LL)->CodeName(), "Top");
    // Cut to 32 unsigned bits, -1 would become 4294967295 and find "Top", so the range has to be
    // checked before any narrowing.
    EXPECT_EQ(lookup.CurrencyByItemId(-1), nullptr);
    // The same trap from above: 2^32 + 7 would wrap to 7 and find "Coin".
    EXPECT_EQ(lookup.CurrencyByItemId(4294967296LL + 7), nullptr);
    EXPECT_EQ(lookup.CurrencyByItemId(8), nullptr);
}

TEST(SpecLookupObjects, SpiritsAndBootiesAreBuiltForEveryCodedRow) {
    tables::SpecRowSet rows;
    tables::SpiritRow wisp = Coded<tables::SpiritRow>(1, "Wisp");
    // A vector is written with a slash. The comma in ColliderSize below is not accepted, and the
    // size then comes out as (0, 0) instead of failing the whole row.
    wisp.ColliderOffset = "1.5/2";
    wisp.ColliderSize = "1.5,2";
    wisp.ActionBehaviorsJson = "[]";
    rows.Spirit = {wisp, Coded<tables::SpiritRow>(2, ""), Coded<tables::SpiritRow>(3, "Wisp2")};
    tables::BootyRow booty = Coded<tables::BootyRow>(1, "Heal");
    // Names are trimmed and matched without case, so "boss" and "Boss" are one type and are listed
    // once, at the first position. "Nowhere" is unknown and dropped, which leaves Elite, Boss and
    // Monster.
    booty.AllowedRoomTypes = {" Elite ", "boss", "Boss", "Nowhere", "Monster"};
    booty.IsCanSkip = true;
    rows.Booty = {booty};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));

    ASSERT_EQ(lookup.AllSpirits().size(), 2u);
    const auto spirit = lookup.Spirit("Wisp");
    ASSERT_NE(spirit, nullptr);
    EXPECT_FLOAT_EQ(spirit->ColliderOffset().x, 1.5f);
    EXPECT_FLOAT_EQ(spirit->ColliderOffset().y, 2.0f);
    EXPECT_EQ(spirit->ColliderSize(), (cb::Vector2{0.0f, 0.0f}));
    EXPECT_EQ(spirit->ActionBehaviorsJson(), "[]");

    const auto heal = lookup.BootyObject("Heal");
    ASSERT_NE(heal, nullptr);
    EXPECT_TRUE(heal->IsCanSkip());
    using cb::domain::MapRoomType;
    EXPECT_EQ(heal->AllowedRoomTypes(),
              (std::vector<MapRoomType>{MapRoomType::Elite, MapRoomType::Boss, MapRoomType::Monster}));
}

TEST(SpecLookupObjects, AllStatDefsIsOneListPerBuildInTableOrder) {
    tables::SpecRowSet rows;
    // The higher id stands first on purpose: a list sorted by id would put "Hp" in front and fail
    // below.
    rows.Stat = {Coded<tables::StatRow>(2, "Atk"), Coded<tables::StatRow>(1, "Hp")};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    const auto list = lookup.AllStatDefs();
    EXPECT_EQ(list, lookup.AllStatDefs());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->CodeName(), "Atk");
    // The list holds the very object that a lookup by code returns, so both ways can be mixed
    // freely.
    EXPECT_EQ((*list)[0], lookup.StatDef("Atk"));
    // The all-lists other than the stat list are new lists of the same cached objects.
    EXPECT_EQ(lookup.AllCards(), lookup.AllCards());
}

TEST(SpecLookupObjects, CurrencyObjectsComeFromTheCurrencyRows) {
    tables::SpecRowSet rows;
    rows.ServerItem = {CurrencyRow(100, "Coin")};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    const auto coin = lookup.CurrencyObject("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->ID(), 100u);
    // Both calls lead to the same row, so either may be used to reach a currency's table data.
    EXPECT_EQ(lookup.FindServerItem("Coin"), lookup.Currency("Coin"));
    EXPECT_EQ(lookup.CurrencyObject("coin"), nullptr);
}

}  // namespace
}  // namespace cb::catalog
