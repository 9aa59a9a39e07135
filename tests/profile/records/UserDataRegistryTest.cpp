// The registry of player records with small records of its own: registry order whatever the
// order of adding, the guarded load and save, reset, the views and the catalog.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "profile/records/RecordJson.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

// A view the registry should hand out for the "user_ability" category.
class IReadOnlyUserAbilityData {
public:
    // Lets an object be destroyed through a pointer to this view as well as through its record
    // type.
    virtual ~IReadOnlyUserAbilityData() = default;
    virtual int32_t Value() const = 0;
};

}  // namespace cb::player

namespace cb::profile {


namespace {

// A record holding one number ({"Value": n}) and giving one stat bonus per unit of it.
class NumberRecord : public UserRecord {
public:
    explicit NumberRecord(UserDataKind kind) : UserRecord(kind) {}
    // Setting the value already held returns before MarkDirty, so a record turns dirty only on a
    // real change: on a new record, which holds 0, Internal_Set(0) leaves it clean.
    void Internal_Set(int32_t value) {
        if (value == value_) return;
        value_ = value;
        MarkDirty();
    }
    int32_t Number() const { return value_; }
    std::string ToJson() const override {
        RecordJson::Out state = RecordJson::Out::object();
        state["Value"] = value_;
        return RecordJson::Write(state);
    }
    // Gives one entry per unit, numbered from 0: a value of 1 gives a single entry with 0, a value
    // of 3 gives 0, 1 and 2, and 0 or less gives none.
    std::vector<UserStatBonus> GetStats() const override {
        std::vector<UserStatBonus> stats;
        for (int32_t i = 0; i < value_; ++i) stats.push_back({std::string(Category()), "Atk", i});
        return stats;
    }

protected:
    // Writes the field directly and not through Internal_Set, so this step does not mark the
    // record dirty.
    void ResetState() override { value_ = 0; }
    void ReadState(std::string_view json) override { RecordJson::Read(RecordJson::ParseObject(json), "Value", value_); }

private:
    int32_t value_ = 0;
};

// Joins the record and the view in one object, so the registry can hand out the registered record
// itself. Value() forwards to Number(), which makes later changes of the record visible through
// the view.
class AbilityRecord final : public NumberRecord, public player::IReadOnlyUserAbilityData {
public:
    AbilityRecord() : NumberRecord(UserDataKind::Ability) {}
    int32_t Value() const override { return Number(); }
};

TEST(UserDataKeys, TheTwentySevenKeysInRegistryOrder) {
    EXPECT_EQ(CategoryKeyOf(UserDataKind::Currency), "user_currency");
    EXPECT_EQ(CategoryKeyOf(UserDataKind::Equip), "user_equip");
    EXPECT_EQ(CategoryKeyOf(UserDataKind::Card), "user_card");
    EXPECT_EQ(CategoryKeyOf(UserDataKind::Buddy), "user_buddy");
    EXPECT_EQ(CategoryKeyOf(UserDataKind::Account), "user_account");
    // Checks that the key at position i maps back to the enum value i. The key array and the enum
    // must therefore keep the same order: a key added at a different place than its enum value
    // fails here.
    for (size_t i = 0; i < UserDataKindCount; ++i) {
        EXPECT_EQ(UserDataKindOf(UserDataCategoryKeys[i]), static_cast<UserDataKind>(i));
    }
    // Keys are matched with their case, and an empty key gives no kind.
    EXPECT_FALSE(UserDataKindOf("User_currency"));
    EXPECT_FALSE(UserDataKindOf(""));
}

TEST(UserDataRegistry, ContributionsFollowRegistryOrderNotTheOrderOfAdding) {
    UserDataRegistry registry;
    // Added in reverse; registry order is equipment, card, training, encyclopedia, buddy.
    const UserDataKind kinds[] = {UserDataKind::Buddy, UserDataKind::Encyclopedia, UserDataKind::Training,
                                  UserDataKind::Card, UserDataKind::Equip};
    // Add returns the record it has just taken over, so its value can be set afterwards. The value
    // 1 yields exactly one stat per record, so the list of SubKeys below shows the record order
    // without repeats.
    for (const auto kind : kinds) registry.Add(std::make_unique<NumberRecord>(kind)).Internal_Set(1);
    std::vector<std::string> order;
    for (const auto& stat : registry.GetStats()) order.push_back(stat.SubKey);
    EXPECT_EQ(order, (std::vector<std::string>{"user_equip", "user_card", "user_training", "user_encyclopedia",
                                               "user_buddy"}));
    ASSERT_EQ(registry.GetAll().size(), 5u);
    EXPECT_EQ(registry.GetAll().front()->Category(), "user_equip");
    EXPECT_EQ(registry.Find("user_card"), registry.Get(UserDataKind::Card));
    // A known category with no record added and a key that names no category both give null.
    EXPECT_EQ(registry.Find("user_currency"), nullptr);
    EXPECT_EQ(registry.Find("nope"), nullptr);
}

TEST(UserDataRegistry, RefusesATakenCategory) {
    UserDataRegistry registry;
    registry.Add(std::make_unique<NumberRecord>(UserDataKind::Card));
    // The second record is another object, so the refusal goes by category and not by pointer. A
    // null record is refused with the same exception type.
    EXPECT_THROW(registry.Add(std::make_unique<NumberRecord>(UserDataKind::Card)), std::invalid_argument);
    EXPECT_THROW(registry.Add(std::unique_ptr<NumberRecord>()), std::invalid_argument);
}

TEST(UserDataRegistry, ViewsAreTheRegisteredRecordsAndNullOtherwise) {
    UserDataRegistry registry;
    EXPECT_EQ(registry.UserAbilityData(), nullptr);
    auto& ability = registry.Add(std::make_unique<AbilityRecord>());
    // Set after the record was added, and the view still shows 4: it reads the live record, not a
    // copy taken by Add.
    ability.Internal_Set(4);
    ASSERT_NE(registry.UserAbilityData(), nullptr);
    EXPECT_EQ(registry.UserAbilityData()->Value(), 4);
    EXPECT_EQ(registry.UserCurrencyData(), nullptr);

    // Current() returns the very pointer that was bound. The registry is a local object, so it has
    // to be unbound before the test returns, or the catalog would keep a dangling pointer.
    UserDataCatalog::Bind(&registry);
    EXPECT_EQ(UserDataCatalog::Current(), &registry);
    UserDataCatalog::Bind(nullptr);
    EXPECT_EQ(UserDataCatalog::Current(), nullptr);
}

TEST(UserDataRegistry, ARefusedTextIsNeverSavedOverTheBackendsCopy) {
    // Created before the load, so that lines logged by LoadAll are captured for the check below.
    cb::log::LogCapture log;
    UserDataRegistry registry;
    auto& card = registry.Add(std::make_unique<NumberRecord>(UserDataKind::Card));
    auto& buddy = registry.Add(std::make_unique<NumberRecord>(UserDataKind::Buddy));
    int reloaded = 0;
    auto sub = registry.OnDataReloaded.Subscribe([&] { ++reloaded; });

    // One text has a string where a number belongs, one is good and one names no category. Only
    // the first is reported as failed: the unknown key is passed over, and the bad text does not
    // keep user_buddy from loading its 3.
    const auto failed = registry.LoadAll({{"user_card", R"({"Value":"seven"})"},
                                          {"user_buddy", R"({"Value":3})"},
                                          {"user_unknown", "{}"}});
    EXPECT_EQ(failed, std::vector<std::string>{"user_card"});
    // One event covers the whole load, not one for each text, and it is raised although a text
    // failed.
    EXPECT_EQ(reloaded, 1);
    EXPECT_TRUE(card.IsLoadFailed());
    EXPECT_EQ(card.Number(), 0);
    EXPECT_EQ(buddy.Number(), 3);
    EXPECT_FALSE(card.IsDirty());
    EXPECT_FALSE(log.Contains("seven"));  // the text never reaches the log

    card.Internal_Set(9);
    buddy.Internal_Set(4);
    // Both records were changed and are dirty, but only user_buddy is collected. The failed load
    // holds the card back, since its 9 was built on the initial state and not on the stored data.
    const auto dirty = registry.CollectDirty();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].Category, "user_buddy");
    EXPECT_EQ(dirty[0].Json, R"({"Value":4})");
    EXPECT_TRUE(card.IsDirty());

