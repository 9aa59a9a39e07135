/*
 * Describes the idle action to the behavior registry under its class name and looks up its
 * localized name and description, as a returned string or into the caller's string.
 */
#include "domain/graph/enemy/IdleNode.h"

#include "tables/behavior/BehaviorClassBuilder.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& IdleNode::StaticClass() {
    // Built on the first call and shared afterwards, so the returned reference stays valid; no
    // fields are registered.
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<IdleNode>("IdleNode", "cb::domain::IdleNode").Root(MoveNode::StaticRoot()).Build();
    return info;
}

std::string IdleNode::ActionName(IBattleContext*) const { return text::ExtensionLocalization::Localize(NameKey); }
std::string IdleNode::ActionDesc(IBattleContext*) const { return text::ExtensionLocalization::Localize(DescKey); }
void IdleNode::ActionNameInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(NameKey, out); }
void IdleNode::ActionDescInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(DescKey, out); }

}  // namespace cb::domain
