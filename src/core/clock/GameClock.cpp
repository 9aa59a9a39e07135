#include "core/clock/GameClock.h"

#include "core/clock/ServerClock.h"

namespace cb::core {
namespace {

struct State {
    GameClock::NowSource now;
    GameClock::StepSource fixedDeltaTime;
    GameClock::StepSource engineFixedStep;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

GameClock::TimePoint GameClock::Now() { return S().now ? S().now() : ServerClock::NowUtc(); }

float GameClock::FixedDeltaTime() {
    if (S().fixedDeltaTime) return S().fixedDeltaTime();
    return S().engineFixedStep ? S().engineFixedStep() : DefaultFixedDeltaTime;
}

void GameClock::Bind(NowSource now, StepSource fixedDeltaTime) {
    S().now = std::move(now);
    S().fixedDeltaTime = std::move(fixedDeltaTime);
}

void GameClock::BindEngineFixedStep(StepSource engineFixedStep) { S().engineFixedStep = std::move(engineFixedStep); }

void GameClock::ResetStatics() { S() = State{}; }

}  // namespace cb::core
