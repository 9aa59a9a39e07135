#pragma once
// The base of every object that behaviour JSON can create, and the descriptors that say how a
// class is read and written: its simple name, its root, its factory and its persistent fields in
// order. There is no reflection: each class hands out one static descriptor, built once from an
// explicit field table (see BehaviorClassBuilder.h, included only by the classes' sources).
//
// This header stays light (nlohmann's forward declarations only) because every domain object that
// owns behaviours includes it through the root headers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cb::tables {

class BehaviorObject;
class BehaviorReadContext;
class BehaviorClassInfo;

// The document type of behaviour JSON. Insertion-ordered, so "$type" is written first and fields
// follow in field order.
using BehaviorJson = nlohmann::ordered_json;

// A behaviour root: an abstract class whose concrete descendants JSON names by "$type".
// Single: the table cell of this root holds one object rather than an array (authoring
// information only; nothing at run time branches on it).
struct BehaviorRootInfo {
    std::string Name;
    bool Single = false;
};

enum class BehaviorFieldKind : int32_t {
    Int32 = 0,
    Int64 = 1,
    Float = 2,
    Double = 3,
    Bool = 4,
    String = 5,
    Enum = 6,
    List = 7,
    Behavior = 8,  // a nested behaviour object with its own "$type"
    Plain = 9,     // a nested plain object (fields only, no "$type")
};

// One persistent field of a class.
struct BehaviorFieldInfo {
    std::string Name;  // as declared, e.g. "_damagePercent"
    std::string Key;   // the JSON key: the name without leading underscores
    BehaviorFieldKind Kind = BehaviorFieldKind::Int32;
    // Writes the field's value (never called for a JSON null of the input: that is Read's job).
    std::function<BehaviorJson(const BehaviorObject&)> Write;
    // Sets the field from a JSON value; JSON null sets the empty value. path is the JSON path of
    // the value, for error messages.
    std::function<void(BehaviorObject&, const BehaviorJson&, BehaviorReadContext&, const std::string& path)> Read;
    // Sets the field of `to` (a fresh object of the same class) to the value of `from`'s, nested
    // objects as fresh objects of their own; false when a nested object cannot be copied.
    std::function<bool(BehaviorObject& to, const BehaviorObject& from)> Copy;
};

// The descriptor of one class: a behaviour class (Root set) or a plain class read from a cell
// without "$type" (Root null).
class BehaviorClassInfo {
public:
    std::string Name;      // simple class name, the "$type"
    std::string FullName;  // with its namespace, for collision reports
    const BehaviorRootInfo* Root = nullptr;
    // Plain classes only: the cell holds one object (true) or an array of them.
    bool Single = false;
    std::function<std::unique_ptr<BehaviorObject>()> Create;
    // The persistent fields: the class's own first, then each base's, a hidden base field left out.
    std::vector<BehaviorFieldInfo> Fields;
    // Non-empty when two fields produce the same JSON key: the error reported for the class.
    std::string KeyConflict;

    bool IsPlain() const { return Root == nullptr; }
};

class BehaviorObject {
public:
    virtual ~BehaviorObject() = default;
    // The descriptor of the object's own (most derived) class.
    virtual const BehaviorClassInfo& ClassInfo() const = 0;

protected:
    BehaviorObject() = default;
    BehaviorObject(const BehaviorObject&) = default;
    BehaviorObject(BehaviorObject&&) = default;
    BehaviorObject& operator=(const BehaviorObject&) = default;
    BehaviorObject& operator=(BehaviorObject&&) = default;
};

// The object as the behaviour class T when it is of exactly that class, else null: one virtual
// call and a pointer compare where a dynamic_cast walks the hierarchy (the bot asks this on every
// decision). T is final, so "exactly T" and "a T" are the same question.
template <class T, class B>
const T* ExactBehaviorAs(const B* object) {
    static_assert(std::is_final_v<T>, "ExactBehaviorAs answers for final classes only");
    static_assert(std::is_base_of_v<B, T>);
    return object != nullptr && &object->ClassInfo() == &T::StaticClass() ? static_cast<const T*>(object) : nullptr;
}

// Declares a behaviour root inside its class body: `static const BehaviorRootInfo& StaticRoot()`,
// defined in the root's source.
#define CB_BEHAVIOR_ROOT()                                      \
public:                                                         \
    static const ::cb::tables::BehaviorRootInfo& StaticRoot();

// Declares a concrete (or plain) class inside its class body: `StaticClass()` (defined in the
// class's source with BehaviorClassBuilder) and the ClassInfo override.
#define CB_BEHAVIOR_CLASS()                                                                     \
public:                                                                                         \
    static const ::cb::tables::BehaviorClassInfo& StaticClass();                                \
    const ::cb::tables::BehaviorClassInfo& ClassInfo() const override { return StaticClass(); }

}  // namespace cb::tables
