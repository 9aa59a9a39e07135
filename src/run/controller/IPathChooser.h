#pragma once
// Where the run asks which room comes next (the run map's choice). Headless, SeededPathChooser
// picks one of the offered nodes on a stream seeded from the run's saved state (seed pair,
// chapter, current node), so a resumed run picks what the run played through picked.

#include <cstdint>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {
class MapNode;
class ProceduralMapSession;
}  // namespace cb::domain

namespace cb::run {

class IPathChooser {
public:
    virtual ~IPathChooser() = default;
    // One of the offered nodes, or null (the run asks again).
    virtual platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession& session,
                                                      const std::vector<domain::MapNode*>& offered,
                                                      platform::async::CancellationToken ct) = 0;
};

class SeededPathChooser final : public IPathChooser {
public:
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession& session,
                                              const std::vector<domain::MapNode*>& offered,
                                              platform::async::CancellationToken ct) override;
    // The index picked among count offered nodes from the session's saved state.
    static int32_t PickIndex(const domain::ProceduralMapSession& session, int32_t count);
};

}  // namespace cb::run
