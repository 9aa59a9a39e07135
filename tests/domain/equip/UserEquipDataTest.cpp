/*
 * Checks the record that holds a player's equipment pieces: which slot shows which worn piece,
 * what events a change raises, what stats and relics the worn pieces give, and how the record is
 * saved and loaded. Pieces are added and changed through the Internal_ methods of UserEquipData,
 * which store what they are told. EquipRules only reads the record and answers which piece must
 * leave and which slot the new one takes; the caller then applies that answer. Types, stats and
 * relics come from the spec source, so a record without one still stores pieces but contributes
 * nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/EquipFixture.h"
#include "domain/relic/Relics.h"
#include "domain/equip/EquipRules.h"
#include "domain/equip/UserEquipData.h"
#include "profile/records/UserDataRegistry.h"

namespace cb::domain {
namespace {

using cb::tables::EquipType;
using cb::text::Grade;

class UserEquipDataTest : public ::testing::Test {
protected:
    // The shared pointer given to the record points at the source inside the tables but shares
    // ownership of the whole EquipTables object, so the source lives as long as the record needs
    // it.
    UserEquipDataTest()
        : tables_(std::make_shared<profile::testing::EquipTables>()),
          data_(std::shared_ptr<const IEquipSpecSource>(tables_, &tables_->source)) {}

    // Adds one piece and equips it in the stored slot without the rules' help.
    UserEquip* Worn(const std::string& code, int32_t slot, Grade grade = Grade::C) {
        data_.Internal_Add(code, grade, 1, 0, 1);
        // New pieces go to the end of the list. The tests keep such pointers across later
        // additions, so a piece must not move when the list grows.
        UserEquip* piece = data_.Datas().back();
        data_.Internal_SetEquip(*piece, true, slot);
        return piece;
    }

    // Must stay declared before data_, whose initializer reads it.
    std::shared_ptr<profile::testing::EquipTables> tables_;
    UserEquipData data_;
};

TEST_F(UserEquipDataTest, SlotsHonourStoredIndexesAndNeverHideAWornPieceWhileASlotIsFree) {
    UserEquip* first = Worn("AC1", 0);
    UserEquip* second = Worn("AC2", 0);  // contested: overflows into slot 1
    EXPECT_EQ(data_.GetEquippedAt(EquipType::Accessory, 0), first);
    EXPECT_EQ(data_.GetEquippedAt(EquipType::Accessory, 1), second);
    // The third piece pushes the overflowing second one out of slot 1. No slot is left for that
    // one, yet it is still worn, and so the equipped list below counts three.
    UserEquip* third = Worn("AC1", 1);
    EXPECT_EQ(data_.GetEquippedAt(EquipType::Accessory, 1), third);  // its stored slot wins over the overflow
    EXPECT_EQ(data_.GetEquippedAt(EquipType::Accessory, 2), nullptr);
    EXPECT_EQ(data_.GetEquippedAt(EquipType::Accessory, -1), nullptr);
    EXPECT_EQ(data_.GetEquippedList(EquipType::Accessory).size(), 3u);

    UserEquip* weapon = Worn("W1", 3);  // out of range: shown in the free slot 0
    EXPECT_EQ(data_.GetEquippedAt(EquipType::Weapon, 0), weapon);
    EXPECT_EQ(data_.GetEquippedAt(EquipType::Weapon, 1), nullptr);
    EXPECT_EQ(data_.GetEquippedType(EquipType::Weapon), weapon);
    EXPECT_EQ(data_.GetEquippedType(EquipType::Armor), nullptr);
}

TEST_F(UserEquipDataTest, TakingOffKeepsTheSlotAndEquippingAgainOverwritesIt) {
    UserEquip* piece = Worn("AC1", 1);
    // The slot argument is ignored when a piece is taken off: 0 is passed, and the stored slot
    // remains 1.
    data_.Internal_SetEquip(*piece, false, 0);
    EXPECT_FALSE(piece->IsEquipped());
    EXPECT_EQ(piece->SlotIndex(), 1);
    data_.Internal_SetEquip(*piece, true, 0);
    EXPECT_EQ(piece->SlotIndex(), 0);
}

TEST_F(UserEquipDataTest, ChangesRaiseTheirEventsInOrder) {
    std::vector<std::string> events;
    auto a = data_.SubscribeOnCollectionChanged([&] { events.push_back("collection"); });
    auto b = data_.SubscribeOnEquipped([&](UserEquip&, bool on) { events.push_back(on ? "equipped" : "unequipped"); });
    // The arguments after the grade are level 4, grade level 2 and count 3. Three separate pieces
    // are added, but the collection event is raised once for the whole call.
    data_.Internal_Add("W1", Grade::B, 4, 2, 3);
    EXPECT_EQ(data_.Datas().size(), 3u);
    EXPECT_NE(data_.Datas()[0], data_.Datas()[1]);
    EXPECT_EQ(data_.Datas()[2]->Level(), 4);
    EXPECT_EQ(data_.Datas()[2]->GradeLevel(), 2);
    EXPECT_EQ(events, std::vector<std::string>{"collection"});
    // A count of 0 adds no piece.
    data_.Internal_Add("W1", Grade::B, 1, 0, 0);
    EXPECT_EQ(data_.Datas().size(), 3u);

    UserEquip* piece = data_.Datas()[0];
    auto c = piece->OnEquippedChange.Subscribe([&](bool) { events.push_back("piece"); });
    events.clear();
    data_.Internal_SetEquip(*piece, true, 0);
    // The piece reports first, then the record names the piece, and the general collection event
    // comes last.
    EXPECT_EQ(events, (std::vector<std::string>{"piece", "equipped", "collection"}));

    // Clears the mark left by the earlier changes, so that the dirty state checked below can only
    // come from the lock.
    data_.ClearDirty();
    events.clear();
    // Locking has to be saved, so it marks the record dirty, but it raises none of the events
    // subscribed so far.
    data_.Internal_SetLock(*piece, true);
    EXPECT_TRUE(data_.IsDirty());
    EXPECT_TRUE(events.empty());

    std::vector<std::string> pieceEvents;
    auto d = piece->OnGradeChange.Subscribe([&](Grade) { pieceEvents.push_back("grade"); });
    auto e = piece->OnGradeLevelChange.Subscribe([&](int32_t) { pieceEvents.push_back("gradeLevel"); });
    auto f = piece->OnLevelChange.Subscribe([&](int32_t) { pieceEvents.push_back("level"); });
    data_.Internal_Modify(*piece, Grade::S, 1, 9);
    EXPECT_EQ(pieceEvents, (std::vector<std::string>{"grade", "gradeLevel", "level"}));
    EXPECT_FALSE(data_.Internal_Remove(nullptr));
    EXPECT_TRUE(data_.Internal_Remove(data_.Datas()[1]));
    EXPECT_EQ(data_.Datas().size(), 2u);
}

TEST_F(UserEquipDataTest, GradeUpFollowsTheTableOrChangesNothing) {
    UserEquip piece("W1", Grade::C);
    int raised = 0;
    auto a = piece.OnGradeChange.Subscribe([&](Grade) { ++raised; });
    // The table leads from (C, 0) to (B, 1), so the step sets the grade level as well as the
    // grade.
    EXPECT_TRUE(piece.GradeUp(&tables_->source));
    EXPECT_EQ(piece.Grade(), Grade::B);
    EXPECT_EQ(piece.GradeLevel(), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(piece.GradeUp(&tables_->source));  // no row for (B, 1)
    EXPECT_EQ(piece.Grade(), Grade::B);
    EXPECT_EQ(raised, 1);
}

TEST_F(UserEquipDataTest, WornPiecesContributeStatsPerListPositionAndTheirRelics) {
    Worn("H1", 0, Grade::A);
    data_.Internal_Add("W1", Grade::C, 1, 0, 1);  // not worn
    Worn("GHOST", 0);                             // no row: no type, no stats, no relic
    Worn("AC1", 0);
    Worn("AC1", 1);
    const auto stats = data_.GetStats();
    std::vector<std::string> keys;
    for (const auto& bonus : stats) keys.push_back(bonus.SubKey + "/" + bonus.StatCode + "=" + std::to_string(bonus.Value));
    // The number in each key is the piece's position in the full list, counting W1 at 1 and GHOST
    // at 2, which contribute nothing. This keeps the two AC1 pieces at 3 and 4 apart although
    // their codes are equal.
    EXPECT_EQ(keys, (std::vector<std::string>{"user_equip:H1:0/Atk=12", "user_equip:H1:0/CriPercent=5",
                                              "user_equip:AC1:3/Atk=4", "user_equip:AC1:3/Hp=20",
                                              "user_equip:AC1:4/Atk=4", "user_equip:AC1:4/Hp=20"}));
    const auto relics = data_.GetRelics();
    ASSERT_EQ(relics.size(), 1u);
    EXPECT_EQ(relics[0]->CodeName(), "R_DEF");
    EXPECT_TRUE(data_.GetCards().empty());
    // H1 is the one weapon counted: W1 is not worn and GHOST has no type.
    EXPECT_EQ(data_.GetEquippedList(EquipType::Weapon).size(), 1u);

    UserEquipData withoutTables;
    withoutTables.Internal_Add("H1", Grade::A, 1, 0, 1);
    withoutTables.Internal_SetEquip(*withoutTables.Datas()[0], true, 0);
    EXPECT_TRUE(withoutTables.GetStats().empty());
    EXPECT_EQ(withoutTables.GetEquippedType(EquipType::Weapon), nullptr);
}

TEST_F(UserEquipDataTest, JsonRoundTripAndRefusedTexts) {
    Worn("AC1", 1, Grade::S);
    data_.Internal_SetLock(*data_.Datas()[0], true);
    const std::string json = data_.ToJson();
    EXPECT_EQ(json, R"({"Items":[{"CodeName":"AC1","Grade":3,"Level":1,"GradeLevel":0,"PromotionTier":0,)"
                    R"("IsEquipped":true,"SlotIndex":1,"IsLock":true}]})");
    // This record has no spec source, which shows that loading does not check codes against the
    // tables.
    UserEquipData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(json));
    EXPECT_EQ(loaded.ToJson(), json);
    EXPECT_TRUE(loaded.LoadFromJson(""));
    EXPECT_TRUE(loaded.Datas().empty());
    // Refused are a grade number out of range, a grade written as text, and a root that is an
    // array instead of an object.
    for (const char* bad : {R"({"Items":[{"CodeName":"W1","Grade":9}]})", R"({"Items":[{"Grade":"S"}]})", "[1]"}) {
        EXPECT_FALSE(loaded.LoadFromJson(bad)) << bad;
        EXPECT_TRUE(loaded.IsLoadFailed());
        EXPECT_TRUE(loaded.Datas().empty());
    }
}

TEST_F(UserEquipDataTest, RegistryAnswersTheViewAndCollectsTheStats) {
    profile::UserDataRegistry registry;
    // The registry takes ownership and returns a reference to the same object, which remains
    // usable as long as the registry lives.
    auto& record = registry.Add(std::make_unique<UserEquipData>(
        std::shared_ptr<const IEquipSpecSource>(tables_, &tables_->source)));
    EXPECT_EQ(registry.UserEquipData(), &record);
    record.Internal_Add("W1", Grade::C, 1, 0, 1);
    record.Internal_SetEquip(*record.Datas()[0], true, 0);
    ASSERT_EQ(registry.GetStats().size(), 1u);
    EXPECT_EQ(registry.GetStats()[0].StatCode, "Atk");
}

// ---- Slot rules over the record ----

TEST_F(UserEquipDataTest, SecondAccessoryNeedsNoUnequipAndAThirdReplacesTheFirst) {
    UserEquip* first = Worn("AC1", 0);
    data_.Internal_Add("AC2", Grade::C, 1, 0, 1);
    UserEquip* second = data_.Datas().back();
    // Slot 1 is free and no worn accessory has the code AC2, so nothing has to leave and the piece
    // goes to slot 1.
    EXPECT_EQ(EquipRules::GetUnequipTarget(data_, EquipType::Accessory, second), nullptr);
    EXPECT_EQ(EquipRules::GetEquipSlotIndex(data_, EquipType::Accessory, second, nullptr), 1);
    data_.Internal_SetEquip(*second, true, 1);

    data_.Internal_Add("W2", Grade::C, 1, 0, 1);  // any third piece of the type
    UserEquip* third = data_.Datas().back();
    // Its type is Weapon, so it has no accessory to replace; take a real third accessory.
    EXPECT_EQ(EquipRules::GetUnequipTarget(data_, EquipType::Weapon, third), nullptr);
    data_.Internal_Add("AC2", Grade::B, 1, 0, 1);
    UserEquip* fourth = data_.Datas().back();
    // Same code as the worn second accessory: that one leaves, whatever the free slots.
    EXPECT_EQ(EquipRules::GetUnequipTarget(data_, EquipType::Accessory, fourth), second);
    // The new piece inherits the slot of the piece it replaces, here 1.
    EXPECT_EQ(EquipRules::GetEquipSlotIndex(data_, EquipType::Accessory, fourth, second), 1);
    data_.Internal_Add("ACX", Grade::C, 1, 0, 1);
    // With both slots taken and no worn piece of the same code, the piece in the first slot gives
    // way.
    EXPECT_EQ(EquipRules::GetUnequipTarget(data_, EquipType::Accessory, data_.Datas().back()), first);
}

TEST_F(UserEquipDataTest, AWeaponOfAWornCodeReplacesThatPiece) {
    UserEquip* worn = Worn("W1", 0);
    data_.Internal_Add("W1", Grade::S, 1, 0, 1);
    UserEquip* other = data_.Datas().back();
    EXPECT_EQ(EquipRules::GetUnequipTarget(data_, EquipType::Weapon, other), worn);
    EXPECT_EQ(EquipRules::GetUnequipTarget(data_, EquipType::Weapon, worn), nullptr);  // itself is skipped
    EXPECT_EQ(EquipRules::GetEquipSlotIndex(data_, EquipType::Weapon, other, worn), 0);
    EXPECT_EQ(EquipRules::SlotCapacity(EquipType::Armor), 1);
    // A type outside the known ones counts as having a single slot.
    EXPECT_EQ(EquipRules::SlotCapacity(static_cast<EquipType>(9)), 1);
}

}  // namespace
}  // namespace cb::domain
