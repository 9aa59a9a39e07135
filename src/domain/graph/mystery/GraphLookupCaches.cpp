/*
 * Empties the enemy and mystery lookup caches together, so neither keeps old graphs.
 */
#include "domain/graph/mystery/GraphLookupCaches.h"

#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/mystery/MysteryLookup.h"

namespace cb::domain {

void GraphLookupCaches::Clear() {
    EnemyLookup::Clear();
    MysteryLookup::Clear();
}

}  // namespace cb::domain
