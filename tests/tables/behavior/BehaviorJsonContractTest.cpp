/*
 * Pins down how BehaviorJsonContract turns JSON into behaviour objects and back, and how it copies
 * them. The fixture fills a new registry for each test, and its helpers send text through either
 * the throwing or the error-returning form, so cases compare an object's fields or an error
 * message. Log captures cover the third outcome, where input is dropped with a warning instead of
 * refused. Later tests hold the parsed-document reader and the list copy to what reading the text
 * gives, and the last one checks the JSON comparison that earlier tests lean on.
 */
#include "tables/behavior/BehaviorJsonContract.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "tests/tables/behavior/TestBehaviors.h"

namespace cb::tables::testing {
namespace {

using Contract = BehaviorJsonContract;

// GoogleTest constructs a new fixture for each test, so registrations do not carry over from one
// test to the next.
class BehaviorJsonContractTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestBehaviors(registry); }

    // Malformed input throws here and so fails the test; a null result means the text held no
    // object, not that reading it failed.
    std::unique_ptr<TestEffect> Read(std::string_view json) { return Contract::Deserialize<TestEffect>(json, registry); }
    // Also checks that a failed read leaves no object behind. The EXPECT macros do not return
    // early, so the caller gets the error text to compare even after a mismatch.
    std::string ErrorOf(std::string_view json) {
        auto result = Contract::TryDeserialize<TestEffect>(json, registry);
        EXPECT_FALSE(result.Ok()) << json;
        EXPECT_EQ(result.Value, nullptr);
        return result.Error;
    }
    std::string ListErrorOf(std::string_view json) {
        auto result = Contract::TryDeserializeList<TestEffect>(json, registry);
        EXPECT_FALSE(result.Ok()) << json;
        return result.Error;
    }

    BehaviorTypeRegistry registry;
};

TEST_F(BehaviorJsonContractTest, TypeMayStandAnywhereAndUnknownMembersAreIgnored) {
    // $type comes third, so the reader cannot rely on having seen it before the members whose
    // class it decides.
    auto effect = Read(R"({"count":9,"unknown":{"x":[1,2]},"$type":"TestEffectAll","code":"hit"})");
    auto* all = dynamic_cast<TestEffectAll*>(effect.get());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->count, 9);
    EXPECT_EQ(all->code, "hit");
}

TEST_F(BehaviorJsonContractTest, AbsentMembersKeepConstructorValuesAndNullClears) {
    // The constructor gives values [1,2] and percent 30, so the empty list and the 0 below prove
    // that null was applied and not passed over like an absent member.
    auto effect = Read(R"({"$type":"TestEffectAll","code":null,"values":null,"percent":null})");
    auto& all = dynamic_cast<TestEffectAll&>(*effect);
    EXPECT_EQ(all.count, 3);       // absent: constructor value
    EXPECT_TRUE(all.flag);         // absent
    EXPECT_EQ(all.code, "");       // null: empty
    EXPECT_TRUE(all.values.empty());
    EXPECT_EQ(all.percent, 0.0f);
}

TEST_F(BehaviorJsonContractTest, KeysMatchExactlyAfterLeadingUnderscoresAreRemoved) {
    // All three keys miss: case counts, and underscores are stripped from the field's name, not
    // from the document's key. So count stays 3 and percent stays 30.
    auto effect = Read(R"({"$type":"TestEffectAll","Count":5,"_count":6,"Percent":1})");
    auto& all = dynamic_cast<TestEffectAll&>(*effect);
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(all.percent, 30.0f);
    EXPECT_EQ(EngineSerializedFields::JsonKey("_damagePercent"), "damagePercent");
    EXPECT_EQ(EngineSerializedFields::JsonKey("__x"), "x");
    EXPECT_EQ(EngineSerializedFields::JsonKey("plain"), "plain");
    EXPECT_EQ(EngineSerializedFields::JsonKey(""), "");
}

