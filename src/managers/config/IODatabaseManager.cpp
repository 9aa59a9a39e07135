/*
 * Loads the configuration assets one by one into owned objects, and separately prepares the map
 * graphs of the run about to be played. Each asset goes from LoadText to ReadOrDefault, which
 * falls back to a default object and notes the key in fallbacks_; the mystery database loads
 * itself and may stay null. Both Ensure methods end in Prepare, where ticket_, preparing_ and
 * loadedCode_ decide whether a request is skipped, commits or is dropped. Construct has to supply
 * the asset service first, and the configurations should be loaded before graphs are prepared,
 * because the gold check reads the mystery database.
 */
#include "managers/config/IODatabaseManager.h"

#include <algorithm>
#include <set>
#include <utility>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/context/IAddressableService.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/DungeonMapGraphLoader.h"
#include "managers/config/DungeonGoldValidator.h"
#include "domain/graph/mystery/MysteryGraphDatabase.h"
#include "platform/base/Log.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::managers {
namespace {

void LogRefused(std::string_view key, const std::string& error) {
    log::Error("[IODatabaseManager] Failed to read config: " + std::string(key) + " (" + error + ")");
}

// The asset read from its text, or its defaults when there is none or it does not read.
template <class Asset, class Read>
std::unique_ptr<Asset> ReadOrDefault(std::string_view key, const std::optional<std::string>& text, Read read,
                                     std::vector<std::string>& fallbacks) {
    // Nothing is logged for missing text because LoadText has already written the error line; only
    // a failed read is logged here.
    if (!text) {
        fallbacks.emplace_back(key);
        return std::make_unique<Asset>();
    }
    auto result = read(*text);
    if (!result.Ok()) {
        LogRefused(key, result.Error);
        fallbacks.emplace_back(key);
        return std::make_unique<Asset>();
    }
    return std::make_unique<Asset>(std::move(result.Value));
}

}  // namespace

// ReleaseAll walks this same list to release the cached texts, so a configuration loaded under a
// new key must be added here too.
const std::vector<std::string_view>& IODatabaseManager::ConfigKeys() {
    static const std::vector<std::string_view> keys = {
        domain::GameBalanceSO::KEY,        "MapGenerationConfig", player::DungeonEntryConfig::ADDRESS,
        domain::BgmConfig::ADDRESS,        domain::InGameLocationConfig::KEY, domain::CreaturePrefabConfig::KEY,
        domain::MysteryGraphDatabase::ADDRESS, domain::EncounterPoolConfig::ADDRESS,
    };
    return keys;
}

IODatabaseManager::IODatabaseManager(const tables::BehaviorTypeRegistry& graphNodes, LookupSource lookup)
    : graphNodes_(graphNodes), lookup_(std::move(lookup)) {}

IODatabaseManager::~IODatabaseManager() = default;

// Resolved anew on each call and not kept, so a change of tables is picked up; the result can be
// null, and callers check for it.
catalog::SpecLookup* IODatabaseManager::Lookup() const { return lookup_ ? lookup_() : catalog::SpecCatalog::Current(); }

// The key is a view that is used again after the load resumes, so its characters must outlive the
// task; the callers here pass constants.
platform::async::Task<std::optional<std::string>> IODatabaseManager::LoadText(std::string_view key) {
    std::optional<std::string> text;
    if (assets_ != nullptr) {
        auto loading = assets_->LoadDocumentAsync(std::string(GROUP_PREFIX) + std::string(key), true, {});
        text = co_await std::move(loading);
    }
    if (!text) log::Error("[IODatabaseManager] Failed to load config: " + std::string(key));
    co_return text;
}

