#pragma once
// A notification badge (red dot) and the static tree it rolls up in.
//
// A badge is lit when its gate is open and one of its conditions is true, or, for a badge that
// carries a node name, when one of the badges naming that node as parent is lit (an OR
// roll-up, evaluated afresh down the subtree each time). Links are by free text, so badges of
// separately loaded layouts meet as long as both are enabled. Only the badge's drawables are
// switched when it lights or goes off; the object stays active and keeps its registration.

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "ui/badge/RedDotCondition.h"

namespace cb::platform::engine {
class World;
}

namespace cb::platform::ui {
class Graphic;
}  // namespace cb::platform::ui
namespace cb::ui {


class RedDot : public platform::engine::Component {
public:
    RedDot() = default;

    const std::string& NodeName() const noexcept { return nodeName_; }
    const std::string& ParentName() const noexcept { return parentName_; }
    // Authoring: set before the badge is first enabled.
    void SetNodeName(std::string name) { nodeName_ = std::move(name); }
    void SetParentName(std::string name) { parentName_ = std::move(name); }
    void SetUnlockTag(std::string tag) { unlockTag_ = std::move(tag); }

    // Replaces the conditions; on an active badge the old ones are unsubscribed and the new
    // ones subscribed at once, on an inactive one at the next enable. Null entries are skipped.
    void SetConditions(std::vector<std::shared_ptr<RedDotCondition>> conditions);
    const std::vector<std::shared_ptr<RedDotCondition>>& Conditions() const noexcept { return conditions_; }

    // The lit state now (gate, conditions, then the children of its node).
    bool Evaluate() const;
    bool IsGateOpen() const;
    // Re-evaluates, shows the result and, when it changed, tells the parent node.
    void Refresh();
    void NotifyChildrenChanged() { Refresh(); }

    bool LastOn() const noexcept { return lastOn_; }
    const std::vector<std::string>& InheritedTags() const noexcept { return inheritedTags_; }

    cb::Event<> OnChanged;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CacheInheritedTags();
    void SubscribeConditions();
    void UnsubscribeConditions();

    std::vector<std::shared_ptr<RedDotCondition>> conditions_;
    std::string nodeName_;
    std::string parentName_;
    std::string unlockTag_;
    std::vector<platform::ui::Graphic*> graphics_;
    bool lastOn_ = false;
    std::vector<std::string> inheritedTags_;
    cb::Subscription onUnlockChanged_;
};

// The badges by the names that link them. Lists keep registration order and hold each badge
// once; a badge is listed only while it is enabled.
class RedDotRegistry {
public:
    static void Register(RedDot& dot);
    static void Unregister(RedDot& dot);
    // Is any child of the node lit; a cycle of parent links is cut (false) and logged.
    static bool EvaluateChildren(const std::string& nodeName);
    // Refreshes the active badges that carry the node name, the last registered first.
    static void NotifyChanged(const std::string& parentName);
    // Empties the tree; runs when the app loads and between tests.
    static void ClearStatics();
    // Registers ClearStatics with the world's first start-up stage (before any scene object).
    static void InstallStartupHook(platform::engine::World& world);

    static size_t ChildCount(const std::string& parentName);
    static size_t NodeCount(const std::string& nodeName);

private:
    using Map = std::unordered_map<std::string, std::vector<RedDot*>>;
    static Map& ChildrenByParent();
    static Map& ParentsByNode();
    static std::set<std::string>& Evaluating();
};

}  // namespace cb::ui
