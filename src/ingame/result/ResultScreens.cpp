/*
 * Runs the end of a run in order: the success or failure screen, then the summary, then the
 * callback that leaves. Each screen is awaited before the next step starts.
 */
#include "ingame/result/ResultScreens.h"

#include <utility>

#include "run/context/HeadlessBattleContext.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"

namespace cb::ingame {

UIInGameResult::RunView ResultScreens::ViewOf(const run::RunResult& result, run::RunController* run) {
    UIInGameResult::RunView view;
    view.Routes = result.Routes;
    view.Rewards = result.Rewards;
    // Without a run or its user data the view keeps its default gold and empty lists, and the
    // routes and rewards still show.
    if (!run) return view;
    run::GameUserData* data = run->Context().GameUserData();
    if (!data) return view;
    view.Gold = data->GetCurrencyCount(UIInGameResult::GoldCode);
    for (const domain::Relics* relic : run->RunRelics()) view.Relics.push_back(relic);
    for (const domain::Card* card : data->Cards()) view.Deck.push_back(card);
    for (const domain::Card* card : data->Runtime().SpecialCards()) view.SpecialCards.push_back(card);
    return view;
}

platform::async::Task<void> ResultScreens::PresentAsync(run::RunResult result, platform::async::CancellationToken ct) {
    ++presentations_;
    UIResultBase& screen = result.IsSuccess ? static_cast<UIResultBase&>(success_) : static_cast<UIResultBase&>(fail_);
    auto shown = screen.ShowAsync(result, ct);
    co_await shown;
    // A doubling the ledger took joins the run's rewards.
    if (const run::ResultSession* session = screen.Session())
        for (const text::ObtainableItem& item : session->Credited()) result.Rewards.push_back(item);
    auto summary = summary_.ShowAsync(ViewOf(result, run_ ? run_() : nullptr), ct);
    co_await summary;
    if (left_) left_();
}

}  // namespace cb::ingame
