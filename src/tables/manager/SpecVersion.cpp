/*
 * Keeps one process-wide version and experiment in static members, and offers them to the table
 * manager through a stateless sink object. Access is plain, so threads that share the record must
 * order their reads and writes themselves.
 */
#include "tables/manager/SpecVersion.h"

namespace cb::tables {

int32_t SpecVersion::game_ = 0;
SpecExperiment SpecVersion::gameExperiment_{};

int32_t SpecVersion::Game() { return game_; }

const SpecExperiment& SpecVersion::GameExperiment() { return gameExperiment_; }

void SpecVersion::SetGame(int32_t version, const SpecExperiment& experiment) {
    game_ = version;
    // An invalid experiment replaces the stored one, so a load without an experiment does not
    // inherit that of the load before.
    gameExperiment_ = experiment.IsValid() ? experiment : SpecExperiment{};
}

ISpecVersionSink& SpecVersion::Sink() {
    struct Record final : ISpecVersionSink {
        void SetGame(int32_t version, const SpecExperiment& experiment) override {
            SpecVersion::SetGame(version, experiment);
        }
    };
    static Record record;
    return record;
}

void SpecVersion::ResetForTesting() {
    game_ = 0;
    gameExperiment_ = {};
}

}  // namespace cb::tables
