/*
 * Runs the round-trip probes on two kinds of input: the registered classes themselves, and table
 * rows whose cells hold behaviour JSON. Classes built to fail the sweep are defined here, along
 * with small classes under roots that carry the table roots' names. Apart from the test of the
 * failure list, the tests run a probe under a log capture and then compare tallies, failure texts
 * or log output. Expected texts are matched to the letter, so a change of wording in a probe has
 * to be repeated here.
 */
#include "tables/behavior/BehaviorRoundTripProbe.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "tables/schema/SpecTables.h"
#include "tests/tables/behavior/TestBehaviors.h"

namespace cb::tables::testing {
namespace {

// A class whose read does not give back what it writes: its setter stores half the value.
class TestEffectAsymmetric final : public TestEffect {
    CB_BEHAVIOR_CLASS()
public:
    // One read turns 8 into 4, so what is written after the read no longer equals what was written
    // before it. A default of 0 would hide the asymmetry, since half of 0 is still 0.
    int32_t value = 8;
};
inline const BehaviorClassInfo& TestEffectAsymmetric::StaticClass() {
    // The lambda lets the built info be edited before it becomes a const static. Later calls
    // return that same object.
    static const BehaviorClassInfo info = [] {
        auto built = BehaviorClassBuilder<TestEffectAsymmetric>("TestEffectAsymmetric")
                         .Root(TestEffect::StaticRoot())
                         .Field("_value", &TestEffectAsymmetric::value)
                         .Build();
        // Copied out before the slot is overwritten. The wrapper holds its own copy, so it does
        // not refer to the local `built`, which is gone once the lambda returns.
        auto read = built.Fields[0].Read;
        built.Fields[0].Read = [read](BehaviorObject& o, const BehaviorJson& j, BehaviorReadContext& c, const std::string& p) {
            // The built reader has to run first; halving before it would change the old value and
            // then be overwritten.
            read(o, j, c, p);
            static_cast<TestEffectAsymmetric&>(o).value /= 2;
        };
        return built;
    }();
    return info;
}

// A class whose constructor cannot be reached from "$type": its factory makes another class.
class TestEffectWrongFactory final : public TestEffect {
    CB_BEHAVIOR_CLASS()
};
inline const BehaviorClassInfo& TestEffectWrongFactory::StaticClass() {
    static const BehaviorClassInfo info = [] {
        auto built = BehaviorClassBuilder<TestEffectWrongFactory>("TestEffectWrongFactory").Root(TestEffect::StaticRoot()).Build();
        // The factory does return a live object, so a null check would not notice it. The sweep
        // finds the error by comparing the class it got with the one it asked for, reports "got
        // TestEffectAll" and counts it under AotFail.
        built.Create = [] { return std::unique_ptr<BehaviorObject>(std::make_unique<TestEffectAll>()); };
        return built;
    }();
    return info;
}

TEST(BehaviorRoundTripProbe, SweepPassesForSoundClasses) {
    BehaviorTypeRegistry registry;
    RegisterTestBehaviors(registry);
    cb::log::LogCapture capture;
    const auto result = BehaviorRoundTripProbe::RunTypeUniverseSweepLogged(registry);
    EXPECT_TRUE(result.Passed());
    // The four are the concrete classes RegisterTestBehaviors adds. The plain record it also
    // registers is not counted.
    EXPECT_EQ(result.Ok, 4);
    EXPECT_EQ(result.Headline(), "PASS · OK=4 · AOT예외=0 · 라운드트립불일치=0");
    EXPECT_EQ(capture.Count(cb::log::Level::Info, "[BehaviorProbe] 타입 유니버스 스윕 · PASS · OK=4"), 1);
}

TEST(BehaviorRoundTripProbe, SweepCountsMismatchesAndCreationFailures) {
    BehaviorTypeRegistry registry;
    RegisterTestBehaviors(registry);
    registry.Register(TestEffectAsymmetric::StaticClass());
    registry.Register(TestEffectWrongFactory::StaticClass());
    cb::log::LogCapture capture;
    const auto result = BehaviorRoundTripProbe::RunTypeUniverseSweepLogged(registry);
    // The two bad classes raise only the counters of their own kind; the four sound ones still
    // count as before.
    EXPECT_EQ(result.Ok, 4);
    EXPECT_EQ(result.Mismatch, 1);
    EXPECT_EQ(result.AotFail, 1);
    EXPECT_EQ(result.Headline(), "FAIL · OK=4 · AOT예외=1 · 라운드트립불일치=1");
    EXPECT_EQ(result.Failures, (std::vector<std::string>{"⚠ TestEffect/TestEffectAsymmetric: idempotent 불일치(setter/getter 비대칭)",
                                                         "✗ TestEffect/TestEffectWrongFactory: 인스턴스화 불일치 (got TestEffectAll)"}));
    const auto entries = capture.Entries();
    // All failures of a sweep go out as lines of one Error message, not as one log entry per
    // failure.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Severity, cb::log::Level::Error);
    EXPECT_NE(entries[0].Message.find("\n  ⚠ TestEffect/TestEffectAsymmetric"), std::string::npos);
}

TEST(BehaviorRoundTripProbe, FailureListStopsAtFiftyWhileCountingGoesOn) {
    BehaviorProbeResult result;
    // The caller raises the counter and AddFailure only stores text, so the two are independent:
    // after 60 rounds Mismatch is 60 while 50 texts are kept. The number of failures must be taken
    // from the counters, not from the size of the list.
    for (int i = 0; i < 60; ++i) {
        ++result.Mismatch;
        result.AddFailure("f" + std::to_string(i));
    }
    EXPECT_EQ(result.Failures.size(), 50u);
    EXPECT_EQ(result.Mismatch, 60);
    EXPECT_FALSE(result.Passed());
}

// Table probes read their roots by name; these tests name the test roots through a registry
// whose roots carry the table roots' names.
class ProbeRoots {
public:
    // A function-local static gives the root one address for the whole run, which matters because
    // the registry tells roots apart by object and not by name alone.
    static const BehaviorRootInfo& Buff() {
        static const BehaviorRootInfo r{"BuffBehavior", true};
        return r;
    }
    static const BehaviorRootInfo& Card() {
        static const BehaviorRootInfo r{"CardBehavior", false};
        return r;
    }
    static const BehaviorRootInfo& Keyword() {
        static const BehaviorRootInfo r{"CardKeyword", false};
        return r;
    }
};

// Derives straight from BehaviorObject, so its tie to the "BuffBehavior" root comes from the Root
// call in StaticClass and not from C++ inheritance. The card and keyword classes below work the
// same way.
class BuffBhProbe final : public BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    // Row "Short" depends on this default: its cell has no such key, so the object keeps 30, and
    // writing it back adds a reducePercent that the cell never had.
    float reducePercent = 30;
};
inline const BehaviorClassInfo& BuffBhProbe::StaticClass() {
    // The leading underscore is dropped for the JSON key, so "_reducePercent" appears in cells as
    // "reducePercent".
    static const BehaviorClassInfo info = BehaviorClassBuilder<BuffBhProbe>("BuffBhProbe")
                                              .Root(ProbeRoots::Buff())
                                              .Field("_reducePercent", &BuffBhProbe::reducePercent)
                                              .Build();
    return info;
}
class CardBhProbe final : public BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    int32_t damageValue = 0;
};
inline const BehaviorClassInfo& CardBhProbe::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CardBhProbe>("CardBhProbe")
                                              .Root(ProbeRoots::Card())
                                              .Field("_damageValue", &CardBhProbe::damageValue)
                                              .Build();
    return info;
}
class CKeyProbe final : public BehaviorObject {
    CB_BEHAVIOR_CLASS()
};
inline const BehaviorClassInfo& CKeyProbe::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CKeyProbe>("CKeyProbe").Root(ProbeRoots::Keyword()).Build();
    return info;
}

class TableProbeTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each TEST_F, so every test starts from a registry
    // with just these three classes. RelicsBehavior and CardUseCondition have to stay
    // unregistered, as two tests below expect the error that causes.
    void SetUp() override {
        registry.Register(BuffBhProbe::StaticClass());
        registry.Register(CardBhProbe::StaticClass());
        registry.Register(CKeyProbe::StaticClass());
    }
    BehaviorTypeRegistry registry;
};

TEST_F(TableProbeTest, BuffCellsPassOnlyWhenTheyCarryEveryFieldAndOrderDoesNotMatter) {
    SpecRowSet rows;
    auto addBuff = [&](int id, std::string code, std::string behavior) {
        ::cb::tables::BuffRow row;
        row.Id = id;
        row.CodeName = std::move(code);
        row.Behavior = std::move(behavior);
        rows.Buff.push_back(row);
    };
    addBuff(1, "Weak", R"({"reducePercent":25,"$type":"BuffBhProbe"})");  // order differs: passes
    addBuff(2, "Short", R"({"$type":"BuffBhProbe"})");                    // the written text has more: fails
    addBuff(3, "Empty", "");                                              // not probed
    addBuff(4, "Ghost", R"({"$type":"BuffBhGhost"})");
    const auto tables = SpecTables::Build(std::move(rows));
    cb::log::LogCapture capture;
    const auto tally = BuffJsonProbe::RunRoundTrip(tables.get(), registry);
    // Rows includes the empty cell, which adds to neither Ok nor Fail: "Weak" passes, "Short" and
    // "Ghost" fail, and "Empty" makes up the fourth.
    EXPECT_EQ(tally.Rows, 4);
    EXPECT_EQ(tally.Ok, 1);
    EXPECT_EQ(tally.Fail, 2);
    // The path in the second text is empty because the unknown type is on the cell's outermost
    // object.
    EXPECT_EQ(tally.Failures, (std::vector<std::string>{"Short behavior 라운드트립 불일치",
                                                        "Ghost behavior 예외: 알 수 없는 $type 'BuffBhGhost' — path ''"}));
    EXPECT_EQ(capture.Count(cb::log::Level::Error, "[BuffProbe] 버프 4개 · behavior OK=1 FAIL=2\n  ✗ Short behavior"), 1);
}

