#pragma once
// What every rule service reaches beyond its records and the ledger: one frame of the main loop
// (each operation yields once before it starts) and the save of the dirty player records, whose
// result the services do not read.

#include "platform/async/Task.h"

namespace cb::services {

class IServiceHost {
public:
    virtual ~IServiceHost() = default;
    virtual platform::async::Task<void> YieldAsync() = 0;
    virtual platform::async::Task<void> SaveDirtyAsync() = 0;
};

}  // namespace cb::services
