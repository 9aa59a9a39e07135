#pragma once
// Reads and writes behaviour objects whose JSON names their class in "$type" (and the plain
// classes read from cells without "$type").
//
// Reading: "$type" may stand anywhere in an object; members that match no field are ignored;
// fields absent from the JSON keep their constructor values; JSON null sets a field's empty value.
// Writing: "$type" first, then every persistent field in field order, nulls included.
//
// Errors (DataError, thrown by Deserialize/DeserializeList; returned as text by the Try
// forms, which never throw):
//   - missing or empty "$type":   "$type 누락 — path '<path>' (<declared>)"
//   - unknown "$type":            "알 수 없는 $type '<name>' — path '<path>'"
//   - a class refused at start-up for a JSON key collision: its start-up message
//   - one object of another root where one object of the declared root was asked for:
//                                 "$type '<name>' 루트 불일치: <root> ≠ <declared> — path '<path>'"
//   - malformed JSON, a token that is not an object, a value of the wrong type.
// An element of another root inside a list, or in a nested behaviour field, is skipped with a
// warning line instead: a list typed by one root can never hold another root's objects.
// Null elements of lists are skipped with a warning as well.
//
// An empty (or all-blank) text reads as none: Deserialize gives nullptr and DeserializeList an
// empty list, so an empty table cell never throws.

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/DataError.h"
#include "platform/base/Result.h"
#include "tables/behavior/BehaviorObject.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::tables {


template <class T>
concept BehaviorRootType = requires {
    { T::StaticRoot() } -> std::same_as<const BehaviorRootInfo&>;
};
template <class T>
concept BehaviorPlainType = !BehaviorRootType<T> && requires {
    { T::StaticClass() } -> std::same_as<const BehaviorClassInfo&>;
};

// What a read expects: objects of one root, or one plain class.
struct BehaviorDeclaredType {
    const BehaviorRootInfo* Root = nullptr;
    const BehaviorClassInfo* Plain = nullptr;

    const std::string& Name() const { return Root ? Root->Name : Plain->Name; }

    template <class T>
    static BehaviorDeclaredType Of() {
        if constexpr (BehaviorRootType<T>) {
            return {&T::StaticRoot(), nullptr};
        } else {
            static_assert(BehaviorPlainType<T>, "T must be a behaviour root or a plain behaviour class");
            return {nullptr, &T::StaticClass()};
        }
    }
};

// A read that never throws: the object (nullptr for an empty text or JSON null) or the error.
template <class T>
using BehaviorReadResult = ::cb::Result<std::unique_ptr<T>>;
// The objects of a list, or the error.
template <class T>
using BehaviorListReadResult = ::cb::Result<std::vector<std::unique_ptr<T>>>;

class BehaviorJsonContract {
public:
    // ---- reading, typed (T: a root such as CardBehavior, or a plain class such as CardCharge)
    template <class T>
    static std::unique_ptr<T> Deserialize(std::string_view json, const BehaviorTypeRegistry& registry = BehaviorTypeRegistry::Shared()) {
        return Cast<T>(DeserializeObject(json, BehaviorDeclaredType::Of<T>(), registry));
    }
    template <class T>
    static std::vector<std::unique_ptr<T>> DeserializeList(std::string_view json,
                                                           const BehaviorTypeRegistry& registry = BehaviorTypeRegistry::Shared()) {
        return CastAll<T>(DeserializeObjectList(json, BehaviorDeclaredType::Of<T>(), registry));
    }
    template <class T>
    static BehaviorReadResult<T> TryDeserialize(std::string_view json,
                                                const BehaviorTypeRegistry& registry = BehaviorTypeRegistry::Shared()) noexcept {
        std::string error;
        auto raw = TryDeserializeObject(json, BehaviorDeclaredType::Of<T>(), registry, error);
        if (!error.empty()) return BehaviorReadResult<T>::Failure(ErrorKind::InvalidInput, std::move(error));
        return BehaviorReadResult<T>::Success(Cast<T>(std::move(raw)));
    }
    // The same read of a document already parsed (a part of a larger one, say), as a read of its
    // compact text would give; a null pointer reads as none.
    template <class T>
    static BehaviorReadResult<T> TryDeserializeParsed(const BehaviorJson* json, const BehaviorTypeRegistry& registry) noexcept {
        std::string error;
        auto raw = TryDeserializeParsedObject(json, BehaviorDeclaredType::Of<T>(), registry, error);
        if (!error.empty()) return BehaviorReadResult<T>::Failure(ErrorKind::InvalidInput, std::move(error));
        return BehaviorReadResult<T>::Success(Cast<T>(std::move(raw)));
    }
    template <class T>
    static BehaviorListReadResult<T> TryDeserializeList(std::string_view json,
                                                        const BehaviorTypeRegistry& registry = BehaviorTypeRegistry::Shared()) noexcept {
        std::string error;
        auto raw = TryDeserializeObjectList(json, BehaviorDeclaredType::Of<T>(), registry, error);
        if (!error.empty()) return BehaviorListReadResult<T>::Failure(ErrorKind::InvalidInput, std::move(error));
        return BehaviorListReadResult<T>::Success(CastAll<T>(std::move(raw)));
    }
    // The same, also counting the warning lines the read wrote (skipped elements and the like)
    // into warnings.
    template <class T>
    static BehaviorListReadResult<T> TryDeserializeList(std::string_view json, const BehaviorTypeRegistry& registry,
                                                        int& warnings) noexcept {
        std::string error;
        auto raw = TryDeserializeObjectList(json, BehaviorDeclaredType::Of<T>(), registry, error, &warnings);
        if (!error.empty()) return BehaviorListReadResult<T>::Failure(ErrorKind::InvalidInput, std::move(error));
        return BehaviorListReadResult<T>::Success(CastAll<T>(std::move(raw)));
    }