platform::async::Task<void> IODatabaseManager::LoadAllConfigsAsync() {
    // Cleared first so that Fallbacks describes this load alone and not an earlier one as well.
    fallbacks_.clear();
    {
        auto loading = LoadText(domain::GameBalanceSO::KEY);
        const auto text = co_await std::move(loading);
        gameBalance_ = ReadOrDefault<domain::GameBalanceSO>(domain::GameBalanceSO::KEY, text, domain::GameBalanceSO::FromJson, fallbacks_);
        // The table row is read at every call, from whatever tables are current then.
        gameBalance_->SetRowSource([this]() -> const tables::GameBalanceRow* {
            // Capturing this is sound because the manager owns the balance object that holds the
            // callback. Without a lookup the row is null.
            const catalog::SpecLookup* lookup = Lookup();
            return lookup != nullptr ? lookup->GameBalance() : nullptr;
        });
    }
    {
        auto loading = LoadText("MapGenerationConfig");
        const auto text = co_await std::move(loading);
        // This reader returns an optional and a list of errors, so the lambda turns them into the
        // Result that ReadOrDefault expects; errors "a" and "b" become "a; b".
        mapGeneration_ = ReadOrDefault<domain::MapGenerationConfig>("MapGenerationConfig", text, [](const std::string& t) {
            std::vector<std::string> errors;
            auto config = domain::MapGenerationConfig::FromJson(t, errors);
            if (!config) {
                std::string joined;
                for (const auto& e : errors) joined += (joined.empty() ? "" : "; ") + e;
                return Result<domain::MapGenerationConfig>::Failure(joined);
            }
            return Result<domain::MapGenerationConfig>::Success(std::move(*config));
        }, fallbacks_);
    }
    {
        auto loading = LoadText(player::DungeonEntryConfig::ADDRESS);
        const auto text = co_await std::move(loading);
        dungeonEntry_ = ReadOrDefault<player::DungeonEntryConfig>(player::DungeonEntryConfig::ADDRESS, text, player::DungeonEntryConfig::FromJson, fallbacks_);
    }
    {
        auto loading = LoadText(domain::BgmConfig::ADDRESS);
        const auto text = co_await std::move(loading);
        bgm_ = ReadOrDefault<domain::BgmConfig>(domain::BgmConfig::ADDRESS, text, domain::BgmConfig::FromJson, fallbacks_);
    }
    {
        auto loading = LoadText(domain::InGameLocationConfig::KEY);
        const auto text = co_await std::move(loading);
        location_ = ReadOrDefault<domain::InGameLocationConfig>(domain::InGameLocationConfig::KEY, text, domain::InGameLocationConfig::FromJson, fallbacks_);
    }
    {
        auto loading = LoadText(domain::CreaturePrefabConfig::KEY);
        const auto text = co_await std::move(loading);
        creaturePrefabs_ = ReadOrDefault<domain::CreaturePrefabConfig>(domain::CreaturePrefabConfig::KEY, text, domain::CreaturePrefabConfig::FromJson, fallbacks_);
    }
    {
        // The database reads its own list and the graphs it names; it logs what fails.
        auto loading = domain::MysteryGraphDatabase::LoadAsync(assets_, graphNodes_, {});
        mystery_ = co_await std::move(loading);
        // No default object is made here, unlike for the other assets, so users of mystery_ must
        // allow for null.
        if (!mystery_) fallbacks_.emplace_back(domain::MysteryGraphDatabase::ADDRESS);
    }
    {
        auto loading = LoadText(domain::EncounterPoolConfig::ADDRESS);
        const auto text = co_await std::move(loading);
        encounterPools_ = ReadOrDefault<domain::EncounterPoolConfig>(domain::EncounterPoolConfig::ADDRESS, text,
                                                                     domain::EncounterPoolConfig::FromJson, fallbacks_);
    }
}

platform::async::Task<void> IODatabaseManager::PreloadAllAsync(Progress progress) {
    if (progress) progress(0.0f, text::LocalizeOrValue("Code.IODatabase.Loading", "설정 데이터 로드 중..."));
    auto loading = LoadAllConfigsAsync();
    co_await std::move(loading);
    if (progress) progress(1.0f, text::LocalizeOrValue("Code.IODatabase.Complete", "로드 완료"));
}

platform::async::Task<void> IODatabaseManager::EnsureCampaignGraphsAsync(std::string campaignCode, platform::async::CancellationToken ct) {
    // A matching code is enough to skip only while nothing is being prepared. If A is loaded and B
    // is under way, a new request for A must still run, or B would commit afterwards and replace
    // it.
    if (campaignCode.empty() || (!preparing_ && loadedCode_ == campaignCode)) co_return;
    std::vector<std::string> codes;
    if (catalog::SpecLookup* lookup = Lookup()) {
        // Without a lookup or a campaign of this code the list stays empty, and Prepare still runs
        // with it.
        if (const auto campaign = lookup->Campaign(campaignCode)) codes = campaign->ChapterCodes();
    }
    auto preparing = Prepare(std::move(campaignCode), std::move(codes), ct);
    co_await std::move(preparing);
}

