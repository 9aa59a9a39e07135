#include "core/sceneutils/AuthAsset.h"

#include "platform/assets/AssetSystem.h"

namespace cb::core {

std::optional<AuthAsset> AuthAsset::GetAsset(assets::AssetSystem& resources) {
    const assets::ContentCatalog* catalog = resources.Catalog();
    const assets::CatalogEntry* entry = catalog ? catalog->Find(ResourceName) : nullptr;
    if (!entry || entry->kind != assets::AssetKind::Resource) return std::nullopt;
    const std::shared_ptr<assets::LoadOperation> op = resources.LoadNow(ResourceName);
    const bool found = op->Status() == assets::HandleStatus::Succeeded;
    op->Release();
    if (!found) return std::nullopt;
    return AuthAsset{};
}

}  // namespace cb::core
