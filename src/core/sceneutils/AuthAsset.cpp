/*
 * Reports whether the packaged resource is in the catalog and loads; the returned object carries
 * no data of it.
 */
#include "core/sceneutils/AuthAsset.h"

#include "platform/assets/AssetSystem.h"

namespace cb::core {

std::optional<AuthAsset> AuthAsset::GetAsset(platform::assets::AssetSystem& resources) {
    const platform::assets::ContentCatalog* catalog = resources.Catalog();
    const platform::assets::CatalogEntry* entry = catalog ? catalog->Find(ResourceName) : nullptr;
    // No catalog, no entry or another asset kind ends here, before a load is tried.
    if (!entry || entry->kind != platform::assets::AssetKind::Resource) return std::nullopt;
    const std::shared_ptr<platform::assets::LoadOperation> op = resources.LoadNow(ResourceName);
    const bool found = op->Status() == platform::assets::HandleStatus::Succeeded;
    op->Release();
    if (!found) return std::nullopt;
    return AuthAsset{};
}

}  // namespace cb::core
