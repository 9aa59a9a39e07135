#pragma once
// The configuration asset that lists every mystery event graph ("MysteryGraphDatabase",
// content/config/MysteryGraphDatabase.json, shipped beside the tables): {"Graphs": [code, ...]}
// in authored order. Loading it reads each listed graph from "Common/" + code; the room pools
// draw their events from this list and the gold rules look graphs up in it by code.
//
// Loading the list is the point where the authored graphs are (re)loaded, so every load also
// empties the graph lookups' caches: events and enemies met afterwards are read again.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/graph/mystery/MysteryGraph.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Result.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class IAddressableService;

class MysteryGraphDatabase {
public:
    static constexpr std::string_view ADDRESS = "MysteryGraphDatabase";

    MysteryGraphDatabase() = default;
    explicit MysteryGraphDatabase(std::vector<std::shared_ptr<MysteryGraph>> graphs) : graphs_(std::move(graphs)) {}

    // Every listed graph that loaded, in list order (a code listed twice is here twice); each
    // graph's Name is its code.
    const std::vector<std::shared_ptr<MysteryGraph>>& Graphs() const { return graphs_; }

    // The codes of the asset, in order. Refused with a "[MysteryGraphDatabase] ..." error: text
    // that is no JSON object, a member other than "Graphs", a list entry that is not a non-empty
    // text.
    static Result<std::vector<std::string>> ReadCodes(std::string_view text);

    // Loads the asset at ADDRESS and every listed graph at "Common/" + code through the asset
    // service (caching on), nodes read by the registry. A graph that is missing or does not read
    // is logged and left out; a missing or refused asset is logged and gives none. A cancellation
    // gives none and leaves the caches alone.
    static platform::async::Task<std::shared_ptr<const MysteryGraphDatabase>> LoadAsync(IAddressableService* assets,
                                                                            const ::cb::tables::BehaviorTypeRegistry& registry,
                                                                            platform::async::CancellationToken ct);

private:
    std::vector<std::shared_ptr<MysteryGraph>> graphs_;
};

}  // namespace cb::domain
