/*
 * Reads map graph documents into graphs, one at a time or for a list of codes. PrimeAsync awaits
 * each text in turn and passes it to FromDocument, which parses it, checks its kind and builds the
 * rooms. Reading problems gather in one findings object, and a single error there discards the
 * whole graph.
 */
#include "domain/dungeon/DungeonMapGraphLoader.h"

#include <optional>

#include "domain/context/IAddressableService.h"
#include "domain/graph/model/GraphDocument.h"
#include "platform/base/Log.h"

namespace cb::domain {

// On success `errors` is left untouched; on failure its old content is replaced. Warnings are not
// passed on in either case.
std::shared_ptr<DungeonMapGraph> DungeonMapGraphLoader::FromDocument(std::string_view text, const std::string& code,
                                                                     const ::cb::tables::BehaviorTypeRegistry& registry,
                                                                     std::vector<std::string>& errors) {
    GraphFindings findings;
    auto document = GraphDocumentReader::Parse(text, std::string(ADDR_GROUP_PREFIX) + code, findings);
    std::shared_ptr<DungeonMapGraph> graph;
    if (document) {
        // A wrong kind does not stop the reading, so its error is reported together with those of
        // the rooms.
        if (document->Kind != DungeonMapGraph::KIND)
            findings.Error(document->File, "", "the graph is a '" + document->Kind + "', not a " + DungeonMapGraph::KIND);
        graph = DungeonMapGraph::FromDocument(*document, registry, findings);
    }
    if (findings.HasErrors()) {
        errors.clear();
        for (const GraphFinding& finding : findings.All())
            if (finding.Severity == GraphFindingSeverity::Error)
                errors.push_back(finding.NodeId.empty() ? finding.Message : "node '" + finding.NodeId + "': " + finding.Message);
        return nullptr;
    }
    return graph;
}

platform::async::Task<std::shared_ptr<const DungeonMapGraphList>> DungeonMapGraphLoader::PrimeAsync(IAddressableService* assets,
                                                                                          std::vector<std::string> codes,
                                                                                          const ::cb::tables::BehaviorTypeRegistry& registry,
                                                                                          platform::async::CancellationToken ct) {
    auto graphs = std::make_shared<DungeonMapGraphList>();
    if (!assets) co_return graphs;
    for (const std::string& code : codes) {
        if (code.empty()) continue;
        // Temporaries stay out of co_await expressions (GCC 12 may destroy them twice).
        auto loading = assets->LoadDocumentAsync(std::string(ADDR_GROUP_PREFIX) + code, false, ct);
        const std::optional<std::string> text = co_await std::move(loading);
        // Tested after the await, before the text is used. Graphs already read are dropped in
        // favour of a new empty list, so a cancelled call never hands out a partial one.
        if (ct.IsCancellationRequested()) co_return std::make_shared<DungeonMapGraphList>();
        if (!text) continue;
        std::vector<std::string> errors;
        auto graph = FromDocument(*text, code, registry, errors);
        if (!graph) {
            std::string line = "[DungeonMapGraph] '" + code + "' 그래프 읽기 실패:\n - ";
            // Joins the errors as a bulleted list; the first bullet is already in the line's
            // opening text.
            for (size_t i = 0; i < errors.size(); ++i) line += (i ? "\n - " : "") + errors[i];
            log::Error(line);
            continue;
        }
        graphs->emplace_back(code, std::move(graph));
    }
    co_return graphs;
}

}  // namespace cb::domain
