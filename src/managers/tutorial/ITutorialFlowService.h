#pragma once
// The tutorial runner as the scene service and the scenes see it: whether a tutorial runs, and
// stopping it (as completed, or as aborted so that its abort step runs).

namespace cb::managers {

class ITutorialFlowService {
public:
    virtual ~ITutorialFlowService() = default;
    virtual bool IsRunning() const = 0;
    virtual void StopTutorial(bool markComplete) = 0;
};

}  // namespace cb::managers
