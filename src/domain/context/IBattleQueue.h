#pragma once
// The battle's job queue as card and buff effects see it: jobs run one at a time in push order
// (a failing job is logged and skipped by the queue), plus whose turn it is and the turn count.
// Implemented by the battle facade; tests use a recording double.

#include <cstdint>
#include <functional>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class IBattleQueue {
public:
    using Job = std::function<::cb::async::Task<void>(::cb::async::CancellationToken)>;

    virtual ~IBattleQueue() = default;
    virtual int32_t TurnCount() const = 0;
    virtual bool IsPlayerTurn() const = 0;
    virtual bool IsManualAllyTurn() const = 0;
    virtual bool IsEnemyTurn() const = 0;
    virtual void PushExecute(Job job) = 0;
};

}  // namespace cb::domain
