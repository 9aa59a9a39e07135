#include "app/ShippedTables.h"

#include <cstdlib>
#include <future>
#include <ostream>

#include "app/GraphCacheReload.h"
#include "catalog/lookup/SpecManager.h"
#include "managers/behaviors/GameBehaviors.h"
#include "platform/engine/Application.h"
#include "platform/engine/PosixFileSystem.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/manager/SpecVersion.h"
#include "tables/store/SpecDataResourceLoader.h"
#include "tables/store/SpecDbCopyGuard.h"

namespace cb::app {

std::optional<std::filesystem::path> DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "cardbattle";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".local" / "share" / "cardbattle";
    }
    return std::nullopt;
}

namespace {

// Unbinds the shipped database (closing it) however the load ends.
struct ShippedBinding {
    ShippedBinding() = default;
    ShippedBinding(const ShippedBinding&) = delete;
    ShippedBinding& operator=(const ShippedBinding&) = delete;
    ~ShippedBinding() { tables::SpecDataResourceLoader::Reset(); }
};

}  // namespace

// Declared in the order they are made; they end in reverse: the service before the graph
// caches it announces to, both before the shipped database is unbound.
struct ShippedTables::Parts {
    Parts(const platform::engine::ApplicationSettings& settings) : application(settings, fs) {}

    platform::engine::PosixFileSystem fs;
    platform::engine::Application application;
    std::unique_ptr<ShippedBinding> binding;
    GraphCacheReload graphCaches;
    std::unique_ptr<catalog::SpecManager> service;
};

ShippedTables::ShippedTables(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ShippedTables::~ShippedTables() = default;

catalog::SpecManager& ShippedTables::Service() { return *parts_->service; }
tables::SpecDataResourceLoader& ShippedTables::Shipped() { return *tables::SpecDataResourceLoader::Instance(); }
const std::string& ShippedTables::AppVersion() const { return parts_->application.Version(); }
IPreferences& ShippedTables::Preferences() { return parts_->application.Preferences(); }

std::unique_ptr<ShippedTables> ShippedTables::Open(const ProgramOptions& options, std::ostream& err, int& code,
                                                   bool threaded) {
    const auto data = options.Data ? options.Data : DefaultDataFolder();
    if (!data) {
        err << "cardbattle: no data folder (neither XDG_DATA_HOME nor HOME is set); pass --data DIR\n";
        code = kExitUsage;
        return nullptr;
    }
    auto parts = std::make_unique<Parts>(
        platform::engine::ApplicationSettings{CB_APP_VERSION, CB_APP_IDENTIFIER, *data, options.Package, false});
    platform::engine::Application& application = parts->application;
    // Before the shipped database is first opened: a new build copies it again.
    tables::SpecDbCopyGuard::InvalidateOnNewBuild(application.Preferences(), platform::engine::Application::ProgramBuildGuid());
    tables::SpecDataResourceLoader::Bind(std::make_unique<tables::SpecDataResourceLoader>(
        std::make_unique<tables::StreamingDbLoader>(application.PackagePath(), application.PersistentDataPath(),
                                                    application.Version(), application.Preferences(), threaded),
        tables::SpecDbKeySettings{}));
    parts->binding = std::make_unique<ShippedBinding>();

    // Every behaviour class a table cell names is known before any table is read (the content
    // check registers the same classes through the same call). Where the process runs several
    // threads anyway they are registered on one of their own while the shipped database opens
    // (its key is most of the open), which reads no table.
    if (threaded) {
        auto registering = std::async(std::launch::async, [] { (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()); });
        tables::SpecDataResourceLoader::Instance()->OpenAhead();
        registering.get();
    } else {
        managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
    }

    // The table service loads the shipped tables and rebuilds the lookup over them; their version
    // goes to the static record the backend client and telemetry read.
    parts->service = std::make_unique<catalog::SpecManager>(catalog::SpecManager::Services{
        .Shipped = tables::SpecDataResourceLoader::Instance(), .Versions = &tables::SpecVersion::Sink()});
    parts->service->Construct(&parts->graphCaches);
    parts->service->Initialize();
    if (!parts->service->LoadFromLocal()) {
        err << "cardbattle: the game tables could not be loaded from the shipped table database "
            << (application.PackagePath() / "specdata").string() << " (see the log above)\n";
        code = kExitFailure;
        return nullptr;
    }
    return std::unique_ptr<ShippedTables>(new ShippedTables(std::move(parts)));
}

}  // namespace cb::app
