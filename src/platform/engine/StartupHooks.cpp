/*
 * Collects named hooks per startup stage and runs one stage's hooks on demand, in the order they
 * were registered. A hook that throws is logged with its stage and name, and the remaining hooks
 * still run.
 */
#include "platform/engine/StartupHooks.h"

#include <array>
#include <exception>
#include <fmt/format.h>
#include <stdexcept>

#include "platform/base/Log.h"

namespace cb::platform::engine {

namespace {
// The position in this array is the numeric value of the stage, as both conversions below cast
// between the two; reordering either side alone would mix up the names.
constexpr std::array<std::string_view, 3> StageNames = {"SubsystemRegistration", "BeforeSceneLoad", "AfterSceneLoad"};
}

std::string_view StartupStageName(StartupStage stage) { return StageNames.at(static_cast<size_t>(stage)); }

std::optional<StartupStage> StartupStageFromName(std::string_view name) {
    for (size_t i = 0; i < StageNames.size(); ++i)
        if (StageNames[i] == name) return static_cast<StartupStage>(i);
    return std::nullopt;
}

void StartupHooks::Register(StartupStage stage, std::string name, Hook hook) {
    if (!hook) throw std::invalid_argument("StartupHooks::Register: empty hook");
    entries_.push_back({stage, std::move(name), std::move(hook)});
}

// A hook added during the run is not part of the copy, so it waits for the next Run of its stage.
void StartupHooks::Run(StartupStage stage, World& world) const {
    // Copy first: a hook may register further hooks.
    std::vector<Entry> toRun;
    for (const auto& e : entries_)
        if (e.Stage == stage) toRun.push_back(e);
    for (const auto& e : toRun) {
        try {
            e.Run(world);
        } catch (const std::exception& ex) {
            log::Error(fmt::format("[StartupHooks] {} hook \"{}\" failed: {}", StartupStageName(stage), e.Name, ex.what()));
        } catch (...) {
            log::Error(fmt::format("[StartupHooks] {} hook \"{}\" failed", StartupStageName(stage), e.Name));
        }
    }
}

std::vector<std::string> StartupHooks::Names(StartupStage stage) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.Stage == stage) out.push_back(e.Name);
    return out;
}

}  // namespace cb::platform::engine
