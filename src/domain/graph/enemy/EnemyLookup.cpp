/*
 * Gives out enemy definitions by code, from the cache when there and otherwise by loading and
 * converting the graph text. Parsing, reading and conversion follow one another, and a definition
 * comes out only when none of them reports an error. The result is shared, so clearing the cache
 * does not take a definition away from those who hold it.
 */
#include "domain/graph/enemy/EnemyLookup.h"

#include "domain/context/IAddressableService.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/EnemyGraphReader.h"
#include "domain/graph/enemy/GraphAddressLoader.h"
#include "domain/graph/model/GraphDocument.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

namespace {
GraphDefinitionCache<EnemyDefinition>* Cache() noexcept { return ThreadGraphCache<EnemyDefinition>(); }
}  // namespace

void EnemyLookup::Clear() {
    // There may be no cache to ask; clearing then does nothing, and CachedCount gives 0.
    if (auto* cache = Cache()) cache->clear();
}
size_t EnemyLookup::CachedCount() {
    const auto* cache = Cache();
    return cache ? cache->size() : 0;
}

std::shared_ptr<EnemyDefinition> EnemyLookup::FromDocument(std::string_view text, const std::string& code,
                                                           const ::cb::tables::BehaviorTypeRegistry& registry, std::vector<std::string>& errors) {
    GraphFindings findings;
    auto document = GraphDocumentReader::Parse(text, std::string(ADDR_GROUP_PREFIX) + code, findings);
    std::unique_ptr<EnemyGraph> graph;
    if (document) {
        // A wrong kind does not stop the reading, so its error is given together with those of the
        // nodes and settings.
        if (document->Kind != EnemyGraph::KIND) findings.Error(document->File, "", "the graph is a '" + document->Kind + "', not an EnemyGraph");
        graph = EnemyGraph::FromDocument(*document, registry, findings);
    }
    // Warnings alone do not stop the load. errors is written on failure only and otherwise keeps
    // what the caller had in it.
    if (findings.HasErrors()) {
        errors = findings.ErrorMessages();
        return nullptr;
    }
    auto result = EnemyGraphReader::Convert(std::shared_ptr<EnemyGraph>(std::move(graph)), code);
    if (!result.Ok()) {
        errors = result.Errors;
        return nullptr;
    }
    return result.Definition;
}

platform::async::Task<std::shared_ptr<EnemyDefinition>> EnemyLookup::EnemyAsync(std::string code, IBattleContext* context, platform::async::CancellationToken ct) {
    // A definition converted before (every battle after the first asks for the same few) is given
    // back finished, as the load would give it, without a coroutine frame for a load that waits
    // for nothing.
    if (auto* cache = Cache(); cache && context && !code.empty())
        if (const auto it = cache->find(code); it != cache->end())
            return platform::async::Task<std::shared_ptr<EnemyDefinition>>::FromResult(it->second);
    return LoadGraphDefinitionAsync<EnemyDefinition>(
        Cache(), std::move(code), context, std::move(ct), {"EnemyLookup", "EnemyGraph 미발견 → 스폰 skip"},
        [](std::string_view text, const std::string& code, std::vector<std::string>& errors) {
            return FromDocument(text, code, ::cb::tables::BehaviorTypeRegistry::Shared(), errors);
        });
}

}  // namespace cb::domain
