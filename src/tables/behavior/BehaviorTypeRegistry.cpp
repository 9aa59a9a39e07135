/*
 * Keeps behaviour descriptors by address in three stores: roots with their classes, rooted classes
 * by name, and rootless plain classes in a list. Register and RegisterPlain run their checks
 * before they store a class, so a refused class can't be found by TypeOf or AllConcrete. Each
 * refusal is logged and appended to errors_; those that go through Refuse are also kept by name
 * for RefusalOf. The lookups compare names exactly and answer null for an unknown one.
 */
#include "tables/behavior/BehaviorTypeRegistry.h"

#include <memory>

#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::tables {

namespace {
// Owns the shared registry; made on first use, so it is never read unbound.
using SharedPoint = StaticAccessPoint<"BehaviorTypeRegistry.Shared", std::unique_ptr<BehaviorTypeRegistry>>;
}  // namespace

BehaviorTypeRegistry& BehaviorTypeRegistry::Shared() {
    if (!SharedPoint::IsBound()) SharedPoint::Bind(std::make_unique<BehaviorTypeRegistry>());
    return *SharedPoint::Get();
}

// Binds a new, empty registry, so roots and classes must be registered again. A reference taken
// from Shared() earlier does not refer to the new one.
void BehaviorTypeRegistry::ResetShared() { SharedPoint::Bind(std::make_unique<BehaviorTypeRegistry>()); }

bool BehaviorTypeRegistry::Refuse(std::string message, const std::string& name) {
    cb::log::Error("[BehaviorTypeRegistry] " + message);
    // Copies the text before the move below empties it. emplace keeps the first message stored for
    // a name, while errors_ receives every one.
    refused_.emplace(name, message);
    errors_.push_back(std::move(message));
    return false;
}

BehaviorTypeRegistry::RootEntry* BehaviorTypeRegistry::EntryOf(const BehaviorRootInfo& root) {
    // Compares addresses, not names, so a different root with the same name still reaches the
    // conflict check below. The cached pointer survives later insertions because std::map does not
    // move its elements.
    if (lastRoot_ != nullptr && lastRoot_->Root == &root) return lastRoot_;
    auto it = roots_.lower_bound(root.Name);
    if (it != roots_.end() && it->first == root.Name) {
        if (it->second.Root != &root) {
            std::string message = "behavior root 충돌: '" + root.Name + "' — 두 루트가 같은 이름입니다.";
            cb::log::Error("[BehaviorTypeRegistry] " + message);
            errors_.push_back(std::move(message));
            return nullptr;
        }
    } else {
        it = roots_.emplace_hint(it, root.Name, RootEntry{&root, {}});
    }
    lastRoot_ = &it->second;
    return lastRoot_;
}

bool BehaviorTypeRegistry::RegisterRoot(const BehaviorRootInfo& root) { return EntryOf(root) != nullptr; }

bool BehaviorTypeRegistry::CheckNameFree(const BehaviorClassInfo& info, const BehaviorClassInfo* holder) {
    // Plain classes are absent from byName_, so the caller's lookup can't see them and they are
    // searched here.
    for (const auto* plain : plains_) {
        if (plain->Name == info.Name) holder = plain;
    }
    if (holder == nullptr || holder == &info) return true;
    // The class registered first keeps the name; the report is made once, here.
    std::string message = "behavior $type 충돌: '" + info.Name + "' = " + holder->FullName + " vs " + info.FullName +
                          " — 클래스명을 구분하세요.";
    cb::log::Error("[BehaviorTypeRegistry] " + message);
    errors_.push_back(std::move(message));
    return false;
}

bool BehaviorTypeRegistry::Register(const BehaviorClassInfo& info) {
    if (info.Root == nullptr) {
        std::string message = "'" + info.Name + "' has no behaviour root; register it as a plain class.";
        cb::log::Error("[BehaviorTypeRegistry] " + message);
        errors_.push_back(std::move(message));
        return false;
    }
    // One search of the names: where the name stands, or where it goes.
    const auto at = byName_.lower_bound(info.Name);
    const BehaviorClassInfo* holder = at != byName_.end() && at->first == info.Name ? at->second : nullptr;
    if (holder == &info) return true;
    if (!CheckNameFree(info, holder)) return false;
    // Runs after the name check, so a class with both problems is reported only for its name.
    if (!info.KeyConflict.empty()) return Refuse(info.KeyConflict, info.Name);
    if (!info.Create) return Refuse("'" + info.Name + "' has no parameterless constructor.", info.Name);
    RootEntry* root = EntryOf(*info.Root);
    if (root == nullptr) return false;
    // The position found earlier is still a valid hint, since nothing in between changes byName_.
    byName_.emplace_hint(at, info.Name, &info);
    root->Classes.push_back(&info);
    return true;
}

bool BehaviorTypeRegistry::RegisterPlain(const BehaviorClassInfo& info) {
    // Keeps plains_ free of classes that have a root.
    if (info.Root != nullptr) return Register(info);
    for (const auto* plain : plains_) {
        if (plain == &info) return true;
    }
    const auto named = byName_.find(info.Name);
    if (!CheckNameFree(info, named == byName_.end() ? nullptr : named->second)) return false;
    if (!info.KeyConflict.empty()) return Refuse(info.KeyConflict, info.Name);
    plains_.push_back(&info);
    return true;
}

const BehaviorClassInfo* BehaviorTypeRegistry::TypeOf(std::string_view simpleName) const {
    auto it = byName_.find(simpleName);
    return it == byName_.end() ? nullptr : it->second;
}

const std::string* BehaviorTypeRegistry::RefusalOf(std::string_view simpleName) const {
    auto it = refused_.find(simpleName);
    return it == refused_.end() ? nullptr : &it->second;
}

const BehaviorRootInfo* BehaviorTypeRegistry::RootNamed(std::string_view name) const {
    auto it = roots_.find(name);
    return it == roots_.end() ? nullptr : it->second.Root;
}

bool BehaviorTypeRegistry::IsManaged(const BehaviorClassInfo& info) const {
    // The address must match too: another descriptor that merely shares a registered name is not
    // managed.
    if (TypeOf(info.Name) == &info) return true;
    for (const auto* plain : plains_) {
        if (plain == &info) return true;
    }
    return false;
}

bool BehaviorTypeRegistry::IsRoot(const BehaviorRootInfo& root) const { return RootNamed(root.Name) == &root; }

std::vector<const BehaviorRootInfo*> BehaviorTypeRegistry::Roots() const {
    std::vector<const BehaviorRootInfo*> out;
    out.reserve(roots_.size());
    for (const auto& [name, entry] : roots_) out.push_back(entry.Root);
    return out;
}

std::vector<const BehaviorClassInfo*> BehaviorTypeRegistry::AllConcrete() const {
    std::vector<const BehaviorClassInfo*> out;
    // With roots "B" (classes x, y) and "A" (class z), the result is z, x, y.
    for (const auto& [name, entry] : roots_) out.insert(out.end(), entry.Classes.begin(), entry.Classes.end());
    return out;
}

std::string EngineSerializedFields::JsonKey(std::string_view fieldName) {
    if (fieldName.empty() || fieldName.front() != '_') return std::string(fieldName);
    const auto first = fieldName.find_first_not_of('_');
    // "__hp" gives "hp" and "a_b" stays as it is. A name of underscores only gives an empty key;
    // without the npos test, substr would throw.
    return first == std::string_view::npos ? std::string() : std::string(fieldName.substr(first));
}

}  // namespace cb::tables
