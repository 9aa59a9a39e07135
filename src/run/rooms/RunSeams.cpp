#include "run/rooms/RunSeams.h"

#include <utility>

#include "run/rooms/ShopSession.h"

namespace cb::run {

platform::async::Task<void> LeavingShopVisit::VisitAsync(int32_t, ShopSession& session, platform::async::CancellationToken) {
    ++visits_;
    session.Leave();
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