    // A save that did not go through clears nothing; one that did clears what it sent.
    EXPECT_TRUE(buddy.IsDirty());
    // Clearing goes by the categories named, so the card, which was not sent, stays dirty and its
    // change is not lost from sight.
    registry.ClearSaved({"user_buddy"});
    EXPECT_FALSE(buddy.IsDirty());
    EXPECT_TRUE(card.IsDirty());

    // A later good load lifts the guard.
    EXPECT_EQ(registry.LoadAll({{"user_card", R"({"Value":2})"}}), std::vector<std::string>{});
    EXPECT_FALSE(card.IsLoadFailed());
    // The 9 set while the guard was up is replaced by the loaded 2.
    EXPECT_EQ(card.Number(), 2);
}

TEST(UserDataRegistry, ResetAllRestoresInitialStatesAndLiftsTheGuard) {
    UserDataRegistry registry;
    auto& card = registry.Add(std::make_unique<NumberRecord>(UserDataKind::Card));
    int reloaded = 0;
    auto sub = registry.OnDataReloaded.Subscribe([&] { ++reloaded; });
    // An array is valid JSON but no object, so it is refused. Loading a record directly raises no
    // registry event: the single one counted at the end comes from ResetAll.
    EXPECT_FALSE(card.LoadFromJson("[1,2]"));
    EXPECT_TRUE(card.IsLoadFailed());
    // A failed load already leaves 0, so a different value is set to give ResetAll something to
    // undo.
    card.Internal_Set(5);
    registry.ResetAll();
    EXPECT_EQ(card.Number(), 0);
    EXPECT_FALSE(card.IsLoadFailed());
    EXPECT_EQ(reloaded, 1);
}