TEST_F(BehaviorJsonContractTest, WritesTypeFirstThenEveryFieldInOrder) {
    TestEffectAll all;
    // 0.1f widened to double is 0.10000000149..., yet the expected text has 0.1, so floats must be
    // written in their short form.
    all.percent = 0.1f;
    all.trigger = BattleTrigger::CardDiscard;
    all.gates.push_back(std::make_unique<TestGateStack>());
    const auto text = Contract::SerializeCompact(all);
    EXPECT_EQ(text,
              R"({"$type":"TestEffectAll","count":3,"percent":0.1,"ratio":0.5,"big":0,"flag":true,"code":"abc",)"
              R"("trigger":"CardDiscard","tags":[],"values":[1,2],"gate":null,"gates":[{"$type":"TestGateStack","stack":1}],)"
              R"("record":{"amount":1,"conditions":[]},"records":[]})");
    // Indented output is the same document.
    EXPECT_TRUE(Contract::JsonEquals(Contract::Serialize(all), text));
    // JsonEquals ignores layout, so the two-space indentation needs a check of its own.
    EXPECT_NE(Contract::Serialize(all).find("\n  \"count\": 3"), std::string::npos);
}

TEST_F(BehaviorJsonContractTest, HiddenBaseFieldIsWrittenOnceFromTheDerivedClass) {
    TestEffectDerived derived;
    EXPECT_EQ(Contract::SerializeCompact(derived), R"({"$type":"TestEffectDerived","scale":1.5,"label":"derived","weight":7})");
    // The key label goes to hiddenLabel alone; the base member called label keeps its constructor
    // value.
    auto back = Contract::Deserialize<TestEffect>(R"({"$type":"TestEffectDerived","label":"x"})", registry);
    auto& d = dynamic_cast<TestEffectDerived&>(*back);
    EXPECT_EQ(d.hiddenLabel, "x");
    EXPECT_EQ(d.label, "base");
}

TEST_F(BehaviorJsonContractTest, WriteReadWriteGivesTheSameDocument) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so big has to stay an integer
    // through reading and writing. The Korean text does the same job for characters outside ASCII.
    const std::string authored =
        R"({"$type":"TestEffectAll","count":-4,"percent":12.25,"ratio":0.3,"big":9007199254740993,"flag":false,"code":"한글",)"
        R"("trigger":"DaggerExecute","tags":["a","b"],"values":[7],"gate":{"$type":"TestGateStack","stack":4},)"
        R"("gates":[{"$type":"TestGateAlways"}],"record":{"amount":2,"conditions":[{"$type":"TestGateStack","stack":2}]},)"
        R"("records":[{"amount":5,"conditions":[]}]})";
    auto first = Read(authored);
    const auto a = Contract::SerializeCompact(first.get());
    EXPECT_TRUE(Contract::JsonEquals(a, authored)) << a;
    // The authored text is compared as a document, but this second pass compares characters: text
    // the contract wrote itself must come back unchanged.
    const auto b = Contract::SerializeCompact(Read(a).get());
    EXPECT_EQ(a, b);
}

TEST_F(BehaviorJsonContractTest, EnumerationsReadByNameIgnoringCaseOrByDefinedNumber) {
    struct Case {
        const char* Value;
        BattleTrigger Expected;
    };
    // The same enumerator is given by exact name and in lower case, and the number 9 stands for
    // Draw.
    const Case cases[] = {{R"("ManaSpent")", BattleTrigger::ManaSpent}, {R"("manaspent")", BattleTrigger::ManaSpent}, {"9", BattleTrigger::Draw}};
    for (const auto& c : cases) {
        auto effect = Read(std::string(R"({"$type":"TestEffectAll","trigger":)") + c.Value + "}");
        EXPECT_EQ(dynamic_cast<TestEffectAll&>(*effect).trigger, c.Expected) << c.Value;
    }
    EXPECT_NE(ErrorOf(R"({"$type":"TestEffectAll","trigger":"Nope"})").find("Nope"), std::string::npos);
    // 99 belongs to no enumerator, so it is refused instead of being cast to a value that no code
    // handles.
    EXPECT_NE(ErrorOf(R"({"$type":"TestEffectAll","trigger":99})").find("99"), std::string::npos);
}

