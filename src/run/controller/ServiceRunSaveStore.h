#pragma once
// The run save kept by the run save service: the text lives in the player's dungeon progress
// record, which the service saves with the player's records (on the server when the game plays
// against one). The store keeps the text it was last given, so the run reads its own save at
// once, and hands the writes to the service one at a time in the order the run made them; a
// write that comes while one is in flight replaces any still waiting, so the newest text is the
// last the service stores. A write the service refuses or fails is logged; the run goes on.
// Main thread only. The writes keep what they need alive, so the store may go before they end.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "run/controller/IRunSaveStore.h"

namespace cb::services {
class IDungeonSaveService;
}

namespace cb::run {

class ServiceRunSaveStore final : public IRunSaveStore {
public:
    // kept: the text the service holds now (the progress record's save; empty: none).
    ServiceRunSaveStore(services::IDungeonSaveService& service, std::string kept);
    ~ServiceRunSaveStore() override;
    ServiceRunSaveStore(const ServiceRunSaveStore&) = delete;
    ServiceRunSaveStore& operator=(const ServiceRunSaveStore&) = delete;

    bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) override;
    std::optional<std::string> Load() const override;
    void Delete() override;
    int64_t LastSequence() const override;
    // No write waiting for the service or in flight.
    bool Idle() const;

private:
    struct State;
    void Pump();
    static platform::async::Task<void> WriteAllAsync(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace cb::run
