/*
 * Supplies the behaviour tests with their classes, each described by a StaticClass or StaticRoot
 * that builds its info once and returns the same object from then on. The registry and the tests
 * compare these infos by address; the functions are inline, so every test file that includes the
 * header sees the same ones. An info ties C++ members to field names, and the JSON key is the
 * field name without its leading underscore. A new registry knows none of these classes until a
 * test registers them, singly or through RegisterTestBehaviors.
 */
#pragma once
// Behaviour classes made for the contract's tests: two roots, a class with a field of every kind,
// a hidden base field, a key collision, a class that cannot be copied and a plain record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/schema/SheetEnums.h"

namespace cb::tables::testing {

class TestEffect : public BehaviorObject {
    CB_BEHAVIOR_ROOT()
};
// Defined outside the class in a header, so it must be inline, or each including file would bring
// its own definition and linking would fail.
inline const BehaviorRootInfo& TestEffect::StaticRoot() {
    static const BehaviorRootInfo root{"TestEffect", false};
    return root;
}

class TestGate : public BehaviorObject {
    CB_BEHAVIOR_ROOT()
};
inline const BehaviorRootInfo& TestGate::StaticRoot() {
    static const BehaviorRootInfo root{"TestGate", false};
    return root;
}

class TestGateAlways final : public TestGate {
    CB_BEHAVIOR_CLASS()
};
// No fields are described, so its JSON needs nothing beyond the "$type". The full name is passed
// as well because another test class shares the short one.
inline const BehaviorClassInfo& TestGateAlways::StaticClass() {
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<TestGateAlways>("TestGateAlways", "cb::tables::testing::TestGateAlways").Root(TestGate::StaticRoot()).Build();
    return info;
}

class TestGateStack final : public TestGate {
    CB_BEHAVIOR_CLASS()
public:
    int32_t stack = 1;
};
inline const BehaviorClassInfo& TestGateStack::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<TestGateStack>("TestGateStack")
                                              .Root(TestGate::StaticRoot())
                                              .Field("_stack", &TestGateStack::stack)
                                              .Build();
    return info;
}

// A plain record: fields without "$type", holding gates that carry their own.
class TestPlainRecord final : public BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    int32_t amount = 1;
    // The record owns its gates, which makes it movable but not copyable in C++.
    std::vector<std::unique_ptr<TestGate>> conditions;

    // Has to be declared, because the move constructor below suppresses the implicit default
    // constructor. The moves are what lets a std::vector of records grow in TestEffectAll.
    TestPlainRecord() = default;
    TestPlainRecord(TestPlainRecord&&) = default;
    TestPlainRecord& operator=(TestPlainRecord&&) = default;
};
// There is no Root call, and that is what makes this a plain record: RegisterPlain takes it and
// Register refuses it.
inline const BehaviorClassInfo& TestPlainRecord::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<TestPlainRecord>("TestPlainRecord")
                                              .Field("_amount", &TestPlainRecord::amount)
                                              .Field("_conditions", &TestPlainRecord::conditions)
                                              .Build();
    return info;
}

class TestEffectAll final : public TestEffect {
    CB_BEHAVIOR_CLASS()
public:
    // count, percent, ratio, flag, code and values start away from zero or empty, so a field that
    // kept its default can be told from one that was set to zero or cleared.
    int32_t count = 3;
    float percent = 30;
    double ratio = 0.5;
    int64_t big = 0;
    bool flag = true;
    std::string code = "abc";
    BattleTrigger trigger = BattleTrigger::TurnStart;
    std::vector<std::string> tags;
    // Starts filled, so a reader that appended instead of replacing would be noticed: [5] would
    // come out as 1, 2, 5.
    std::vector<int32_t> values{1, 2};
    // May be null, and is by default, while the record below is held by value and always exists.
    std::unique_ptr<TestGate> gate;
    std::vector<std::unique_ptr<TestGate>> gates;
    TestPlainRecord record;
    std::vector<TestPlainRecord> records;
};
inline const BehaviorClassInfo& TestEffectAll::StaticClass() {
    // "ratio" is the one field named without an underscore; its key is formed like the others, as
    // there is nothing to drop.
    static const BehaviorClassInfo info = BehaviorClassBuilder<TestEffectAll>("TestEffectAll")
                                              .Root(TestEffect::StaticRoot())
                                              .Field("_count", &TestEffectAll::count)
                                              .Field("_percent", &TestEffectAll::percent)
                                              .Field("ratio", &TestEffectAll::ratio)
                                              .Field("_big", &TestEffectAll::big)
                                              .Field("_flag", &TestEffectAll::flag)
                                              .Field("_code", &TestEffectAll::code)
                                              .Field("_trigger", &TestEffectAll::trigger)
                                              .Field("_tags", &TestEffectAll::tags)
                                              .Field("_values", &TestEffectAll::values)
                                              .Field("_gate", &TestEffectAll::gate)
                                              .Field("_gates", &TestEffectAll::gates)
                                              .Field("_record", &TestEffectAll::record)
                                              .Field("_records", &TestEffectAll::records)
                                              .Build();
    return info;
}

