#pragma once
// Enemy definitions by code: the graph document at "Common/" + code, loaded through the battle's
// asset service, read (nodes by the shared behaviour registry) and converted once, then kept for
// the life of the process. A missing or malformed graph is logged and gives none.

#include <map>
#include <memory>
#include <string>

#include "domain/graph/enemy/EnemyDefinition.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class IBattleContext;

class EnemyLookup {
public:
    static constexpr const char* ADDR_GROUP_PREFIX = "Common/";

    // None for an empty code, a missing context or asset service, a cancellation while loading,
    // no document at the address (warning), or a graph that does not convert (error).
    static platform::async::Task<std::shared_ptr<EnemyDefinition>> EnemyAsync(std::string code, IBattleContext* context, platform::async::CancellationToken ct);
    // Reads and converts one graph document for the code; errors into `errors`.
    static std::shared_ptr<EnemyDefinition> FromDocument(std::string_view text, const std::string& code,
                                                         const ::cb::tables::BehaviorTypeRegistry& registry, std::vector<std::string>& errors);
    // Empties this thread's cache (tests); each thread caches its own definitions.
    static void Clear();
    static size_t CachedCount();
};

}  // namespace cb::domain