TEST_F(TableProbeTest, CardProbeLabelsEachSlotAndReadsKeywordsAsKeywords) {
    SpecRowSet rows;
    ::cb::tables::Card_AbilityRow row;
    row.Id = 10;
    row.CardCode = "Strike";
    row.Level = 2;
    row.ExecuteBehaviors = R"([{"$type":"CardBhProbe","damageValue":6}])";
    row.RemainOnHands = R"([{"$type":"CKeyProbe"}])";  // a keyword in a behaviour list is dropped
    // The same text as in RemainOnHands, yet it passes here, because this slot is read against the
    // CardKeyword root that CKeyProbe belongs to.
    row.Keywords = R"([{"$type":"CKeyProbe"}])";
    row.UseConditions = "[]";                          // CardUseCondition is not registered
    rows.Card_Ability.push_back(row);
    const auto tables = SpecTables::Build(std::move(rows));
    cb::log::LogCapture capture;
    const auto tally = CardJsonProbe::RunRoundTrip(tables.get(), registry);
    // ExecuteBehaviors and Keywords pass. RemainOnHands loses its keyword on the read and no
    // longer matches when written back. UseConditions fails even with an empty list, because an
    // unregistered root is an error before any element matters.
    EXPECT_EQ(tally.Ok, 2);
    EXPECT_EQ(tally.Fail, 2);
    // A label is made of the card code, "L" with the level, and a short slot name, so level 2 of
    // "Strike" gives "Strike.L2.remain".
    EXPECT_EQ(tally.Failures, (std::vector<std::string>{"Strike.L2.remain 라운드트립 불일치",
                                                        "Strike.L2.useConditions 예외: 'CardUseCondition' is not registered"}));
    EXPECT_EQ(capture.Count(cb::log::Level::Error, "[CardProbe] 능력 1행 · 비어있지 않은 칸 OK=2 FAIL=2"), 1);
}

TEST_F(TableProbeTest, ReportShowsTwentyFiveFailuresThenTheRest) {
    SpecRowSet rows;
    // Rows R0 to R29 fail once each, so the log lists R0 to R24 and sums up the other five as
    // "(+5)". The limit is on the logged text only; Fail still counts all 30.
    for (int i = 0; i < 30; ++i) {
        ::cb::tables::RelicsRow row;
        row.Id = i;
        row.CodeName = "R" + std::to_string(i);
        // The element lacks a "$type", but the reported error is about the root, which is looked
        // up first.
        row.AcquireBehaviors = "[{}]";
        rows.Relics.push_back(row);
    }
    const auto tables = SpecTables::Build(std::move(rows));
    cb::log::LogCapture capture;
    const auto tally = RelicsJsonProbe::RunRoundTrip(tables.get(), registry);
    EXPECT_EQ(tally.Fail, 30);
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const auto& text = entries[0].Message;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the header.
    EXPECT_EQ(text.rfind("[RelicsProbe] 유물 30개 · 비어있지 않은 슬롯 OK=0 FAIL=30", 0), 0u);
    EXPECT_NE(text.find("  ✗ R24.Acquire 예외: 'RelicsBehavior' is not registered\n  … (+5)"), std::string::npos);
    EXPECT_EQ(text.find("R25.Acquire"), std::string::npos);
}

TEST(TableProbe, NotLoadedTablesLogTheirMessageAndProbeNothing) {
    BehaviorTypeRegistry registry;
    cb::log::LogCapture capture;
    // Null tables are a supported input: each table probe logs that its table is not loaded and
    // stops, while the sweep needs no tables and still runs. On an empty registry it reports PASS
    // with OK=0, so PASS alone does not show that a class was checked.
    BehaviorRoundTripProbe::RunAll(registry, nullptr);
    EXPECT_TRUE(capture.Contains("[BuffProbe] SpecBuff 미로드 — Title 이후(Spec 로드 완료) Play 모드에서 실행하세요."));
    EXPECT_TRUE(capture.Contains("[CardProbe] Spec.Card/Card_Ability 미로드 — Title 이후(Spec 로드 완료) Play 모드에서 실행하세요."));
    EXPECT_TRUE(capture.Contains("[RelicsProbe] SpecRelics 미로드 — Title 이후(Spec/IODatabase 로드 완료) Play 모드에서 실행하세요."));
    EXPECT_TRUE(capture.Contains("[BehaviorProbe] 타입 유니버스 스윕 · PASS · OK=0"));
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 4u);
    // Sweep first, then relic, buff, card.
    EXPECT_NE(entries[1].Message.find("[RelicsProbe]"), std::string::npos);
    EXPECT_NE(entries[2].Message.find("[BuffProbe]"), std::string::npos);
    EXPECT_NE(entries[3].Message.find("[CardProbe]"), std::string::npos);
}

}  // namespace
}  // namespace cb::tables::testing