TEST_F(BehaviorJsonContractTest, ValuesOfTheWrongKindFailWithTheirPath) {
    // 4294967296 is 2^32, which would turn into 0 if cut to 32 bits, and 1e300 is beyond a float's
    // range; both must fail and not be narrowed. A null inside tags fails as well, although null
    // for the whole values member is accepted.
    const char* cases[] = {
        R"({"$type":"TestEffectAll","count":"3"})",         R"({"$type":"TestEffectAll","count":3.5})",
        R"({"$type":"TestEffectAll","count":4294967296})",  R"({"$type":"TestEffectAll","flag":1})",
        R"({"$type":"TestEffectAll","percent":1e300})",     R"({"$type":"TestEffectAll","tags":"a"})",
        R"({"$type":"TestEffectAll","tags":[null]})",       R"({"$type":"TestEffectAll","code":5})",
        R"({"$type":"TestEffectAll","record":[]})",         R"({"$type":"TestEffectAll","gate":7})",
    };
    for (const char* json : cases) EXPECT_FALSE(ErrorOf(json).empty()) << json;
    // Indexes in a path count from 0, so the bad second element is values[1].
    EXPECT_NE(ErrorOf(R"({"$type":"TestEffectAll","values":[1,"x"]})").find("path 'values[1]'"), std::string::npos);
    // A whole number with a fraction part is still that integer.
    EXPECT_EQ(dynamic_cast<TestEffectAll&>(*Read(R"({"$type":"TestEffectAll","count":3.0})")).count, 3);
}

TEST_F(BehaviorJsonContractTest, MissingOrEmptyTypeFailsWithPathAndDeclaredRoot) {
    // An absent, an empty and a non-string $type share one message. The path is empty at the top
    // of the document, and the parentheses name the root that was asked for.
    EXPECT_EQ(ErrorOf(R"({"count":1})"), "$type 누락 — path '' (TestEffect)");
    EXPECT_EQ(ErrorOf(R"({"$type":""})"), "$type 누락 — path '' (TestEffect)");
    EXPECT_EQ(ErrorOf(R"({"$type":5})"), "$type 누락 — path '' (TestEffect)");
    // The fault is in the second list element's first gate, hence [1].gates[0]. The root named is
    // the one the gates field declares, TestGate, not the TestEffect of the list.
    EXPECT_EQ(ListErrorOf(R"([{"$type":"TestEffectAll"},{"$type":"TestEffectAll","gates":[{"stack":1}]}])"),
              "$type 누락 — path '[1].gates[0]' (TestGate)");
}

TEST_F(BehaviorJsonContractTest, UnknownTypeFailsWithItsNameAndPath) {
    EXPECT_EQ(ErrorOf(R"({"$type":"NoSuchClass"})"), "알 수 없는 $type 'NoSuchClass' — path ''");
    // Class names match by exact case, unlike enumeration names, so the lower-case form is
    // unknown.
    EXPECT_EQ(ErrorOf(R"({"$type":"testeffectall"})"), "알 수 없는 $type 'testeffectall' — path ''");
    // An unknown class fails the whole list even when nested, whereas a known class of the wrong
    // root is only dropped with a warning.
    EXPECT_EQ(ListErrorOf(R"([{"$type":"TestEffectAll","gate":{"$type":"Ghost"}}])"), "알 수 없는 $type 'Ghost' — path '[0].gate'");
}

TEST_F(BehaviorJsonContractTest, AnotherRootsClassFailsAsOneObjectAndIsSkippedInsideLists) {
    // One object of the declared root was asked for: a gate is no effect.
    EXPECT_NE(ErrorOf(R"({"$type":"TestGateAlways"})").find("루트 불일치"), std::string::npos);

    // Stays alive to the end of the test, so the last count adds up the warnings of both reads
    // below.
    cb::log::LogCapture capture;
    auto list = Contract::DeserializeList<TestEffect>(R"([{"$type":"TestGateAlways"},{"$type":"TestEffectAll","count":2}])", registry);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(dynamic_cast<TestEffectAll&>(*list[0]).count, 2);
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "TestGateAlways"), 1);

    // Inside fields: a nested behaviour of the wrong root is left empty, a list element dropped.
    auto effect = Read(R"({"$type":"TestEffectAll","gate":{"$type":"TestEffectAll"},"gates":[{"$type":"TestEffectDerived"},{"$type":"TestGateAlways"}]})");
    auto& all = dynamic_cast<TestEffectAll&>(*effect);
    EXPECT_EQ(all.gate, nullptr);
    ASSERT_EQ(all.gates.size(), 1u);
    EXPECT_NE(dynamic_cast<TestGateAlways*>(all.gates[0].get()), nullptr);
    // One from the list's TestGateAlways, one from the gate field and one from the first element
    // of gates.
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "루트 불일치"), 3);
}

