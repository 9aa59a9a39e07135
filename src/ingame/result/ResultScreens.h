#pragma once
// The run's result as the person sees it: the success or the failure screen (the rewards, the
// doubling, the deck, the exit that deletes the save), then the run summary, whose leave ends
// the wait. A run::IResultPresenter, the seam the headless recorder serves, so a watched run
// ends as the headless one.

#include <functional>

#include "ingame/result/UIInGameResult.h"
#include "ingame/result/UIResultBase.h"
#include "run/rooms/RunSeams.h"

namespace cb::run {
class RunController;
}  // namespace cb::run

namespace cb::ingame {

class ResultScreens final : public run::IResultPresenter {
public:
    // run: the run that ends (its data fills the summary; none: the summary shows only the
    // result's routes and rewards).
    // left: after the summary's leave (the way to the lobby; empty: nothing more).
    ResultScreens(UISuccess& success, UIFail& fail, UIInGameResult& summary, std::function<run::RunController*()> run,
                  std::function<void()> left = {})
        : success_(success), fail_(fail), summary_(summary), run_(std::move(run)), left_(std::move(left)) {}

    platform::async::Task<void> PresentAsync(run::RunResult result, platform::async::CancellationToken ct) override;
    // The summary's view of a run that ended with the result.
    static UIInGameResult::RunView ViewOf(const run::RunResult& result, run::RunController* run);
    int32_t Presentations() const { return presentations_; }

private:
    UISuccess& success_;
    UIFail& fail_;
    UIInGameResult& summary_;
    std::function<run::RunController*()> run_;
    std::function<void()> left_;
    int32_t presentations_ = 0;
};

}  // namespace cb::ingame
