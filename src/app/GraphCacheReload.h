#pragma once
// Listens to the table service's reload announcement and empties the graph lookups' caches, so
// an enemy or a mystery event met after new tables arrived is read again rather than played
// from a definition built under the old ones. The program hands one to its SpecManager.

#include "catalog/lookup/ISpecReloadObserver.h"

namespace cb::app {

class GraphCacheReload final : public catalog::ISpecReloadObserver {
public:
    void EmitSpecDataReloaded() override;
};

}  // namespace cb::app
