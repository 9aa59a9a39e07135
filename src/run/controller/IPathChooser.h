#pragma once
// Where the run asks which room comes next (the run map's choice). Headless, SeededPathChooser
// picks one of the offered nodes on a stream seeded from the run's saved state (seed pair,
// chapter, current node), so a resumed run picks what the run played through picked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {
class MapNode;
class ProceduralMapSession;
}  // namespace cb::domain

namespace cb::run {

// The chapter intro the map opens with: the act caption, the chapter dungeon's name, and whether
// the run has a single chapter.
struct MapIntroInfo {
    std::string ActText;
    std::string DungeonName;
    bool IsSingle = false;
};

// What the map shows when it opens for a choice, before it takes taps: the chapter intro (when
// the chapter's map is fresh) and the special rooms pinned on the map since it was last shown
// (node ids, in the order they were pinned). The run takes both from the walker's state whoever
// chooses, so a headless run and a watched one leave that state alike.
struct MapOpening {
    std::optional<MapIntroInfo> Intro;
    std::vector<int32_t> Reveals;
};

class IPathChooser {
public:
    virtual ~IPathChooser() = default;
    // What the next ChooseAsync opens with (once). A chooser that shows nothing ignores it.
    virtual void PrepareOpening(MapOpening opening) { (void)opening; }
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
