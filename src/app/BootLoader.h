#pragma once
// The component of the small boot scene the application starts in: when its object starts it
// has the entry scene "Title/Title" loaded as the only scene, without waiting; a failed load is one
// error line naming this start. The load goes through the scene service it was made with (the
// program's scenes), else through the manager object's scene manager (which makes "@Managers" on
// first use). With neither (the process is not in play) it logs an error and loads nothing.

#include "platform/engine/Component.h"

namespace cb::managers {
class ISceneService;
}  // namespace cb::managers

namespace cb::app {

class BootLoader final : public platform::engine::Component {
public:
    BootLoader() = default;
    // The scene service the title is loaded through; none: the manager object's scene manager.
    explicit BootLoader(managers::ISceneService* scenes) : scenes_(scenes) {}

protected:
    void Start() override;

private:
    managers::ISceneService* scenes_ = nullptr;
};

}  // namespace cb::app
