#include "app/BootTables.h"

#include <optional>
#include <string>
#include <utility>

#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "platform/localization/LocalizationSystem.h"
#include "tables/manager/SpecVersion.h"
#include "tables/store/RuntimeDbLoader.h"
#include "tables/store/RuntimeSpecDataCache.h"
#include "tables/store/SpecCacheFallback.h"
#include "text/language/LocalizationManager.h"
#include "text/language/SpecLocalizationTablePostprocessor.h"
#include "text/language/VantorelLocalizationPatcher.h"

namespace cb::app {

BootTables::BootTables(ShippedTables& shipped, const std::filesystem::path& dataFolder)
    : shipped_(shipped),
      cache_(std::make_unique<tables::RuntimeSpecDataCache>(std::make_unique<tables::RuntimeDbLoader>(dataFolder), CB_APP_IDENTIFIER,
                                                            tables::SpecDbKeySettings{},
                                                            tables::ShippedFallback([&shipped] { return &shipped.Shipped(); }))) {}

BootTables::~BootTables() = default;

tables::RuntimeSpecDataCache& BootTables::Cache() { return *cache_; }

bool BootTables::LoadLatest() { return Tables().LoadLocal(); }

OnlineBootTables BootTables::Tables() {
    OnlineBootTables bound;
    bound.Cache = cache_.get();
    catalog::SpecManager* service = &shipped_.Service();
    tables::RuntimeSpecDataCache* cache = cache_.get();
    // Tables already in force at that version are not loaded again: what was read from them
    // (the run's inputs, the primed graphs) stays as it is.
    const auto load = [service](int32_t version, std::span<const uint8_t> payload) {
        if (service->IsLoaded() && tables::SpecVersion::Game() == version) return true;
        return service->Load(version, payload);
    };
    bound.Load = load;
    // The newer of the cache and the shipped tables.
    bound.LoadLocal = [service, cache, load] {
        const std::optional<std::vector<uint8_t>> payload = cache->GetSpecGame(tables::SpecDataSource::All);
        if (payload && !payload->empty()) return load(cache->GetSpecGameVersion(tables::SpecDataSource::All), *payload);
        return service->LoadFromLocal();
    };
    bound.ApplyLanguage = [](const std::string& json) -> platform::async::Task<void> {
        // Tables loaded from now on read the new texts; those already loaded are patched.
        text::LocalizationManager::SpecPatcher().SetSource(json);
        platform::localization::LocalizationSystem* system = text::LocalizationManager::Platform();
        if (system && system->SelectedLocale()) (void)co_await text::VantorelLocalizationPatcher::ApplyPatchAsync(json, &*system->SelectedLocale());
    };
    return bound;
}

}  // namespace cb::app
