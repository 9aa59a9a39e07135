#pragma once
// The load every graph kind's lookup shares: a definition by code, from the graph document at
// "Common/" + code through the battle context's asset service (caching on), converted once and
// kept in the lookup's cache. None for an empty code, a missing context or asset service, a
// cancellation while loading (nothing cached), no document at the address (a warning) or a
// document that does not convert (an error listing the conversion's errors).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/context/IAddressableService.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Log.h"
#include "platform/base/PerThread.h"

namespace cb::domain {

struct GraphLoadTexts {
    std::string_view Lookup;   // "EnemyLookup"
    std::string_view Missing;  // what follows the code when there is no document
};

template <class Definition>
using GraphDefinitionCache = std::map<std::string, std::shared_ptr<Definition>, std::less<>>;

// The thread's cache of one graph kind (loads in flight resume on the scheduler of the thread
// that asked). Null once the thread's teardown has destroyed it: a destructor that runs later in
// that teardown (a static's, clearing the lookup at the process's exit) reaches no dead cache.
template <class Definition>
GraphDefinitionCache<Definition>* ThreadGraphCache() noexcept {
    return ::cb::detail::PerThread<GraphDefinitionCache<Definition>>::Get();
}

template <class Definition>
platform::async::Task<std::shared_ptr<Definition>> LoadGraphDefinitionAsync(
    GraphDefinitionCache<Definition>* cache, std::string code, IBattleContext* context, platform::async::CancellationToken ct, GraphLoadTexts texts,
    std::function<std::shared_ptr<Definition>(std::string_view, const std::string&, std::vector<std::string>&)> convert) {
    if (code.empty() || !context || !cache) co_return nullptr;
    if (auto it = cache->find(code); it != cache->end()) co_return it->second;
    IAddressableService* assets = context->Addressable();
    if (!assets) co_return nullptr;
    // Temporaries stay out of co_await expressions (GCC 12 may destroy them twice).
    auto loading = assets->LoadDocumentAsync("Common/" + code, true, ct);
    const std::optional<std::string> text = co_await std::move(loading);
    if (ct.IsCancellationRequested()) co_return nullptr;
    const std::string prefix = "[" + std::string(texts.Lookup) + "] '" + code + "' ";
    if (!text) {
        log::Warning(prefix + std::string(texts.Missing) + " (에셋 미저작 또는 주소 'Common/" + code + "' 불일치)");
        co_return nullptr;
    }
    std::vector<std::string> errors;
    auto definition = convert(*text, code, errors);
    if (!definition) {
        std::string line = prefix + "그래프 변환 실패:\n - ";
        for (size_t i = 0; i < errors.size(); ++i) line += (i ? "\n - " : "") + errors[i];
        log::Error(line);
        co_return nullptr;
    }
    (*cache)[code] = definition;
    co_return definition;
}

}  // namespace cb::domain