TEST_F(BehaviorJsonContractTest, EmptyTextIsNoneAndNeverThrows) {
    for (const char* text : {"", "   ", "\n\t", "null"}) {
        EXPECT_EQ(Contract::Deserialize<TestEffect>(text, registry), nullptr) << text;
        EXPECT_TRUE(Contract::DeserializeList<TestEffect>(text, registry).empty()) << text;
        // Ok() only says that nothing went wrong; Value can still be null, so callers have to test
        // both.
        EXPECT_TRUE(Contract::TryDeserialize<TestEffect>(text, registry).Ok());
    }
    EXPECT_TRUE(Contract::DeserializeList<TestEffect>("[]", registry).empty());
}

TEST_F(BehaviorJsonContractTest, NullListElementsAreSkipped) {
    cb::log::LogCapture capture;
    // The remaining object moves to index 0, so positions in the result need not match positions
    // in the text.
    auto list = Contract::DeserializeList<TestEffect>(R"([null,{"$type":"TestEffectAll"}])", registry);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "null element"), 1);
}

TEST_F(BehaviorJsonContractTest, MalformedOrMisshapenTextThrowsAndTryFormsReport) {
    // In turn: text cut short, a trailing comma, a list holding a number, a bare string, and a
    // complete list with something after it.
    const char* cases[] = {"{", R"({"$type":"TestEffectAll",})", "[1]", "\"text\"", "[{\"$type\":\"TestEffectAll\"}]x"};
    for (const char* text : cases) {
        EXPECT_THROW(Contract::DeserializeList<TestEffect>(text, registry), DataError) << text;
        EXPECT_FALSE(Contract::TryDeserializeList<TestEffect>(text, registry).Ok()) << text;
    }
    // One object asked for, an array given; a list asked for, an object given.
    EXPECT_THROW(Contract::Deserialize<TestEffect>(R"([{"$type":"TestEffectAll"}])", registry), DataError);
    EXPECT_THROW(Contract::DeserializeList<TestEffect>(R"({"$type":"TestEffectAll"})", registry), DataError);
}

TEST_F(BehaviorJsonContractTest, DeeplyNestedTextIsRefused) {
    // This text is well-formed, and its wrong-root gates alone would only bring warnings, so the
    // refusal has to come from its depth. Recursing through such input without a limit could
    // exhaust the stack. The second text, 100000 brackets that never close, must likewise end in
    // an error and not in a crash.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += R"({"$type":"TestEffectAll","gate":)";
    deep += "null";
    for (int i = 0; i < 5000; ++i) deep += "}";
    EXPECT_FALSE(Contract::TryDeserialize<TestEffect>(deep, registry).Ok());
    EXPECT_FALSE(Contract::TryDeserializeList<TestEffect>(std::string(100000, '['), registry).Ok());
}

TEST_F(BehaviorJsonContractTest, AParsedDocumentReadsAsItsTextDoes) {
    // Objects read alike (compared by what they write), and failures fail with the same text.
    const char* cases[] = {
        R"({"count":9,"unknown":{"x":[1,2]},"$type":"TestEffectAll","code":"hit"})",
        R"({"$type":"TestEffectAll","code":null,"values":null,"percent":null})",
        R"({"$type":"TestEffectAll","gate":{"$type":"TestEffectAll"},"gates":[{"$type":"TestEffectDerived"}]})",
        R"({"$type":"TestEffectAll","count":3.0,"percent":0.1})",
        R"({"$type":"TestEffectAll","count":"3"})",
        R"({"$type":"TestEffectAll","values":[1,"x"]})",
        R"({"count":1})",
        R"({"$type":"NoSuchClass"})",
        R"({"$type":"TestGateAlways"})",
        R"([{"$type":"TestEffectAll"}])",
        "null",
    };
    cb::log::LogCapture capture;
    for (const char* text : cases) {
        // Each case is valid JSON, so the failures among them come from the contract's own checks
        // and their messages can be compared.
        const BehaviorJson parsed = BehaviorJson::parse(text);
        auto fromText = Contract::TryDeserialize<TestEffect>(text, registry);
        auto fromParsed = Contract::TryDeserializeParsed<TestEffect>(&parsed, registry);
        EXPECT_EQ(fromParsed.Error, fromText.Error) << text;
        // Stops here on a mismatch, because the branch below tests only fromText.Value before it
        // dereferences both.
        ASSERT_EQ(fromParsed.Value == nullptr, fromText.Value == nullptr) << text;
        if (fromText.Value) {
            EXPECT_EQ(Contract::Serialize(*fromParsed.Value), Contract::Serialize(*fromText.Value)) << text;
        }
    }
    // Nothing given reads as none.
    auto none = Contract::TryDeserializeParsed<TestEffect>(nullptr, registry);
    EXPECT_TRUE(none.Ok());
    EXPECT_EQ(none.Value, nullptr);
}

