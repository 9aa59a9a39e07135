/*
 * Keeps the run's save text in memory and passes each change on to the dungeon save service in the
 * background. Save and Delete update the kept state at once, put a write in the single Waiting
 * slot and call Pump, which starts WriteAllAsync unless a loop is already running. Store and loop
 * share one State through a shared_ptr, and Writing tells them whether a loop is active.
 */
#include "run/controller/ServiceRunSaveStore.h"

#include <exception>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "platform/base/Log.h"
#include "services/contracts/RunServices.h"

namespace cb::run {

struct ServiceRunSaveStore::State {
    struct Write {
        // None: the save is deleted.
        std::optional<std::string> Text;
        std::string AppVersion;
    };
    services::IDungeonSaveService& Service;
    std::optional<std::string> Text;
    int64_t Sequence = -1;
    std::optional<Write> Waiting;
    bool Writing = false;
};

namespace {

std::string SaveServiceErrorText(const services::ServiceResponse& response) {
    return response.Error ? response.Error->Code + " " + response.Error->Message : std::string();
}

}  // namespace

ServiceRunSaveStore::ServiceRunSaveStore(services::IDungeonSaveService& service, std::string kept)
    : state_(std::make_shared<State>(State{service, std::nullopt, -1, std::nullopt, false})) {
    if (!kept.empty()) state_->Text = std::move(kept);
}

ServiceRunSaveStore::~ServiceRunSaveStore() = default;

bool ServiceRunSaveStore::Save(const std::string& text, int64_t sequence, const std::string& appVersion) {
    State& state = *state_;
    // Once a save has set the sequence to 5, a 5 or a 4 is refused and a 6 is taken. Text given at
    // construction has sequence -1, so whatever save comes first replaces it.
    if (state.Text && state.Sequence >= 0 && sequence <= state.Sequence) {
        log::Warning("[ServiceRunSaveStore] an older run save (" + std::to_string(sequence) + ") did not replace the newer one (" +
                     std::to_string(state.Sequence) + ")");
        return false;
    }
    state.Text = text;
    state.Sequence = sequence;
    state.Waiting = State::Write{text, appVersion};
    Pump();
    return true;
}

std::optional<std::string> ServiceRunSaveStore::Load() const { return state_->Text; }

void ServiceRunSaveStore::Delete() {
    state_->Text.reset();
    // Back to -1 so that the next run may start again from a low sequence.
    state_->Sequence = -1;
    state_->Waiting = State::Write{std::nullopt, std::string()};
    Pump();
}

int64_t ServiceRunSaveStore::LastSequence() const { return state_->Sequence; }

bool ServiceRunSaveStore::Idle() const { return !state_->Writing && !state_->Waiting; }

void ServiceRunSaveStore::Pump() {
    if (state_->Writing || !state_->Waiting) return;
    // Set before the coroutine is started: if it finished without suspending, setting the flag
    // afterwards would leave it true and block later writes.
    state_->Writing = true;
    core::TaskExtensions::FireAndLog(WriteAllAsync(state_), "WriteAllAsync", __FILE__, __LINE__);
}

platform::async::Task<void> ServiceRunSaveStore::WriteAllAsync(std::shared_ptr<State> state) {
    while (state->Waiting) {
        // The slot is emptied before the wait, so a Save made during it fills the slot again and
        // the next pass takes that write up. Emptying it after the wait would drop the newer text.
        State::Write write = std::move(*state->Waiting);
        state->Waiting.reset();
        std::string failure;
        try {
            if (write.Text) {
                services::ProceduralMapSaveRequest request;
                request.JsonBlob = std::move(*write.Text);
                request.AppVersion = std::move(write.AppVersion);
                auto saving = state->Service.SaveProceduralMap(std::move(request));
                const services::ProceduralMapSaveResponse response = co_await saving;
                if (!response.Success) failure = "[GameProceduralMapHandler] SaveProceduralMap 실패: " + SaveServiceErrorText(response);
            } else {
                auto deleting = state->Service.Delete(services::DungeonSaveDeleteRequest{});
                const services::DungeonSaveDeleteResponse response = co_await deleting;
                if (!response.Success) failure = "[ServiceRunSaveStore] Delete: " + SaveServiceErrorText(response);
            }
        } catch (const std::exception& error) {
            failure = std::string("[GameProceduralMapHandler] SaveProceduralMap 예외: ") + error.what();
        }
        if (!failure.empty()) log::Error(failure);
    }
    // Nothing suspends between the last look at Waiting and this line, so on the one thread no
    // Save can slip in between and be left unsent.
    state->Writing = false;
}

}  // namespace cb::run
