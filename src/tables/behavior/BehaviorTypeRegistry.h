#pragma once
// The behaviour classes by simple class name, under their roots. Names are exact
// (case-sensitive) and unique across all roots.
//
// Classes are registered explicitly at start-up, one function per domain target
// (RegisterCardBehaviors(registry), ...), and every check happens there: a second class with a
// name already taken, or a class whose fields share a JSON key, is refused with one error line
// and a false result; everything registered before and after keeps working. A refused name reads
// back as that error rather than as an unknown "$type".
//
// Shared() is the process-wide registry that the contract uses when no registry is passed; it is
// filled at start-up and can be emptied in tests with ResetShared().

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/behavior/BehaviorObject.h"

namespace cb::tables {

class BehaviorTypeRegistry {
public:
    BehaviorTypeRegistry() = default;
    BehaviorTypeRegistry(const BehaviorTypeRegistry&) = delete;
    BehaviorTypeRegistry& operator=(const BehaviorTypeRegistry&) = delete;

    static BehaviorTypeRegistry& Shared();
    static void ResetShared();

    // Adds a root (again: no effect). Two different roots of one name: refused, false.
    bool RegisterRoot(const BehaviorRootInfo& root);
    // Adds a behaviour class under its root (the root is added when missing). The same class
    // again: no effect, true. Refused with one error line (false): a plain class, a name already
    // held by another class (behaviour or plain), fields with the same JSON key.
    bool Register(const BehaviorClassInfo& info);
    // Adds a plain class read from cells without "$type" (CardCharge, RelicsBhDamageModifier),
    // so that its fields are checked at start-up like the others'. Not nameable by "$type".
    bool RegisterPlain(const BehaviorClassInfo& info);

    // The class of that simple name, or nullptr.
    const BehaviorClassInfo* TypeOf(std::string_view simpleName) const;
    // The start-up error of a refused name, or nullptr.
    const std::string* RefusalOf(std::string_view simpleName) const;
    // The root of that name, or nullptr.
    const BehaviorRootInfo* RootNamed(std::string_view name) const;
    // True when the class is registered (behaviour or plain) or is the descriptor of a root.
    bool IsManaged(const BehaviorClassInfo& info) const;
    bool IsRoot(const BehaviorRootInfo& root) const;

    static const std::string& NameOf(const BehaviorClassInfo& info) { return info.Name; }
    // The roots ordered by simple name.
    std::vector<const BehaviorRootInfo*> Roots() const;
    // Every registered behaviour class: roots in name order, each root's classes in the order
    // they were registered.
    std::vector<const BehaviorClassInfo*> AllConcrete() const;
    // The registered plain classes, in registration order.
    const std::vector<const BehaviorClassInfo*>& Plains() const { return plains_; }

    // The start-up errors so far, one per refusal, in order.
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    struct Less {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a < b; }
    };
    // A root and its classes in registration order.
    struct RootEntry {
        const BehaviorRootInfo* Root = nullptr;
        std::vector<const BehaviorClassInfo*> Classes;
    };
    bool Refuse(std::string message, const std::string& name);
    // holder: the class already registered under the name, or null.
    bool CheckNameFree(const BehaviorClassInfo& info, const BehaviorClassInfo* holder);
    // The root's entry (added when missing); null when another root holds its name.
    RootEntry* EntryOf(const BehaviorRootInfo& root);

    // Keyed by views of the descriptors' own names: the descriptors outlive the registry (it
    // keeps pointers to them), so no name is copied.
    std::map<std::string_view, RootEntry, Less> roots_;
    std::map<std::string_view, const BehaviorClassInfo*, Less> byName_;
    // The root registered last: a domain registers its classes root by root, so most classes
    // find their root here without a search by name.
    RootEntry* lastRoot_ = nullptr;
    std::map<std::string, std::string, Less> refused_;
    std::vector<const BehaviorClassInfo*> plains_;
    std::vector<std::string> errors_;
};

// The field rule's key of a field name: the name without its leading underscores
// ("_damagePercent" -> "damagePercent"); an empty name or one without a leading underscore is
// returned unchanged.
struct EngineSerializedFields {
    static std::string JsonKey(std::string_view fieldName);
    static const std::vector<BehaviorFieldInfo>& Of(const BehaviorClassInfo& info) { return info.Fields; }
};

}  // namespace cb::tables