    // ---- copying: fresh objects equal to the given ones, as a second read of the JSON they were
    // read from would give (every persistent field copied, nested objects of their own; state
    // that is not a field starts as constructed). Nothing when an object's class cannot be
    // created or one of its fields cannot be copied.
    static std::unique_ptr<BehaviorObject> CloneObject(const BehaviorObject& value);
    template <class T>
    static std::optional<std::vector<std::unique_ptr<T>>> CloneList(const std::vector<std::unique_ptr<T>>& values) {
        std::vector<std::unique_ptr<T>> out;
        out.reserve(values.size());
        for (const auto& value : values) {
            if (!value) {
                out.emplace_back();
                continue;
            }
            auto copy = CastCopy<T>(CloneObject(*value), *value);
            if (!copy) return std::nullopt;
            out.push_back(std::move(copy));
        }
        return out;
    }

    // ---- reading, untyped (the self-test reads roots it only knows by name)
    static std::unique_ptr<BehaviorObject> DeserializeObject(std::string_view json, const BehaviorDeclaredType& declared,
                                                             const BehaviorTypeRegistry& registry);
    static std::vector<std::unique_ptr<BehaviorObject>> DeserializeObjectList(std::string_view json,
                                                                              const BehaviorDeclaredType& declared,
                                                                              const BehaviorTypeRegistry& registry);
    static std::unique_ptr<BehaviorObject> TryDeserializeObject(std::string_view json, const BehaviorDeclaredType& declared,
                                                                const BehaviorTypeRegistry& registry, std::string& error) noexcept;
    static std::unique_ptr<BehaviorObject> TryDeserializeParsedObject(const BehaviorJson* json, const BehaviorDeclaredType& declared,
                                                                      const BehaviorTypeRegistry& registry, std::string& error) noexcept;
    // warnings (when given) counts the warning lines the read wrote.
    static std::vector<std::unique_ptr<BehaviorObject>> TryDeserializeObjectList(std::string_view json,
                                                                                 const BehaviorDeclaredType& declared,
                                                                                 const BehaviorTypeRegistry& registry,
                                                                                 std::string& error,
                                                                                 int* warnings = nullptr) noexcept;

    // ---- writing: indented (two spaces) or compact; nullptr writes "null"
    static std::string Serialize(const BehaviorObject* value);
    static std::string Serialize(const BehaviorObject& value) { return Serialize(&value); }
    static std::string SerializeCompact(const BehaviorObject* value);
    static std::string SerializeCompact(const BehaviorObject& value) { return SerializeCompact(&value); }
    // The document Serialize writes ("$type" first, then the fields; null for nullptr), for
    // callers that work on the JSON itself (description slots).
    static BehaviorJson ToJson(const BehaviorObject* value);
    // A list of behaviours as an array (the run save keeps a card's added keywords this way).
    template <class T>
    static std::string Serialize(const std::vector<std::unique_ptr<T>>& values) {
        return SerializeObjects(Pointers(values), true);
    }
    template <class T>
    static std::string SerializeCompact(const std::vector<std::unique_ptr<T>>& values) {
        return SerializeObjects(Pointers(values), false);
    }
    static std::string SerializeObjects(std::span<const BehaviorObject* const> values, bool indented);

    // True when both texts are valid JSON of equal documents (object members in any order,
    // arrays in order, equal values; 6 equals 6.0).
    static bool JsonEquals(std::string_view a, std::string_view b);

private:
    template <class T>
    static std::unique_ptr<T> Cast(std::unique_ptr<BehaviorObject> p) {
        // The reader only creates classes of the declared root (or the declared plain class), so
        // the cast holds; a dynamic_cast keeps a wrong descriptor from becoming a bad cast.
        if (!p) return nullptr;
        if (auto* typed = dynamic_cast<T*>(p.get())) {
            p.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }
    // A copy made by its source's own descriptor is of the source's class, so a copy of the same
    // most derived class as its source is a T as the source is: the cast needs no search of the
    // class tree. Any other copy takes the checked cast.
    template <class T>
    static std::unique_ptr<T> CastCopy(std::unique_ptr<BehaviorObject> copy, const T& from) {
        const BehaviorObject* made = copy.get();
        if (made && typeid(*made) == typeid(from)) return std::unique_ptr<T>(static_cast<T*>(copy.release()));
        return Cast<T>(std::move(copy));
    }
    template <class T>
    static std::vector<std::unique_ptr<T>> CastAll(std::vector<std::unique_ptr<BehaviorObject>> all) {
        std::vector<std::unique_ptr<T>> out;
        out.reserve(all.size());
        for (auto& p : all) {
            if (auto typed = Cast<T>(std::move(p))) out.push_back(std::move(typed));
        }
        return out;
    }
    template <class T>
    static std::vector<const BehaviorObject*> Pointers(const std::vector<std::unique_ptr<T>>& values) {
        std::vector<const BehaviorObject*> out;
        out.reserve(values.size());
        for (const auto& p : values) out.push_back(p.get());
        return out;
    }
};

}  // namespace cb::tables
