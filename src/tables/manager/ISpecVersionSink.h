#pragma once
// Where a successful table load records the version (and experiment) it loaded. The table
// manager is given one by whoever owns it; the application hands it SpecVersion::Sink(), the
// static record the backend client and telemetry read.

#include <cstdint>

#include "tables/manager/SpecExperiment.h"

namespace cb::tables {

class ISpecVersionSink {
public:
    virtual ~ISpecVersionSink() = default;
    // Called once after every successful load, with the experiment as the load was given it.
    virtual void SetGame(int32_t version, const SpecExperiment& experiment) = 0;
};

}  // namespace cb::tables