// A base with fields of its own; the derived class hides one of them.
class TestEffectBase : public TestEffect {
public:
    std::string label = "base";
    int32_t weight = 7;
};
class TestEffectDerived final : public TestEffectBase {
    CB_BEHAVIOR_CLASS()
public:
    // In C++ this does not hide the base's label, since the names differ. The hiding exists only
    // in the field list, where both are called "_label".
    std::string hiddenLabel = "derived";
    float scale = 1.5f;
};
inline const BehaviorClassInfo& TestEffectDerived::StaticClass() {
    // The derived class's fields come before those of the base. Giving "_label" twice is taken as
    // hiding and not as a conflict, so the class registers and passes the sweep; two different
    // names for one key, as in TestEffectDupKey, are refused.
    static const BehaviorClassInfo info = BehaviorClassBuilder<TestEffectDerived>("TestEffectDerived")
                                              .Root(TestEffect::StaticRoot())
                                              .Field("_scale", &TestEffectDerived::scale)
                                              .Field("_label", &TestEffectDerived::hiddenLabel)
                                              .Field("_label", &TestEffectBase::label)
                                              .Field("_weight", &TestEffectBase::weight)
                                              .Build();
    return info;
}

// Two fields that give one key.
class TestEffectDupKey final : public TestEffect {
    CB_BEHAVIOR_CLASS()
public:
    int32_t a = 0;
    int32_t b = 0;
};
inline const BehaviorClassInfo& TestEffectDupKey::StaticClass() {
    // "_count" and "count" both give the key "count". Build still returns an info, with the
    // message stored in its KeyConflict, and the refusal comes only when the class is registered.
    static const BehaviorClassInfo info = BehaviorClassBuilder<TestEffectDupKey>("TestEffectDupKey")
                                              .Root(TestEffect::StaticRoot())
                                              .Field("_count", &TestEffectDupKey::a)
                                              .Field("count", &TestEffectDupKey::b)
                                              .Build();
    return info;
}

// A gate whose field was described without a copy (a hand-made descriptor): it cannot be copied.
class TestGateNoCopy final : public TestGate {
    CB_BEHAVIOR_CLASS()
public:
    int32_t stack = 1;
};
inline const BehaviorClassInfo& TestGateNoCopy::StaticClass() {
    static const BehaviorClassInfo info = [] {
        auto built = BehaviorClassBuilder<TestGateNoCopy>("TestGateNoCopy")
                         .Root(TestGate::StaticRoot())
                         .Field("_stack", &TestGateNoCopy::stack)
                         .Build();
        // Fields[0] is "_stack", the only field. Just its Copy is cleared, after Build has filled
        // it in, so reading and writing stay as built.
        built.Fields[0].Copy = nullptr;
        return built;
    }();
    return info;
}

// Registers both test roots' usable classes.
inline void RegisterTestBehaviors(BehaviorTypeRegistry& registry) {
    // The sweep tests expect OK=4 from the four concrete classes here, so adding one changes their
    // counts and headlines. TestEffectDupKey and TestGateNoCopy are left out and have to be
    // registered by the test that wants them.
    registry.Register(TestEffectAll::StaticClass());
    registry.Register(TestEffectDerived::StaticClass());
    registry.Register(TestGateAlways::StaticClass());
    registry.Register(TestGateStack::StaticClass());
    registry.RegisterPlain(TestPlainRecord::StaticClass());
}

}  // namespace cb::tables::testing
