/*
 * Binds, empties and tears down the process-wide service access points as one group. A single
 * tuple type lists the points, and both the filling and the resetting expand over it, so a point
 * missing from the tuple would be neither bound nor cleared. The initialised flag blocks a second
 * fill until Clear resets it. Shutdown clears first and then runs the steps last stored by
 * BindReboot.
 */
#include "services/locator/GameServices.h"

#include <tuple>
#include <type_traits>

#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "services/contracts/EconomyServices.h"

namespace cb::services {

namespace {

// Every member, in the order Initialize resolves them: resolving may build a root-scope singleton
// on first use, so the order is the order the services come to life.
using Members = std::tuple<GameServices::CurrencyPoint,
                           GameServices::GachaPoint,
                           GameServices::EquipPoint,
                           GameServices::DungeonPoint,
                           GameServices::ProgressPoint,
                           GameServices::TutorialPoint,
                           GameServices::DailyMissionPoint,
                           GameServices::GuideQuestPoint,
                           GameServices::AttendancePoint,
                           GameServices::DungeonSavePoint,
                           GameServices::SweepPoint,
                           GameServices::CardPoint,
                           GameServices::AdPoint,
                           GameServices::TrainingPoint,
                           GameServices::UltimatePoint,
                           GameServices::EncyclopediaPoint,
                           GameServices::LobbyDungeonPoint,
                           GameServices::BuddyPoint,
                           GameServices::CouponPoint,
                           GameServices::ShopPoint,
                           GameServices::AlramPoint,
                           GameServices::RankingPoint,
                           GameServices::FundPoint,
                           GameServices::MailPoint,
                           GameServices::ExpeditionPoint,
                           GameServices::NotificationPoint,
                           GameServices::SubscribePoint>;

// The comma fold runs left to right, which is what makes the tuple order the resolve order;
// type_identity passes the list without building a tuple.
template <class... Points>
void FillFrom(platform::di::Container& container, std::type_identity<std::tuple<Points...>>) {
    (Points::Bind(container.TryResolve<typename Points::Type>()), ...);
}

template <class... Points>
void ResetAll(std::type_identity<std::tuple<Points...>>) {
    (Points::Reset(), ...);
}

}  // namespace

void GameServices::Initialize(platform::di::Container& container) {
    // While the flag is set the new container is ignored and the points keep their earlier
    // pointers, so a new scope's services come in only after Clear.
    if (InitializedPoint::Get()) {
        log::Warning("[GameServices] 이미 초기화됨");
        return;
    }
    // Economy and mission members without a service stay empty.
    FillFrom(container, std::type_identity<Members>{});
    // Set last: if a resolve throws, the flag stays unset and Initialize can be called again.
    InitializedPoint::Bind(true);
}

void GameServices::Clear() {
    // RebootPoint is not in the list, so the bound steps survive Clear and are still there when
    // Shutdown reads them.
    ResetAll(std::type_identity<Members>{});
    InitializedPoint::Reset();
}

void GameServices::BindReboot(RebootSteps steps) { RebootPoint::Bind(std::move(steps)); }

void GameServices::Shutdown() {
    // The locator holds plain pointers into the root scope, so they are dropped before a step
    // disposes that scope.
    Clear();
    // Copied first: a step may bind new steps (the next boot's root scope).
    const RebootSteps steps = RebootPoint::Get().value_or(RebootSteps{});
    for (const auto* step : {&steps.DisposeRootScope, &steps.ResetBoot, &steps.ResetLogin, &steps.ResetGate,
                             &steps.ResetBootTelemetry, &steps.ShutdownBackendClient, &steps.ResetSound}) {
        // Calling an empty std::function would throw bad_function_call and cut off the steps after
        // it.
        if (*step) (*step)();
    }
}

}  // namespace cb::services
