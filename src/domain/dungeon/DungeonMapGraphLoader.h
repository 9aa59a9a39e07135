#pragma once
// Chapter map graphs by dungeon code: the graph document at "Maps/" + code, loaded through the
// asset service and read (rooms by the given behaviour registry). The asset loader primes the
// graphs of a campaign's chapters or of a lobby dungeon with PrimeAsync and hands the list to the
// table lookup (SpecLookup::PrimeGraphs), which converts them. Nothing is cached here: every
// priming reads the documents again, so graphs primed after a reload are the new ones.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/DungeonMapGraph.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class IAddressableService;

class DungeonMapGraphLoader {
public:
    static constexpr const char* ADDR_GROUP_PREFIX = "Maps/";

    // The graph of a document, or none with the reading errors in `errors` (malformed document,
    // another kind of graph, a room or the settings that do not read: a graph is used whole or
    // not at all).
    static std::shared_ptr<DungeonMapGraph> FromDocument(std::string_view text, const std::string& code,
                                                         const ::cb::tables::BehaviorTypeRegistry& registry,
                                                         std::vector<std::string>& errors);

    // The graphs of the codes that have one, in code order. A code without a document is a chapter
    // whose map is generated and is left out without a message; a document that does not read is
    // logged as an error and left out. Empty without an asset service or after a cancellation.
    static platform::async::Task<std::shared_ptr<const DungeonMapGraphList>> PrimeAsync(IAddressableService* assets, std::vector<std::string> codes,
                                                                              const ::cb::tables::BehaviorTypeRegistry& registry,
                                                                              platform::async::CancellationToken ct);
};

}  // namespace cb::domain
