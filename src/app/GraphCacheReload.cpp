/*
 * Passes a reload on to the static Clear, holding no state.
 */
#include "app/GraphCacheReload.h"

#include "domain/graph/mystery/GraphLookupCaches.h"

namespace cb::app {

void GraphCacheReload::EmitSpecDataReloaded() { domain::GraphLookupCaches::Clear(); }

}  // namespace cb::app