TEST(UserRecordLoad, EmptyAndBlankTextsGiveTheInitialState) {
    NumberRecord record(UserDataKind::Card);
    for (const char* text : {"", "  \n\t"}) {
        // Each round starts from 3, so the 0 afterwards can only come from the load. Blank text
        // counts as a good load and does not raise the failure flag.
        record.Internal_Set(3);
        EXPECT_TRUE(record.LoadFromJson(text));
        EXPECT_EQ(record.Number(), 0);
        EXPECT_FALSE(record.IsLoadFailed());
    }
}

// Value is the number expected after the load; for a refused text that is the initial 0.
struct MemberCase {
    const char* Text;
    bool Loads;
    int32_t Value;
};

// A whole number passes even when written as 7.0, while 7.5 is refused instead of rounded. The
// range is that of int32_t: -2147483648 still loads, and 2147483648, one above the largest value,
// is refused instead of wrapping. A null or missing member gives 0, and unknown members are
// ignored.
TEST(RecordJson, MembersAreReadStrictlyWithDefaultsForMissingOnes) {
    const MemberCase cases[] = {
        {R"({"Value":7})", true, 7},
        {R"({"Value":7.0})", true, 7},
        {R"({"Value":null})", true, 0},
        {R"({})", true, 0},
        {R"({"Other":1,"Value":-2147483648})", true, -2147483648},
        {R"({"Value":2147483648})", false, 0},
        {R"({"Value":1e300})", false, 0},
        {R"({"Value":7.5})", false, 0},
        {R"({"Value":"7"})", false, 0},
        {R"({"Value":true})", false, 0},
        {R"([])", false, 0},
        {R"({"Value":7)", false, 0},
        {R"("text")", false, 0},
    };
    cb::log::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // A new record for each case keeps the number and the failure flag of one text from
        // reaching the next.
        NumberRecord record(UserDataKind::Card);
        EXPECT_EQ(record.LoadFromJson(c.Text), c.Loads);
        EXPECT_EQ(record.Number(), c.Value);
        EXPECT_EQ(record.IsLoadFailed(), !c.Loads);
    }
}

}  // namespace
}  // namespace cb::profile
