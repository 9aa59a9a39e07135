#include "domain/graph/mystery/MysteryLookup.h"

#include <map>

#include "domain/context/IAddressableService.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/model/GraphDocument.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

namespace {
std::map<std::string, std::shared_ptr<MysteryDefinition>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<MysteryDefinition>, std::less<>> cache;
    return cache;
}
}  // namespace

void MysteryLookup::Clear() { Cache().clear(); }
size_t MysteryLookup::CachedCount() { return Cache().size(); }

std::shared_ptr<MysteryDefinition> MysteryLookup::FromDocument(std::string_view text, const std::string& code,
                                                               const ::cb::tables::BehaviorTypeRegistry& registry,
                                                               std::vector<std::string>& errors, std::vector<std::string>* warnings) {
    GraphFindings findings;
    auto document = GraphDocumentReader::Parse(text, std::string(ADDR_GROUP_PREFIX) + code, findings);
    std::unique_ptr<MysteryGraph> graph;
    if (document) {
        if (document->Kind != MysteryGraph::KIND)
            findings.Error(document->File, "", "the graph is a '" + document->Kind + "', not a MysteryGraph");
        graph = MysteryGraph::FromDocument(*document, registry, findings);
    }
    if (findings.HasErrors()) {
        errors = findings.ErrorMessages();
        return nullptr;
    }
    auto result = MysteryGraphReader::Convert(std::shared_ptr<MysteryGraph>(std::move(graph)), code);
    if (warnings) *warnings = result.Warnings;
    if (!result.Ok()) {
        errors = result.Errors;
        return nullptr;
    }
    return result.Definition;
}

async::Task<std::shared_ptr<MysteryDefinition>> MysteryLookup::MysteryAsync(std::string code, IBattleContext* context,
                                                                             async::CancellationToken ct) {
    if (code.empty() || !context) co_return nullptr;
    if (auto it = Cache().find(code); it != Cache().end()) co_return it->second;
    IAddressableService* assets = context->Addressable();
    if (!assets) co_return nullptr;
    // Temporaries stay out of co_await expressions (GCC 12 may destroy them twice).
    auto loading = assets->LoadDocumentAsync(ADDR_GROUP_PREFIX + code, true, ct);
    const std::optional<std::string> text = co_await std::move(loading);
    if (ct.IsCancellationRequested()) co_return nullptr;
    if (!text) {
        log::Warning("[MysteryLookup] '" + code + "' MysteryGraph 미발견 → skip (에셋 미저작 또는 주소 'Common/" + code + "' 불일치)");
        co_return nullptr;
    }
    std::vector<std::string> errors;
    auto definition = FromDocument(*text, code, ::cb::tables::BehaviorTypeRegistry::Shared(), errors);
    if (!definition) {
        std::string line = "[MysteryLookup] '" + code + "' 그래프 변환 실패:\n - ";
        for (size_t i = 0; i < errors.size(); ++i) line += (i ? "\n - " : "") + errors[i];
        log::Error(line);
        co_return nullptr;
    }
    Cache()[code] = definition;
    co_return definition;
}

}  // namespace cb::domain
