#pragma once
// The application's table service: owns the one SpecDataManager and the one SpecLookup,
// loads the tables (from bytes handed in, or from the shipped table database), rebuilds the
// lookup after every successful load and announces the reload. Initialize binds it into
// SpecCatalog, through which rule code reaches the tables.
//
// On a successful load the order is fixed: tables, then lookup, then the loaded flag, then the
// reload announcement, so a listener finds the new lookup and IsLoaded true. A failed load
// changes neither the flag nor the lookup and announces nothing (the table manager has logged
// why). Loads never throw.
//
// The shipped table database and the version sink are given at construction (Services); the
// application passes the bound SpecDataResourceLoader and SpecVersion::Sink().

#include <cstdint>
#include <memory>
#include <span>

#include "tables/manager/SpecDataManager.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/ISpecReloadObserver.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::tables {
class SpecDataResourceLoader;
}  // namespace cb::tables
namespace cb::catalog {


class SpecManager final : public ISpecCatalogSource {
public:
    // What the table service reads from and records into; each must outlive the manager.
    struct Services {
        // The shipped table database LoadFromLocal reads; null: none (LoadFromLocal fails).
        tables::SpecDataResourceLoader* Shipped = nullptr;
        // Where every successful load records its version; null: nowhere.
        tables::ISpecVersionSink* Versions = nullptr;
    };

    // No tables, no lookup, not loaded; no shipped database, versions recorded nowhere.
    SpecManager() = default;
    explicit SpecManager(Services services) : services_(services) {}
    ~SpecManager() override;
    SpecManager(const SpecManager&) = delete;
    SpecManager& operator=(const SpecManager&) = delete;

    // Keeps the observer hub (may be null: the reload is then not announced).
    void Construct(ISpecReloadObserver* observer) { observer_ = observer; }

    // Makes a new empty table manager (recording into the services' version sink) and lookup,
    // then binds this manager into SpecCatalog.
    void Initialize();
    // Loads the shipped tables (production, Google) from the shipped table database of the
    // services. False before Initialize, without one, or when it gives no usable payload.
    bool LoadFromLocal();
    // Loads the payload as that version. False before Initialize.
    bool Load(int32_t version, std::span<const uint8_t> payload);

    tables::SpecDataManager* Spec() override { return spec_.get(); }
    SpecLookup* Lookup() override { return lookup_.get(); }
    bool IsLoaded() const override { return isLoaded_; }

private:
    void OnLoaded();

    Services services_;
    bool isLoaded_ = false;
    std::unique_ptr<tables::SpecDataManager> spec_;
    std::unique_ptr<SpecLookup> lookup_;
    ISpecReloadObserver* observer_ = nullptr;
};

}  // namespace cb::catalog