TEST_F(BehaviorJsonContractTest, PlainClassesAreWrittenWithoutTypeAndIgnoreOne) {
    // The class comes from the template argument, so $type is just one more unknown member at this
    // level. The gates inside conditions still need theirs.
    auto record = Contract::Deserialize<TestPlainRecord>(
        R"({"$type":"Whatever","amount":4,"conditions":[{"$type":"TestGateStack","stack":3}]})", registry);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->amount, 4);
    ASSERT_EQ(record->conditions.size(), 1u);
    EXPECT_EQ(dynamic_cast<TestGateStack&>(*record->conditions[0]).stack, 3);
    EXPECT_EQ(Contract::SerializeCompact(*record), R"({"amount":4,"conditions":[{"$type":"TestGateStack","stack":3}]})");

    auto list = Contract::DeserializeList<TestPlainRecord>(R"([{"amount":2},{}])", registry);
    ASSERT_EQ(list.size(), 2u);
    // An empty object is a complete record here, since there is no $type to miss; amount keeps its
    // constructor value 1.
    EXPECT_EQ(list[1]->amount, 1);
    EXPECT_EQ(Contract::SerializeCompact(list), R"([{"amount":2,"conditions":[]},{"amount":1,"conditions":[]}])");
    // The pointer form accepts null and writes the JSON null for it.
    EXPECT_EQ(Contract::SerializeCompact(static_cast<const BehaviorObject*>(nullptr)), "null");
}

TEST_F(BehaviorJsonContractTest, EachReadCreatesNewInstances) {
    // Guards against handing out shared objects for equal text, where a change made through one
    // list would show in the other.
    const char* cell = R"([{"$type":"TestEffectAll"}])";
    auto a = Contract::DeserializeList<TestEffect>(cell, registry);
    auto b = Contract::DeserializeList<TestEffect>(cell, registry);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(a[0].get(), b[0].get());
}

TEST_F(BehaviorJsonContractTest, ListReadsCountTheWarningsTheyWrite) {
    struct Case {
        const char* text;
        bool ok;
        int warnings;
    };
    // Each dropped piece counts once: the fifth case has 2, for the wrong-root gate and for the
    // null in gates. The sixth passes its null before Ghost fails the read, so the count of 1 must
    // survive the failure. The last fails as text, before any element is looked at.
    const Case cases[] = {
        {R"([{"$type":"TestEffectAll"}])", true, 0},
        {"", true, 0},
        {R"([null,{"$type":"TestEffectAll"},null])", true, 2},
        {R"([{"$type":"TestGateAlways"},{"$type":"TestEffectAll"}])", true, 1},
        {R"([{"$type":"TestEffectAll","gate":{"$type":"TestEffectAll"},"gates":[null]}])", true, 2},
        {R"([null,{"$type":"Ghost"}])", false, 1},
        {"{", false, 0},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so its count starts from zero like the counter's.
        cb::log::LogCapture capture;
        int warnings = 0;
        const auto read = Contract::TryDeserializeList<TestEffect>(c.text, registry, warnings);
        EXPECT_EQ(read.Ok(), c.ok) << c.text;
        EXPECT_EQ(warnings, c.warnings) << c.text;
        // The counter must agree with what reached the log, not merely with the expected figure.
        EXPECT_EQ(capture.Count(cb::log::Level::Warning), c.warnings) << c.text;
    }
}

