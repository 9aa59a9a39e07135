/*
 * Checks when a lobby gate opens and what it raises, then the text that tells a player what opens
 * a locked tag. The gate tests change a tutorial record that gates find through the global
 * UserDataCatalog, and compare the events a GateLog collected since its last Take. The hint tests
 * pass in lists of tutorials and resolve campaign codes through the global SpecCatalog. Both
 * catalogs are process-wide pointers to objects the fixtures own, so each fixture binds its own
 * before a test and binds null afterwards.
 */
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "lobby/lock/UnlockGate.h"
#include "lobby/lock/UnlockHint.h"
#include "player/user/UserTutorialData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "support/SourceTree.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/LocalizationFixture.h"

namespace cb::lobby {
namespace {

// What a gate raised, in order: "changed:1", "changed:0", "unlocked".
struct GateLog {
    // Both handlers capture this, so a log must stay where it was built. A log also has to exist
    // before SetTag or Bind is called on its gate, or the first evaluation goes unrecorded.
    explicit GateLog(UnlockGate& gate)
        : changed(gate.Changed.Subscribe([this](bool on) { events.push_back(on ? "changed:1" : "changed:0"); })),
          unlocked(gate.Unlocked.Subscribe([this] { events.push_back("unlocked"); })) {}
    // Empties the log as it returns it, so every check sees just the events raised since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    // Declared before the subscriptions so that it is built first and destroyed last; the handlers
    // write into it.
    std::vector<std::string> events;
    Subscription changed;
    Subscription unlocked;
};

class UnlockGateTest : public ::testing::Test {
protected:
    UnlockGateTest() {
        // The registry takes ownership of the record; the raw pointer lets the tests change it and
        // stays valid as long as records does.
        tutorial = &records.Add(std::make_unique<player::UserTutorialData>());
        profile::UserDataCatalog::Bind(&records);
    }
    // The body runs before the members are destroyed, so the catalog stops pointing at records
    // while the registry still exists.
    ~UnlockGateTest() override { profile::UserDataCatalog::Bind(nullptr); }

