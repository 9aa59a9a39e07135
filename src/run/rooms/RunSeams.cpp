#include "run/rooms/RunSeams.h"

#include <utility>

namespace cb::run {

platform::async::Task<void> LeavingShopVisit::VisitAsync(int32_t, platform::async::CancellationToken) {
    ++visits_;
    co_return;
}

platform::async::Task<void> RecordingResultPresenter::PresentAsync(RunResult result, platform::async::CancellationToken) {
    ++presentations_;
    result_ = std::move(result);
    // Leaving the result deletes the save, so the next entry starts a new run.
    if (deleteSave_) deleteSave_();
    co_return;
}

}  // namespace cb::run