TEST_F(BehaviorJsonContractTest, ACopyIsWhatASecondReadGives) {
    // The second cell matters most for a copy that begins from a constructed object: the cleared
    // code, values and percent must overwrite the constructor's values. The third puts a
    // non-default value into each kind of field, including gates nested in records.
    const char* cells[] = {
        R"([{"$type":"TestEffectAll"}])",
        R"([{"$type":"TestEffectAll","code":null,"values":null,"gate":null,"percent":null}])",
        R"([{"$type":"TestEffectAll","count":-4,"percent":12.25,"ratio":0.3,"big":9007199254740993,"flag":false,"code":"한글",)"
        R"("trigger":"DaggerExecute","tags":["a","b"],"values":[7],"gate":{"$type":"TestGateStack","stack":4},)"
        R"("gates":[{"$type":"TestGateAlways"},{"$type":"TestGateStack","stack":6}],)"
        R"("record":{"amount":2,"conditions":[{"$type":"TestGateStack","stack":2}]},)"
        R"("records":[{"amount":5,"conditions":[{"$type":"TestGateAlways"}]}]}])",
        R"([{"$type":"TestEffectDerived","label":"x","scale":2},{"$type":"TestEffectAll","count":1}])",
    };
    for (const char* cell : cells) {
        const auto read = Contract::DeserializeList<TestEffect>(cell, registry);
        auto copy = Contract::CloneList(read);
        ASSERT_TRUE(copy.has_value()) << cell;
        ASSERT_EQ(copy->size(), read.size()) << cell;
        EXPECT_EQ(Contract::SerializeCompact(*copy), Contract::SerializeCompact(Contract::DeserializeList<TestEffect>(cell, registry)))
            << cell;
        // Equal text would also fit an object handed over as it is, so the addresses are compared
        // too.
        for (size_t i = 0; i < read.size(); ++i) EXPECT_NE((*copy)[i].get(), read[i].get()) << cell;
    }
}

TEST_F(BehaviorJsonContractTest, ACopyOwnsItsNestedObjectsAndStartsItsOtherStateAsConstructed) {
    auto read = Contract::DeserializeList<TestEffect>(
        R"([{"$type":"TestEffectAll","gate":{"$type":"TestGateStack","stack":4},"gates":[{"$type":"TestGateStack","stack":6}],)"
        R"("record":{"conditions":[{"$type":"TestGateStack","stack":2}]},"records":[{"conditions":[{"$type":"TestGateStack"}]}]},)"
        R"({"$type":"TestEffectDerived","label":"x"}])",
        registry);
    ASSERT_EQ(read.size(), 2u);
    // Gives the source some state that no field describes, to see whether the copy picks it up.
    auto& derived = dynamic_cast<TestEffectDerived&>(*read[1]);
    derived.label = "changed";  // the hidden base member is no field
    auto copy = Contract::CloneList(read);
    ASSERT_TRUE(copy.has_value());
    auto& all = dynamic_cast<TestEffectAll&>(*read[0]);
    auto& allCopy = dynamic_cast<TestEffectAll&>(*(*copy)[0]);
    // One gate from each kind of place that can own one: a single field, a list, a record and a
    // list of records.
    const TestGate* originals[] = {all.gate.get(), all.gates[0].get(), all.record.conditions[0].get(),
                                   all.records[0].conditions[0].get()};
    const TestGate* copies[] = {allCopy.gate.get(), allCopy.gates[0].get(), allCopy.record.conditions[0].get(),
                                allCopy.records[0].conditions[0].get()};
    for (size_t i = 0; i < std::size(originals); ++i) {
        ASSERT_NE(copies[i], nullptr) << i;
        EXPECT_NE(copies[i], originals[i]) << i;
    }
    // Writing through the copy must leave the source's gate at 4.
    dynamic_cast<TestGateStack&>(*allCopy.gate).stack = 40;
    EXPECT_EQ(dynamic_cast<TestGateStack&>(*all.gate).stack, 4);
    auto& derivedCopy = dynamic_cast<TestEffectDerived&>(*(*copy)[1]);
    EXPECT_EQ(derivedCopy.hiddenLabel, "x");
    // The value is "base" and not "changed": the copy is a newly constructed object that receives
    // only the described fields.
    EXPECT_EQ(derivedCopy.label, "base");
}

