/*
 * Declares a small set of behaviour classes and tries every input against them in three ways: as
 * one FuzzRoot, as a list of FuzzRoot and as a list of FuzzRecord. The attempts are independent,
 * and a refused one is simply passed over. A value that reads is written compactly and handed to
 * CheckStable, which reads that text back through the same registry and aborts if the second
 * writing differs. The registry is filled on first use and shared by all later inputs.
 */
#pragma once
// Reading arbitrary text as behaviour JSON (one object, a list, a plain object) must never crash
// and never throw out of the Try forms; what reads must write, and writing what was read back
// must give the same document again (write, read, write is stable).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/schema/SheetEnums.h"

namespace cb::fuzz::behavior_json {

using namespace ::cb::tables;

// Root of the node hierarchy and the static type FuzzOne asks for. FuzzNode is the one class
// registered under it.
class FuzzRoot : public BehaviorObject {
    CB_BEHAVIOR_ROOT()
};
inline const BehaviorRootInfo& FuzzRoot::StaticRoot() {
    // A function-local static in an inline function is a single object for the whole program, so
    // every caller gets the same root by reference.
    static const BehaviorRootInfo root{"FuzzRoot", false};
    return root;
}
// A second root, separate from FuzzRoot, so that a node can hold children from two hierarchies.
// FuzzGate is its one registered class.
class FuzzOther : public BehaviorObject {
    CB_BEHAVIOR_ROOT()
};
inline const BehaviorRootInfo& FuzzOther::StaticRoot() {
    static const BehaviorRootInfo root{"FuzzOther", false};
    return root;
}

class FuzzGate final : public FuzzOther {
    CB_BEHAVIOR_CLASS()
public:
    int64_t big = 0;
    double ratio = 0;
};
inline const BehaviorClassInfo& FuzzGate::StaticClass() {
    // Built once, on the first call. The builder ties each JSON name to a member pointer, so a
    // member added to the class needs its own Field line to take part in the round trip.
    static const BehaviorClassInfo info = BehaviorClassBuilder<FuzzGate>("FuzzGate")
                                              .Root(FuzzOther::StaticRoot())
                                              .Field("_big", &FuzzGate::big)
                                              .Field("_ratio", &FuzzGate::ratio)
                                              .Build();
    return info;
}

// Derives straight from BehaviorObject and names no root, which is why it is registered with
// RegisterPlain.
class FuzzRecord final : public BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    int32_t amount = 1;
    // Owning pointers make the record movable but not copyable, and the same then holds for a
    // vector of records.
    std::vector<std::unique_ptr<FuzzOther>> gates;
};
inline const BehaviorClassInfo& FuzzRecord::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<FuzzRecord>("FuzzRecord")
                                              .Field("_amount", &FuzzRecord::amount)
                                              .Field("_gates", &FuzzRecord::gates)
                                              .Build();
    return info;
}

// Covers the field shapes in one class: scalars, an enum, text, lists, owned objects of both
// roots, and records by value. Through child and children a node can contain nodes, so the input
// decides how deep the nesting goes.
class FuzzNode final : public FuzzRoot {
    CB_BEHAVIOR_CLASS()
public:
    int32_t count = 1;
    float percent = 30;
    bool flag = false;
    std::string code;
    BattleTrigger trigger = BattleTrigger::None;
    std::vector<std::string> tags;
    std::vector<float> weights;
    std::unique_ptr<FuzzRoot> child;
    std::vector<std::unique_ptr<FuzzRoot>> children;
    std::unique_ptr<FuzzOther> gate;
    FuzzRecord record;
    std::vector<FuzzRecord> records;
};
inline const BehaviorClassInfo& FuzzNode::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<FuzzNode>("FuzzNode")
                                              .Root(FuzzRoot::StaticRoot())
                                              .Field("_count", &FuzzNode::count)
                                              .Field("_percent", &FuzzNode::percent)
                                              .Field("_flag", &FuzzNode::flag)
                                              .Field("_code", &FuzzNode::code)
                                              .Field("_trigger", &FuzzNode::trigger)
                                              .Field("_tags", &FuzzNode::tags)
                                              .Field("_weights", &FuzzNode::weights)
                                              .Field("_child", &FuzzNode::child)
                                              .Field("_children", &FuzzNode::children)
                                              .Field("_gate", &FuzzNode::gate)
                                              .Field("_record", &FuzzNode::record)
                                              .Field("_records", &FuzzNode::records)
                                              .Build();
    return info;
}

inline const BehaviorTypeRegistry& Registry() {
    // The lambda runs once and registers all three classes before anyone sees the registry. Its
    // return type is spelled out as a reference, since a deduced one would return a copy of r.
    static const BehaviorTypeRegistry& registry = [] () -> const BehaviorTypeRegistry& {
        static BehaviorTypeRegistry r;
        r.Register(FuzzNode::StaticClass());
        r.Register(FuzzGate::StaticClass());
        r.RegisterPlain(FuzzRecord::StaticClass());
        return r;
    }();
    return registry;
}

// Expects text that SerializeCompact has just produced, with T and asList matching the value it
// came from. It compares two writings, never the fuzz input itself, so an input that spells the
// same value differently is no failure.
template <class T>
void CheckStable(const std::string& written, bool asList) {
    std::string again;
    if (asList) {
        auto reread = BehaviorJsonContract::TryDeserializeList<T>(written, Registry());
        if (!reread.Ok()) std::abort();  // what was written must read back
        again = BehaviorJsonContract::SerializeCompact(reread.Value);
    } else {
        auto reread = BehaviorJsonContract::TryDeserialize<T>(written, Registry());
        if (!reread.Ok()) std::abort();
        // A single object is held by an owning pointer and written through get(), whereas the list
        // branch passes the whole vector.
        again = BehaviorJsonContract::SerializeCompact(reread.Value.get());
    }
    if (again != written) std::abort();
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    // The size is not checked, so an empty input reaches the readers as empty text.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each result is scoped to its own if, so the objects of one attempt are freed before the next
    // begins.
    if (auto one = BehaviorJsonContract::TryDeserialize<FuzzRoot>(text, Registry()); one.Ok()) {
        CheckStable<FuzzRoot>(BehaviorJsonContract::SerializeCompact(one.Value.get()), false);
    }
    if (auto list = BehaviorJsonContract::TryDeserializeList<FuzzRoot>(text, Registry()); list.Ok()) {
        CheckStable<FuzzRoot>(BehaviorJsonContract::SerializeCompact(list.Value), true);
    }
    // Reads the same text as plain records, the only attempt whose static type is FuzzRecord and
    // not a root.
    if (auto plain = BehaviorJsonContract::TryDeserializeList<FuzzRecord>(text, Registry()); plain.Ok()) {
        CheckStable<FuzzRecord>(BehaviorJsonContract::SerializeCompact(plain.Value), true);
    }
    return 0;
}

}  // namespace cb::fuzz::behavior_json
