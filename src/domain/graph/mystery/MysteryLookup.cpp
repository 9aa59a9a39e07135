/*
 * Turns a graph document into a MysteryDefinition in two stages, reading and then converting.
 * MysteryAsync hands the cache, the code and the context to the common graph loader and supplies
 * FromDocument as the step that turns loaded text into a definition. FromDocument itself does not
 * touch the cache, so calling it directly reads and converts the text again each time.
 */
#include "domain/graph/mystery/MysteryLookup.h"

#include <map>

#include "domain/context/IAddressableService.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/GraphAddressLoader.h"
#include "domain/graph/model/GraphDocument.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

namespace {
// Callers test the pointer: without a cache Clear does nothing and CachedCount is 0.
GraphDefinitionCache<MysteryDefinition>* Cache() noexcept { return ThreadGraphCache<MysteryDefinition>(); }
}  // namespace

void MysteryLookup::Clear() {
    if (auto* cache = Cache()) cache->clear();
}
size_t MysteryLookup::CachedCount() {
    const auto* cache = Cache();
    return cache ? cache->size() : 0;
}

std::shared_ptr<MysteryDefinition> MysteryLookup::FromDocument(std::string_view text, const std::string& code,
                                                               const ::cb::tables::BehaviorTypeRegistry& registry,
                                                               std::vector<std::string>& errors, std::vector<std::string>* warnings) {
    GraphFindings findings;
    std::unique_ptr<MysteryGraph> graph = MysteryGraph::FromText(text, std::string(ADDR_GROUP_PREFIX) + code, registry, findings);
    // A reading error ends here, before conversion, and leaves the caller's warnings as they were.
    if (findings.HasErrors()) {
        errors = findings.ErrorMessages();
        return nullptr;
    }
    auto result = MysteryGraphReader::Convert(std::shared_ptr<MysteryGraph>(std::move(graph)), code);
    // Copied before the check, so a conversion that fails still reports its warnings.
    if (warnings) *warnings = result.Warnings;
    if (!result.Ok()) {
        errors = result.Errors;
        return nullptr;
    }
    return result.Definition;
}

platform::async::Task<std::shared_ptr<MysteryDefinition>> MysteryLookup::MysteryAsync(std::string code, IBattleContext* context,
                                                                             platform::async::CancellationToken ct) {
    return LoadGraphDefinitionAsync<MysteryDefinition>(
        Cache(), std::move(code), context, std::move(ct), {"MysteryLookup", "MysteryGraph 미발견 → skip"},
        [](std::string_view text, const std::string& code, std::vector<std::string>& errors) {
            return FromDocument(text, code, ::cb::tables::BehaviorTypeRegistry::Shared(), errors);
        });
}

}  // namespace cb::domain