TEST_F(BehaviorJsonContractTest, ObjectsThatCannotBeCopiedGiveNoCopy) {
    TestGateNoCopy bare;
    TestEffectDupKey conflicting;
    // An object that cannot be copied gives a null result, not an exception, so callers have to
    // check for it.
    EXPECT_EQ(Contract::CloneObject(bare), nullptr);
    EXPECT_EQ(Contract::CloneObject(conflicting), nullptr);
    // Nested somewhere down: the whole list gives none.
    std::vector<std::unique_ptr<TestEffect>> list;
    list.push_back(std::make_unique<TestEffectAll>());
    auto nested = std::make_unique<TestEffectAll>();
    nested->record.conditions.push_back(std::make_unique<TestGateNoCopy>());
    list.push_back(std::move(nested));
    EXPECT_FALSE(Contract::CloneList(list).has_value());
    // With the element that holds the gate removed, the same list copies, which shows that this
    // one gate caused the refusal.
    list.pop_back();
    EXPECT_TRUE(Contract::CloneList(list).has_value());
}

// A class with a descriptor, and a class below it that adds none: copies of the lower class are
// made by the upper one's descriptor, so they are of the upper class.
class DescribedEffect : public TestEffect {
    CB_BEHAVIOR_CLASS()
public:
    int32_t power = 1;
};
// The descriptor is built on the first call and shared from then on. The class is not put in the
// fixture's registry, because the test below copies objects and reads none from JSON.
const BehaviorClassInfo& DescribedEffect::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<DescribedEffect>("DescribedEffect")
                                              .Root(TestEffect::StaticRoot())
                                              .Field("_power", &DescribedEffect::power)
                                              .Build();
    return info;
}
class UndescribedEffect final : public DescribedEffect {};

TEST_F(BehaviorJsonContractTest, ACopyOfAnotherClassThanItsSourceIsKeptOnlyWhereTheListTakesIt) {
    const auto source = [] {
        auto effect = std::make_unique<UndescribedEffect>();
        // Moves power off its constructor value 1, so a copy that was constructed but never filled
        // is caught below.
        effect->power = 5;
        return effect;
    };
    // Both lists hold the same kind of object through different element types. The copy is a
    // DescribedEffect, which either list can own.
    std::vector<std::unique_ptr<TestEffect>> roots;
    roots.push_back(source());
    std::vector<std::unique_ptr<DescribedEffect>> uppers;
    uppers.push_back(source());
    auto rootCopy = Contract::CloneList(roots);
    auto upperCopy = Contract::CloneList(uppers);
    ASSERT_TRUE(rootCopy.has_value());
    ASSERT_TRUE(upperCopy.has_value());
    const TestEffect* copies[] = {(*rootCopy)[0].get(), (*upperCopy)[0].get()};
    for (const TestEffect* copy : copies) {
        ASSERT_NE(copy, nullptr);
        // typeid compares the exact class of the object; a dynamic_cast to DescribedEffect would
        // also succeed for an UndescribedEffect.
        EXPECT_EQ(typeid(*copy), typeid(DescribedEffect));
        EXPECT_EQ(dynamic_cast<const DescribedEffect&>(*copy).power, 5);
    }
    // A list of the source's own class cannot hold such a copy: no copy of the list.
    std::vector<std::unique_ptr<UndescribedEffect>> own;
    own.push_back(source());
    // A DescribedEffect is not an UndescribedEffect, so the result is empty and not a list with a
    // null or wrongly cast element.
    EXPECT_FALSE(Contract::CloneList(own).has_value());
}

TEST(BehaviorJsonEquals, ComparesDocumentsNotTexts) {
    // Key order, spacing and 1 against 1.0 make no difference, while the order of array elements,
    // checked next, does.
    EXPECT_TRUE(BehaviorJsonContract::JsonEquals(R"({"a":1,"b":[1,2]})", R"({ "b":[1,2], "a":1.0 })"));
    EXPECT_FALSE(BehaviorJsonContract::JsonEquals(R"({"b":[2,1]})", R"({"b":[1,2]})"));
    // An extra member counts even when its value is null, so absent and null are different
    // documents.
    EXPECT_FALSE(BehaviorJsonContract::JsonEquals(R"({"a":1})", R"({"a":1,"c":null})"));
    // Text that does not parse equals nothing, not even itself, so two identical broken outputs
    // cannot pass for a match.
    EXPECT_FALSE(BehaviorJsonContract::JsonEquals("{", "{"));
}

}  // namespace
}  // namespace cb::tables::testing
