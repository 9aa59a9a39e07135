/*
 * Forwards lookups to the owning object and reports real changes of the enabled switch to the
 * World, which reconciles the component; without an owner only the flag changes.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::platform::engine {

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

World& Component::GetWorld() const { return owner_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (owner_ && this == &owner_->GetTransform()) return;  // always enabled
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->GetWorld().ReconcileComponent(*this);
}

}  // namespace cb::platform::engine
