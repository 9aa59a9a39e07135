#pragma once
// Mystery event definitions by code: the graph document at "Common/" + code, loaded through the
// battle context's asset service, read (nodes by the shared behaviour registry) and converted
// once, then kept for the life of the process (Clear empties the cache, e.g. after the graphs
// are reloaded). A missing or malformed graph is logged and gives none.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/graph/mystery/MysteryGraphReader.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class IBattleContext;

class MysteryLookup {
public:
    static constexpr const char* ADDR_GROUP_PREFIX = "Common/";

    // None for an empty code, a missing context or asset service, a cancellation while loading,
    // no document at the address (warning), or a graph that does not convert (error).
    static platform::async::Task<std::shared_ptr<MysteryDefinition>> MysteryAsync(std::string code, IBattleContext* context,
                                                                         platform::async::CancellationToken ct);
    // Reads and converts one graph document for the code; errors into `errors`, the reader's
    // warnings into `warnings` when given.
    static std::shared_ptr<MysteryDefinition> FromDocument(std::string_view text, const std::string& code,
                                                           const ::cb::tables::BehaviorTypeRegistry& registry,
                                                           std::vector<std::string>& errors, std::vector<std::string>* warnings = nullptr);
    static void Clear();
    static size_t CachedCount();
};

}  // namespace cb::domain