platform::async::Task<void> IODatabaseManager::EnsureLobbyDungeonGraphAsync(std::string graphKey, platform::async::CancellationToken ct) {
    if (graphKey.empty() || (!preparing_ && loadedCode_ == graphKey)) co_return;
    // The key is copied into the list before the next line moves it away.
    std::vector<std::string> codes{graphKey};
    auto preparing = Prepare(std::move(graphKey), std::move(codes), ct);
    co_await std::move(preparing);
}

platform::async::Task<void> IODatabaseManager::LoadDungeonGraphsByKeysAsync(std::vector<std::string> codes, platform::async::CancellationToken ct) {
    std::vector<std::string> unique;
    std::set<std::string, std::less<>> seen;
    // Keeps the first of each code in the order given: "b", "", "a", "b" becomes "b", "a". The
    // insert copies the code before it is moved.
    for (auto& code : codes)
        if (!code.empty() && seen.insert(code).second) unique.push_back(std::move(code));
    auto loading = domain::DungeonMapGraphLoader::PrimeAsync(assets_, std::move(unique), graphNodes_, ct);
    graphs_ = co_await std::move(loading);
}

platform::async::Task<void> IODatabaseManager::Prepare(std::string code, std::vector<std::string> codes, platform::async::CancellationToken ct) {
    // If A takes ticket 1 and B takes 2 while A is loading, A resumes, sees 1 against 2 and leaves
    // without touching the set or the flag, whichever load finishes first.
    const uint64_t ticket = ++ticket_;
    preparing_ = true;
    std::vector<std::string> unique;
    std::set<std::string, std::less<>> seen;
    for (auto& c : codes)
        if (!c.empty() && seen.insert(c).second) unique.push_back(std::move(c));
    auto loading = domain::DungeonMapGraphLoader::PrimeAsync(assets_, unique, graphNodes_, ct);
    std::shared_ptr<const domain::DungeonMapGraphList> graphs = co_await std::move(loading);
    // Overtaken by a later preparation (or cancelled): that one decides the set.
    if (ticket != ticket_) co_return;
    // Lowered before the cancellation check, which may throw; a cancelled preparation then leaves
    // the previous set and code in place and the flag down.
    preparing_ = false;
    ct.ThrowIfCancellationRequested();
    graphs_ = std::move(graphs);
    catalog::SpecLookup* lookup = Lookup();
    if (lookup != nullptr) lookup->PrimeGraphs(graphs_);
    // The gold check gets the codes found in the loaded list rather than those requested. Its
    // returned errors are ignored because it logs them itself.
    std::vector<std::string> primed;
    for (const auto& [graphCode, graph] : *graphs_) primed.push_back(graphCode);
    managers::DungeonGoldValidator::Validate(lookup, mystery_.get(), primed);
    // Remembered last, so the early exit in the Ensure methods can only match a set that has also
    // been primed into the lookup.
    loadedCode_ = std::move(code);
}

void IODatabaseManager::ReleaseAll() {
    if (assets_ != nullptr) {
        // The configuration texts were loaded with caching on.
        for (std::string_view key : ConfigKeys()) assets_->Release(std::string(GROUP_PREFIX) + std::string(key));
    }
    // Plain pointers handed out by the accessors dangle from here on; the mystery database and the
    // graphs are shared, so other holders keep theirs alive.
    gameBalance_.reset();
    mapGeneration_.reset();
    dungeonEntry_.reset();
    bgm_.reset();
    encounterPools_.reset();
    location_.reset();
    creaturePrefabs_.reset();
    mystery_.reset();
    graphs_.reset();
    loadedCode_.reset();
    ++ticket_;  // a preparation under way no longer commits
    // The overtaken preparation leaves without lowering the flag, so it has to be done here.
    preparing_ = false;
}

}  // namespace cb::managers
