#pragma once
// A step of a run: start or restore, path, room set-up, battle, rest, shop, room end, booty,
// result, chapter advance. The step machine (GameSequenceHandler) makes one step current at a
// time, exit before enter; a step names the next only by its slot in the run's composition.
// Entry work runs as a guarded task (RunEntryAsync): a failure or cancellation is logged under
// the body's name and the run stays in that step.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/async/Task.h"

namespace cb::run {

class RunController;

// The slots of a step composition, in composition order.
enum class StepSlot : int32_t {
    Start = 0,
    Restore = 1,
    Path = 2,
    RoomSetup = 3,
    Battle = 4,
    Rest = 5,
    Shop = 6,
    DungeonRoomEnd = 7,
    Booty = 8,
    Result = 9,
    ChapterAdvance = 10,
};
inline constexpr std::array<std::string_view, 11> StepSlotNames{
    "Start", "Restore", "Path", "RoomSetup", "Battle", "Rest", "Shop", "DungeonRoomEnd", "Booty", "Result", "ChapterAdvance"};
inline constexpr size_t StepSlotCount = StepSlotNames.size();
std::string_view ToString(StepSlot slot);

class GameSequenceState {
public:
    virtual ~GameSequenceState() = default;
    // The step's class name (the machine's warnings and the run's trace name it): a literal, as the
    // run's trace keeps the view for as long as the run is kept.
    virtual std::string_view Name() const = 0;
    virtual void OnEnter(RunController& controller) = 0;
    virtual void OnExit(RunController& controller) = 0;
    virtual void OnUpdate(RunController& controller) = 0;

    // Starts body without waiting for it; a failure (cancellation included) is logged as
    // "[GameSequenceState] '<name>' 실행 중 예외 발생" followed by the error. The name is a literal
    // (every step names its entry by one), kept as a pointer for as long as the task runs.
    static void RunEntryAsync(std::function<platform::async::Task<void>()> body, const char* name);
    // Runs body and awaits it; never fails (see RunEntryAsync).
    static platform::async::Task<void> SafeInvokeAsync(std::function<platform::async::Task<void>()> body, const char* name);
};

}  // namespace cb::run