    profile::UserDataRegistry records;
    player::UserTutorialData* tutorial = nullptr;
};

using Events = std::vector<std::string>;

struct FirstEvaluationCase {
    const char* name;
    std::string tag;
    // Whether ShopTab is unlocked in the record, which has no effect on a gate when recordPresent
    // is false.
    bool recordHasTag;
    // False binds the catalog to null, so the gate finds no record although the fixture still
    // holds one.
    bool recordPresent;
    bool unlocked;
    Events events;
};

// An empty tag opens with or without a record. A named tag needs a record that has it unlocked: in
// the last case ShopTab is unlocked, but no record is bound, so the gate raises only "changed:0".
TEST_F(UnlockGateTest, TheFirstEvaluationAlwaysRaisesChangedAndUnlockedOnlyWhenOpen) {
    const std::vector<FirstEvaluationCase> cases = {
        {"empty tag", "", false, true, true, {"changed:1", "unlocked"}},
        {"empty tag without a record", "", false, false, true, {"changed:1", "unlocked"}},
        {"unlocked tag", "ShopTab", true, true, true, {"changed:1", "unlocked"}},
        {"locked tag", "ShopTab", false, true, false, {"changed:0"}},
        {"tag without a record", "ShopTab", true, false, false, {"changed:0"}},
    };
    for (const FirstEvaluationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is shared by all cases, so the unlock left by an earlier case is taken back
        // first.
        tutorial->Internal_LockObject("ShopTab");
        if (c.recordHasTag) tutorial->Internal_UnlockObject("ShopTab");
        profile::UserDataCatalog::Bind(c.recordPresent ? &records : nullptr);

        UnlockGate bound;
        GateLog boundLog(bound);
        bound.SetTag(c.tag);
        bound.Bind();
        // Both branches compare the same events; they differ in the message, which says which call
        // did the evaluating.
        if (c.tag.empty()) EXPECT_EQ(boundLog.Take(), c.events) << "the empty tag is first evaluated by Bind";
        else EXPECT_EQ(boundLog.Take(), c.events) << "SetTag evaluated, and Bind raised nothing more";
        EXPECT_EQ(bound.IsUnlocked(), c.unlocked);
        EXPECT_EQ(bound.IsBound(), c.recordPresent) << "without a record Bind evaluates without subscribing";

        // A second gate that is never bound shows that SetTag evaluates by itself. The empty tag
        // is left out because its first evaluation waits for Bind.
        if (!c.tag.empty()) {
            UnlockGate unbound;
            GateLog unboundLog(unbound);
            unbound.SetTag(c.tag);
            EXPECT_EQ(unboundLog.Take(), c.events) << "SetTag alone evaluates";
            EXPECT_EQ(unbound.IsUnlocked(), c.unlocked);
        }
        profile::UserDataCatalog::Bind(&records);
    }
}

// Events come only when the gate's own state flips. Unlocked accompanies the change to open and
// never the change to closed.
TEST_F(UnlockGateTest, ABoundGateFollowsUnlocksAndRelocksOfItsOwnTagOnly) {
    UnlockGate gate;
    GateLog log(gate);
    gate.SetTag("DungeonTab");
    gate.Bind();
    gate.Bind();
    EXPECT_EQ(tutorial->OnUnlockChanged.SubscriberCount(), 1) << "binding twice keeps one subscription";
    EXPECT_EQ(log.Take(), Events{"changed:0"});

    tutorial->Internal_UnlockObject("ShopTab");
    EXPECT_EQ(log.Take(), Events{}) << "an unrelated unlock re-evaluates but raises nothing";
    tutorial->Internal_UnlockObject("DungeonTab");
    EXPECT_EQ(log.Take(), (Events{"changed:1", "unlocked"}));
    EXPECT_TRUE(gate.IsUnlocked());
    tutorial->Internal_LockObject("ShopTab");
    EXPECT_EQ(log.Take(), Events{});
    tutorial->Internal_LockObject("DungeonTab");
    EXPECT_EQ(log.Take(), Events{"changed:0"}) << "a relock raises Changed and no Unlocked";
    EXPECT_FALSE(gate.IsUnlocked());

    // After Unbind the gate keeps its last state: it still reports locked although the record now
    // has DungeonTab unlocked. Setting the same tag does not refresh it; the next Bind does, and
    // raises the missed change.
    gate.Unbind();
    EXPECT_EQ(tutorial->OnUnlockChanged.SubscriberCount(), 0);
    tutorial->Internal_UnlockObject("DungeonTab");
    EXPECT_EQ(log.Take(), Events{}) << "an unbound gate does not follow the record";
    EXPECT_FALSE(gate.IsUnlocked());
    gate.SetTag("DungeonTab");
    EXPECT_EQ(log.Take(), Events{}) << "the same tag is not evaluated again";
    gate.Bind();
    EXPECT_EQ(log.Take(), (Events{"changed:1", "unlocked"}));
}

// No tag is set here, so the gate works with the empty one it starts with. Neither changes to the
// record nor a second Bind raise anything after the first opening.
TEST_F(UnlockGateTest, AnEmptyTagOpensOnceAndNeverRaisesAgain) {
    UnlockGate gate;
    GateLog log(gate);
    gate.Bind();
    EXPECT_EQ(log.Take(), (Events{"changed:1", "unlocked"}));
    tutorial->Internal_UnlockObject("ShopTab");
    tutorial->Internal_LockObject("ShopTab");
    gate.Bind();
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_TRUE(gate.IsUnlocked());
}

TEST_F(UnlockGateTest, AGateOutlivingItsRecordUnbindsSafely) {
    auto gate = std::make_unique<UnlockGate>();
    gate->SetTag("ShopTab");
    gate->Bind();
    {
        // This registry and its record die at the end of the block while the gate is still
        // subscribed to that record.
        profile::UserDataRegistry other;
        player::UserTutorialData& replaced = other.Add(std::make_unique<player::UserTutorialData>());
        profile::UserDataCatalog::Bind(&other);
        gate->Bind();
        EXPECT_EQ(replaced.OnUnlockChanged.SubscriberCount(), 1);
        EXPECT_EQ(tutorial->OnUnlockChanged.SubscriberCount(), 0) << "rebinding leaves the old record";
        // Moves the catalog off the registry that is about to be destroyed. The gate is
        // deliberately not bound again, so its last subscription still belongs to the dying
        // record.
        profile::UserDataCatalog::Bind(&records);
    }
    // The record it last joined is gone: dropping the gate must not touch it.
    gate.reset();
    EXPECT_EQ(tutorial->OnUnlockChanged.SubscriberCount(), 0);
}

// ---- hint ----

class TableSource final : public catalog::ISpecCatalogSource {
public:
    explicit TableSource(catalog::SpecLookup* lookup) : lookup_(lookup) {}
    tables::SpecDataManager* Spec() override { return nullptr; }
    catalog::SpecLookup* Lookup() override { return lookup_; }
    // Reports whether a lookup was handed in, not whether it has been built.
    bool IsLoaded() const override { return lookup_ != nullptr; }

private:
    // Not owned; the lookup must outlive this source.
    catalog::SpecLookup* lookup_;
};

tables::CampaignRow Campaign(int32_t id, std::string code, int32_t order) {
    tables::CampaignRow row;
    row.Id = id;
    row.CampaignCodeName = std::move(code);
    row.Order = order;
    return row;
}

class UnlockHintTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        tables::SpecRowSet rows;
        // The first three rows have equal Id and Order. Campaign_Zero has Id 4 and Order 0, so a
        // chapter read from the Id would show up as 4.
        rows.Of<tables::CampaignRow>() = {Campaign(1, "Campaign_01", 1), Campaign(2, "Campaign_02", 2), Campaign(3, "Campaign_03", 3),
                                           Campaign(4, "Campaign_Zero", 0)};
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        catalog::SpecCatalog::Bind(&source);
    }
    // Unbinds first, because the catalog points at source, a member that is destroyed after
    // TearDown.
    void TearDown() override {
        catalog::SpecCatalog::Bind(nullptr);
        LocalizationTest::TearDown();
    }
    // Reads the project's real language file, so the expected messages depend on its wording. If
    // the file cannot be opened the result is an empty string.
    static std::string LanguageTable() {
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Source keeps this address, so the lookup is declared first and destroyed last.
    catalog::SpecLookup lookup;
    TableSource source{&lookup};
};

// Tutorials are searched in list order for one that unlocks the tag and names a non-empty campaign
// code; that code's Order is the chapter. With the codes "", "Campaign_03" and "Campaign_01" the
// answer is Campaign_03, chapter 3. Campaign_99 is still returned as a code, but has no row and
// gives chapter 0.
TEST_F(UnlockHintTest, TheChapterIsTheOrderOfTheFirstClaimedRewardsConditionOfAnUnlockingTutorial) {
    struct Case {
        const char* name;
        std::vector<TutorialUnlockInfo> tutorials;
        std::string campaign;
        int32_t chapter;
    };
    const std::vector<Case> cases = {
        {"no tutorial", {}, "", 0},
        {"one tutorial opening at chapter 3", {{{"ShopTab"}, {"Campaign_03"}}}, "Campaign_03", 3},
        {"another tag's tutorial is skipped", {{{"Other"}, {"Campaign_01"}}, {{"X", "ShopTab"}, {"Campaign_03"}}}, "Campaign_03", 3},
        {"a match without the condition goes on", {{{"ShopTab"}, {}}, {{"ShopTab"}, {"Campaign_01"}}}, "Campaign_01", 1},
        {"empty codes are passed over", {{{"ShopTab"}, {"", "Campaign_03", "Campaign_01"}}}, "Campaign_03", 3},
        {"the first matching tutorial wins", {{{"ShopTab"}, {"Campaign_01"}}, {{"ShopTab"}, {"Campaign_03"}}}, "Campaign_01", 1},
        {"unknown campaign", {{{"ShopTab"}, {"Campaign_99"}}}, "Campaign_99", 0},
        {"campaign with order 0", {{{"ShopTab"}, {"Campaign_Zero"}}}, "Campaign_Zero", 0},
        {"tag matched exactly", {{{"shoptab"}, {"Campaign_03"}}}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnlockHint::CampaignCodeOf("ShopTab", c.tutorials), c.campaign);
        EXPECT_EQ(UnlockHint::ChapterOf("ShopTab", c.tutorials), c.chapter);
    }
    // Turning a code into a chapter needs the bound tables, so the same kind of tutorial that gave
    // 3 above now gives 0.
    catalog::SpecCatalog::Bind(nullptr);
    const std::vector<TutorialUnlockInfo> open3 = {{{"ShopTab"}, {"Campaign_03"}}};
    EXPECT_EQ(UnlockHint::ChapterOf("ShopTab", open3), 0) << "without tables there is no chapter";
}

TEST_F(UnlockHintTest, TheMessageNamesTheChapterOrSaysLocked) {
    Load(LanguageTable(), Language::English);
    // ZeroTab has a tutorial whose campaign has Order 0, while NobodyOpensThis has no tutorial.
    // Both end at chapter 0 and so share the plain "Locked" text.
    const std::vector<TutorialUnlockInfo> tutorials = {{{"ShopTab"}, {"Campaign_03"}}, {{"ZeroTab"}, {"Campaign_Zero"}}};
    EXPECT_EQ(UnlockHint::Message("ShopTab", tutorials), "Unlocks after chapter 3");
    EXPECT_EQ(UnlockHint::Message("ZeroTab", tutorials), "Locked");
    EXPECT_EQ(UnlockHint::Message("NobodyOpensThis", tutorials), "Locked");
}

}  // namespace
}  // namespace cb::lobby
