/*
 * Loads the list of mystery events and the graphs it names into one immutable database. LoadAsync
 * fetches the list, has ReadCodes check it, then loads the graphs one after another in list order.
 * A fault in the list refuses the whole database, while a fault in one graph costs just that
 * graph. The lookup caches are emptied at the end, after the last wait.
 */
#include "domain/graph/mystery/MysteryGraphDatabase.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "domain/context/IAddressableService.h"
#include "domain/graph/model/GraphFindings.h"
#include "domain/graph/mystery/GraphLookupCaches.h"
#include "domain/graph/mystery/MysteryLookup.h"
#include "platform/base/Log.h"

namespace cb::domain {

namespace {
constexpr std::string_view kDatabaseTag = "[MysteryGraphDatabase] ";

// Puts one error on each line: "a" and "b" become " - a", a line break and " - b".
std::string JoinFindings(const std::vector<std::string>& errors) {
    std::string out;
    for (size_t i = 0; i < errors.size(); ++i) out += (i ? "\n - " : " - ") + errors[i];
    return out;
}
}  // namespace

Result<std::vector<std::string>> MysteryGraphDatabase::ReadCodes(std::string_view text) {
    using Fail = Result<std::vector<std::string>>;
    // With exceptions turned off, malformed text gives a discarded value, which is tested below.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    const std::string tag(kDatabaseTag);
    if (json.is_discarded()) return Fail::Failure(tag + "the asset is not valid JSON");
    if (!json.is_object()) return Fail::Failure(tag + "the asset must be a JSON object");
    std::vector<std::string> codes;
    // An object without members passes and gives an empty list. The first bad member or entry
    // refuses the asset, dropping the codes gathered so far.
    for (const auto& [key, value] : json.items()) {
        if (key != "Graphs") return Fail::Failure(tag + "unknown member '" + key + "'");
        if (!value.is_array()) return Fail::Failure(tag + "Graphs must be a list of graph codes");
        for (size_t i = 0; i < value.size(); ++i) {
            const auto& entry = value[i];
            // The type is tested first because get_ref throws on a value that is not a string.
            if (!entry.is_string() || entry.get_ref<const std::string&>().empty())
                return Fail::Failure(tag + "Graphs[" + std::to_string(i) + "] must be a graph code (a non-empty text)");
            codes.push_back(entry.get<std::string>());
        }
    }
    return Fail::Success(std::move(codes));
}

// The service pointer and the registry reference are used after suspensions, so both must outlive
// the task.
platform::async::Task<std::shared_ptr<const MysteryGraphDatabase>> MysteryGraphDatabase::LoadAsync(IAddressableService* assets,
                                                                                        const ::cb::tables::BehaviorTypeRegistry& registry,
                                                                                        platform::async::CancellationToken ct) {
    if (!assets) co_return nullptr;
    auto loadingList = assets->LoadDocumentAsync(std::string(ADDRESS), true, ct);
    const std::optional<std::string> listText = co_await std::move(loadingList);
    // Tested before the missing text, so that a cancelled load is not logged as a missing asset.
    if (ct.IsCancellationRequested()) co_return nullptr;
    if (!listText) {
        log::Error(std::string(kDatabaseTag) + "no asset at '" + std::string(ADDRESS) + "': no mystery event can be drawn");
        co_return nullptr;
    }
    auto codes = ReadCodes(*listText);
    if (!codes.Ok()) {
        log::Error(codes.Error + "; no mystery event can be drawn");
        co_return nullptr;
    }
    // Remembers each code's outcome, a null for a failed one included, so a repeated code is
    // neither loaded nor logged twice.
    std::map<std::string, std::shared_ptr<MysteryGraph>, std::less<>> read;
    std::vector<std::shared_ptr<MysteryGraph>> graphs;
    for (const std::string& code : codes.Value) {
        auto it = read.find(code);
        if (it == read.end()) {
            const std::string address = std::string(MysteryLookup::ADDR_GROUP_PREFIX) + code;
            auto loading = assets->LoadDocumentAsync(address, true, ct);
            const std::optional<std::string> text = co_await std::move(loading);
            if (ct.IsCancellationRequested()) co_return nullptr;
            std::shared_ptr<MysteryGraph> graph;
            if (!text) {
                log::Warning(std::string(kDatabaseTag) + "'" + code + "' is listed but there is no graph at '" + address + "'; left out");
            } else {
                GraphFindings findings;
                graph = MysteryGraph::FromText(*text, address, registry, findings);
                if (findings.HasErrors()) {
                    log::Error(std::string(kDatabaseTag) + "'" + code + "' does not read; left out:\n" + JoinFindings(findings.ErrorMessages()));
                    // FromText can return a graph along with errors; it is dropped so that no
                    // half-read event enters the pool.
                    graph = nullptr;
                } else if (graph) {
                    graph->Name = code;  // an event is named by the address it loads from
                }
            }
            it = read.emplace(code, std::move(graph)).first;
        }
        // For the list a, b, a with b failing, the result is a, a, both entries sharing one graph.
        if (it->second) graphs.push_back(it->second);
    }
    // The graphs are read anew: definitions cached from the previous ones are stale.
    GraphLookupCaches::Clear();
    // If every listed graph failed, this is an empty database and not null.
    co_return std::make_shared<const MysteryGraphDatabase>(std::move(graphs));
}

}  // namespace cb::domain
