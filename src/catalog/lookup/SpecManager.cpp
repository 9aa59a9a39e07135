/*
 * Drives the life of the game tables: Initialize creates empty tables and a lookup and binds them
 * into the catalog, either load method fills the tables, and OnLoaded then brings the lookup in
 * step and publishes the result.
 */
#include "catalog/lookup/SpecManager.h"

#include "platform/base/Log.h"
#include "catalog/lookup/SpecCatalog.h"
#include "tables/local/SpecLocalLoads.h"

namespace cb::catalog {

SpecManager::~SpecManager() {
    // A catalog left pointing at a destroyed manager would hand out dangling tables.
    if (SpecCatalog::Source() == this) SpecCatalog::Bind(nullptr);
}

void SpecManager::Initialize() {
    spec_ = std::make_unique<tables::SpecDataManager>(services_.Versions);
    lookup_ = std::make_unique<SpecLookup>();
    SpecCatalog::Bind(this);
}

bool SpecManager::LoadFromLocal() {
    // Initialize creates spec_ and lookup_ together, so this one test also covers the lookup_ that
    // OnLoaded dereferences.
    if (!spec_) {
        cb::log::Error("[SpecManager] LoadFromLocal before Initialize");
        return false;
    }
    const bool ok = tables::LoadFromResource(*spec_, services_.Shipped);
    if (ok) OnLoaded();
    return ok;
}

bool SpecManager::Load(int32_t version, std::span<const uint8_t> payload) {
    if (!spec_) {
        cb::log::Error("[SpecManager] Load before Initialize");
        return false;
    }
    const bool ok = spec_->Load(version, payload);
    if (ok) OnLoaded();
    return ok;
}

void SpecManager::OnLoaded() {
    lookup_->Build(*spec_);
    isLoaded_ = true;
    if (observer_ != nullptr) observer_->EmitSpecDataReloaded();
}

}  // namespace cb::catalog
