#pragma once
// The static access point of the runtime cache's shipped side: one set of nine queries, unbound
// until the runtime cache binding registers the shipped database's (RuntimeSpecDataCache::Bind).
// An empty query contributes nothing (version 0, none). Reset unbinds it (tests).
//
// The cache itself reads only the fallback it was made with; Registered() is the one that asks
// these slots, for a cache bound at the program's edge or in a test's set-up.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/StaticAccessPoint.h"
#include "tables/store/LevelVersionMaps.h"
#include "tables/store/SpecCacheFallback.h"
#include "tables/store/SpecEnums.h"

namespace cb::tables {

class RuntimeSpecDataCacheFallback
    : public PortsAccessPoint<"RuntimeSpecDataCacheFallback", SpecCacheFallback> {
public:
    // Makes the fallback's queries the shipped side (Bind under the name the binding uses).
    static void Register(SpecCacheFallback fallback) { Bind(std::move(fallback)); }
    // A fallback whose queries ask the bound one at the moment they are called; unbound, or with
    // that query empty, they answer as an absent query would (version 0, none, empty).
    static SpecCacheFallback Registered();
};

}  // namespace cb::tables
