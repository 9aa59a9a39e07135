#pragma once
// The tutorial runner. No tutorial flow is authored or started yet, so it is idle: it never
// runs one, and stopping finds nothing to stop. The scenes and the scene service already ask it
// what they will ask the real runner.

#include "managers/tutorial/ITutorialFlowService.h"

namespace cb::managers {

class TutorialManager final : public ITutorialFlowService {
public:
    bool IsRunning() const override { return false; }
    void StopTutorial(bool markComplete) override { (void)markComplete; }
};

}  // namespace cb::managers
