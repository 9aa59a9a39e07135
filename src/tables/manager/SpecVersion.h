#pragma once
// The table version (and experiment) of the loaded game tables. Written only by a successful
// table load of a manager that was given Sink() (the application binds it at start-up); read by
// the backend client for its request manifest and by telemetry.

#include <cstdint>

#include "tables/manager/ISpecVersionSink.h"
#include "tables/manager/SpecExperiment.h"

namespace cb::tables {

class SpecVersion {
public:
    // 0 until the first load.
    static int32_t Game();
    // The default (invalid) value when the tables came without an experiment.
    static const SpecExperiment& GameExperiment();

    // Records a loaded version; an experiment that is not valid is recorded as the default value.
    static void SetGame(int32_t version, const SpecExperiment& experiment = {});
    // This record as a sink for the table manager: SetGame above.
    static ISpecVersionSink& Sink();

    // Back to the start-up state (version 0, no experiment). For tests.
    static void ResetForTesting();

private:
    static int32_t game_;
    static SpecExperiment gameExperiment_;
};

}  // namespace cb::tables
