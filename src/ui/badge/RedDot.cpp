/*
 * Decides whether a badge is lit and carries changes up the tree. Enabling a badge registers it
 * and subscribes it to its conditions and the unlock record; their signals lead to Refresh, which
 * evaluates, switches the graphics and, on a change, has the registry refresh the badges of the
 * parent node. Evaluation runs the other way, from a badge through the registry down to its
 * children. The registry's shared maps hold plain pointers and own nothing, so a badge must be
 * unregistered before it is destroyed.
 */
#include "ui/badge/RedDot.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StartupHooks.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "player/user/UserTutorialData.h"
#include "profile/records/UserDataCatalog.h"

namespace cb::ui {

namespace {

// Null when there is no current source or its record is of another type, so callers must test the
// result.
player::UserTutorialData* TutorialRecord() {
    profile::IUserDataSource* source = profile::UserDataCatalog::Current();
    if (source == nullptr) return nullptr;
    return dynamic_cast<player::UserTutorialData*>(source->UserTutorialData());
}

// The climb starts at the object itself, so a badge placed on the scope's own object counts as
// inside it.
bool IsAtOrBelow(const platform::engine::GameObject& object, const platform::engine::Transform* scope) {
    for (const platform::engine::GameObject* go = &object; go != nullptr; go = go->Parent())
        if (&go->GetTransform() == scope) return true;
    return false;
}

void AddOnce(std::vector<RedDot*>& list, RedDot* dot) {
    if (std::find(list.begin(), list.end(), dot) == list.end()) list.push_back(dot);
}

void Remove(std::vector<RedDot*>& list, RedDot* dot) {
    list.erase(std::remove(list.begin(), list.end(), dot), list.end());
}

}  // namespace

// Without a tutorial record a tag counts as locked.
bool IsTagUnlocked(std::string_view tag) {
    const player::UserTutorialData* record = TutorialRecord();
    return record != nullptr && record->IsObjectUnlocked(tag);
}

bool RedDotCondition::EvaluateGated() {
    if (unlockTag_.empty()) return Evaluate();
    if (!IsTagUnlocked(unlockTag_)) return false;
    return Evaluate();
}

// ---- RedDot ----

void RedDot::SetConditions(std::vector<std::shared_ptr<RedDotCondition>> conditions) {
    const bool live = IsActiveAndEnabled();
    // This must come before the list is replaced: afterwards the old conditions are out of reach
    // and could go on calling this badge.
    if (live) UnsubscribeConditions();
    conditions_ = std::move(conditions);
    if (live) {
        SubscribeConditions();
        Refresh();
    }
}

bool RedDot::IsGateOpen() const {
    if (unlockTag_.empty() && inheritedTags_.empty()) return true;
    if (TutorialRecord() == nullptr) return false;
    // The badge's own tag decides alone; inherited tags count only without one, and then all of
    // them must be unlocked.
    if (!unlockTag_.empty()) return IsTagUnlocked(unlockTag_);
    return std::all_of(inheritedTags_.begin(), inheritedTags_.end(),
                       [](const std::string& tag) { return IsTagUnlocked(tag); });
}

bool RedDot::Evaluate() const {
    if (!IsGateOpen()) return false;
    // A badge with neither conditions nor a node is lit whenever its gate is open. A list holding
    // only null entries is not empty, so it does not count as unconditional and lights nothing.
    if (conditions_.empty() && nodeName_.empty()) return true;
    for (const auto& condition : conditions_)
        if (condition && condition->EvaluateGated()) return true;
    if (nodeName_.empty()) return false;
    return RedDotRegistry::EvaluateChildren(nodeName_);
}

void RedDot::Refresh() {
    const bool on = Evaluate();
    for (platform::ui::Graphic* graphic : graphics_)
        if (graphic != nullptr) graphic->SetEnabled(on);
    // The graphics are set each time, but listeners and the parent hear only of a change, which
    // also ends the upward chain where a node's state stays the same.
    if (on == lastOn_) return;
    // Stored before the event is raised, so that a listener calling Refresh again finds the new
    // state and does not announce it twice.
    lastOn_ = on;
    OnChanged.Raise();
    RedDotRegistry::NotifyChanged(parentName_);
}

void RedDot::Awake() {
    graphics_ = GetGameObject().GetComponentsInChildren<platform::ui::Graphic>(true);
    // The graphics start switched off to agree with lastOn_, which starts false. The list is
    // gathered only here, so a graphic added later is not switched by the badge.
    for (platform::ui::Graphic* graphic : graphics_) graphic->SetEnabled(false);
}

// Collects the tags once per enable; a badge moved to another parent keeps the old ones until it
// is enabled again.
void RedDot::CacheInheritedTags() {
    inheritedTags_.clear();
    if (!unlockTag_.empty()) return;
    const platform::engine::GameObject& self = GetGameObject();
    for (const platform::engine::GameObject* go = &self; go != nullptr; go = go->Parent()) {
        for (const IUnlockTagOwner* owner : go->GetComponents<IUnlockTagOwner>()) {
            const std::string_view tag = owner->UnlockTag();
            const platform::engine::Transform* scope = owner->LockScope();
            // An owner found on the way up may lock a different branch, so its tag counts only
            // when its scope contains this badge.
            if (tag.empty() || scope == nullptr || !IsAtOrBelow(self, scope)) continue;
            if (std::find(inheritedTags_.begin(), inheritedTags_.end(), tag) != inheritedTags_.end()) continue;
            inheritedTags_.emplace_back(tag);
        }
    }
}

void RedDot::SubscribeConditions() {
    for (const auto& condition : conditions_)
        if (condition) condition->Subscribe([this] { Refresh(); });
}

void RedDot::UnsubscribeConditions() {
    for (const auto& condition : conditions_)
        if (condition) condition->Unsubscribe();
}

void RedDot::OnEnable() {
    // The tags come first because the gate reads them, and registering can already make the parent
    // evaluate this badge.
    CacheInheritedTags();
    RedDotRegistry::Register(*this);
    SubscribeConditions();
    if (player::UserTutorialData* record = TutorialRecord())
        onUnlockChanged_ = record->OnUnlockChanged.Subscribe([this](const std::string&) { Refresh(); });
    Refresh();
    // Such a badge is lit for as long as it is enabled, which would keep its parent's roll-up true
    // as well.
    if (!parentName_.empty() && conditions_.empty() && nodeName_.empty() && unlockTag_.empty() &&
        inheritedTags_.empty()) {
        log::Warning("[RedDot] '" + GetGameObject().Name() + "': 조건 없는 닷이 부모('" + parentName_ +
                     "')에 연결됨 — 항상 ON으로 롤업되어 부모가 고정 점등됩니다.");
    }
}

void RedDot::OnDisable() {
    UnsubscribeConditions();
    onUnlockChanged_.Dispose();
    RedDotRegistry::Unregister(*this);
}

// ---- RedDotRegistry ----

namespace {
// The registry's one record: the badges by the parent they name and by their own node, and the
// names being evaluated (the guard against a cycle).
struct RedDotRegistryState {
    std::unordered_map<std::string, std::vector<RedDot*>> childrenByParent;
    std::unordered_map<std::string, std::vector<RedDot*>> parentsByNode;
    std::set<std::string> evaluating;
};

RedDotRegistryState& RegistryState() {
    // Built on first use, so the maps exist however early a badge registers.
    static RedDotRegistryState state;
    return state;
}
}  // namespace

RedDotRegistry::Map& RedDotRegistry::ChildrenByParent() { return RegistryState().childrenByParent; }

RedDotRegistry::Map& RedDotRegistry::ParentsByNode() { return RegistryState().parentsByNode; }

std::set<std::string>& RedDotRegistry::Evaluating() { return RegistryState().evaluating; }

void RedDotRegistry::Register(RedDot& dot) {
    if (!dot.ParentName().empty()) AddOnce(ChildrenByParent()[dot.ParentName()], &dot);
    if (!dot.NodeName().empty()) AddOnce(ParentsByNode()[dot.NodeName()], &dot);
    // The parent is told here because lastOn_ survives a disable: a badge lit both before and
    // after finds no change in its own Refresh and would stay silent.
    NotifyChanged(dot.ParentName());
}

// The lists are found by the names the badge carries now, so these must still be the ones it
// registered with. Emptied lists stay in the maps.
void RedDotRegistry::Unregister(RedDot& dot) {
    if (auto it = ChildrenByParent().find(dot.ParentName()); it != ChildrenByParent().end()) Remove(it->second, &dot);
    if (auto it = ParentsByNode().find(dot.NodeName()); it != ParentsByNode().end()) Remove(it->second, &dot);
    NotifyChanged(dot.ParentName());
}

bool RedDotRegistry::EvaluateChildren(const std::string& nodeName) {
    if (nodeName.empty()) return false;
    const auto it = ChildrenByParent().find(nodeName);
    if (it == ChildrenByParent().end() || it->second.empty()) return false;
    // A failed insert means this node is already being evaluated further up the call stack. If
    // badge A names B as parent and B names A, evaluating A's children reaches B, then A again,
    // and the second visit ends here.
    if (!Evaluating().insert(nodeName).second) {
        log::Error("[RedDotRegistry] 순환 링크 감지: '" + nodeName +
                   "' — 트리 롤업 용도로만 저작할 것(하위 평가를 false로 절단)");
        return false;
    }
    // Takes the name out on every return, the early one included; a name left behind would make
    // the next evaluation look like a cycle.
    struct Guard {
        const std::string& name;
        ~Guard() { Evaluating().erase(name); }
    } guard{nodeName};
    // A child's evaluation may register or unregister badges: walk a copy.
    const std::vector<RedDot*> children = it->second;
    for (const RedDot* child : children)
        if (child != nullptr && child->Evaluate()) return true;
    return false;
}

void RedDotRegistry::NotifyChanged(const std::string& parentName) {
    if (parentName.empty()) return;
    const auto it = ParentsByNode().find(parentName);
    if (it == ParentsByNode().end()) return;
    // Refresh can register or unregister badges, so the walk uses a copy.
    const std::vector<RedDot*> parents = it->second;
    for (auto dot = parents.rbegin(); dot != parents.rend(); ++dot) {
        // A parent refreshed earlier in this walk may have unlisted a later one.
        const auto& live = ParentsByNode()[parentName];
        // The copied pointer is only compared until it is known to be listed still, as an unlisted
        // badge may be gone.
        if (std::find(live.begin(), live.end(), *dot) == live.end()) continue;
        if ((*dot)->IsActiveAndEnabled()) (*dot)->Refresh();
    }
}

// Badges that are enabled at this point are not told and return to the lists only at their next
// enable.
void RedDotRegistry::ClearStatics() {
    ChildrenByParent().clear();
    ParentsByNode().clear();
    Evaluating().clear();
}

void RedDotRegistry::InstallStartupHook(platform::engine::World& world) {
    world.Hooks().Register(platform::engine::StartupStage::SubsystemRegistration, "RedDotRegistry.ClearStatics",
                           [](platform::engine::World&) { ClearStatics(); });
}

size_t RedDotRegistry::ChildCount(const std::string& parentName) {
    // Looked up with find, since operator[] would add an empty list for an unknown name.
    const auto it = ChildrenByParent().find(parentName);
    return it == ChildrenByParent().end() ? 0 : it->second.size();
}

size_t RedDotRegistry::NodeCount(const std::string& nodeName) {
    const auto it = ParentsByNode().find(nodeName);
    return it == ParentsByNode().end() ? 0 : it->second.size();
}

}  // namespace cb::ui
