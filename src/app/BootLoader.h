#pragma once
// The component of the small boot scene the application starts in: when its object starts it
// reaches the manager object (which makes "@Managers" on first use) and has its scene manager load
// the entry scene "Title/Title" as the only scene, without waiting; a failed load is one error
// line naming this start. Without a manager object (the process is not in play) it logs an error
// and loads nothing.

#include "platform/engine/Component.h"

namespace cb::app {

class BootLoader final : public platform::engine::Component {
protected:
    void Start() override;
};

}  // namespace cb::app
