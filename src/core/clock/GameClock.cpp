#include "core/clock/GameClock.h"

#include "core/clock/ServerClock.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::core {
namespace {

// Three points, not one record: the application binds the first two together and the engine
// layer binds its fixed step on its own, at a different moment of start-up.
using NowPoint = StaticAccessPoint<"GameClock.Now", GameClock::NowSource>;
using StepPoint = StaticAccessPoint<"GameClock.FixedDeltaTime", GameClock::StepSource>;
using EngineStepPoint = StaticAccessPoint<"GameClock.EngineFixedStep", GameClock::StepSource>;

}  // namespace

GameClock::TimePoint GameClock::Now() { return NowPoint::IsBound() ? NowPoint::Get()() : ServerClock::NowUtc(); }

float GameClock::FixedDeltaTime() {
    if (StepPoint::IsBound()) return StepPoint::Get()();
    return EngineStepPoint::IsBound() ? EngineStepPoint::Get()() : DefaultFixedDeltaTime;
}

void GameClock::Bind(NowSource now, StepSource fixedDeltaTime) {
    NowPoint::Bind(std::move(now));
    StepPoint::Bind(std::move(fixedDeltaTime));
}

void GameClock::BindEngineFixedStep(StepSource engineFixedStep) { EngineStepPoint::Bind(std::move(engineFixedStep)); }

void GameClock::ResetStatics() {
    NowPoint::Reset();
    StepPoint::Reset();
    EngineStepPoint::Reset();
}

}  // namespace cb::core
