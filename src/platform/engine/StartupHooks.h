#pragma once
// Start-up hooks of the three stages World::Start runs, in this order:
//   SubsystemRegistration  before any scene object exists (reset static state here)
//   BeforeSceneLoad        before the first scene loads (hidden persistent hosts)
//   AfterSceneLoad         after the first scene has loaded and woken
// Libraries register their hooks once at boot; the hooks of a stage run in registration order.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::engine {

class World;

enum class StartupStage { SubsystemRegistration = 0, BeforeSceneLoad = 1, AfterSceneLoad = 2 };

std::string_view StartupStageName(StartupStage stage);
std::optional<StartupStage> StartupStageFromName(std::string_view name);

class StartupHooks {
public:
    using Hook = std::function<void(World&)>;

    void Register(StartupStage stage, std::string name, Hook hook);
    // Runs the stage's hooks; a hook that throws is logged and the others still run.
    void Run(StartupStage stage, World& world) const;
    std::vector<std::string> Names(StartupStage stage) const;

private:
    struct Entry {
        StartupStage Stage;
        std::string Name;
        Hook Run;
    };
    std::vector<Entry> entries_;
};

}  // namespace cb::platform::engine
