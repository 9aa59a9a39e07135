/*
 * Builds a fallback whose queries look up the bound set each time they are called, so it may be
 * made before anything is registered and follows later changes of the binding.
 */
#include "tables/store/RuntimeSpecDataCacheFallback.h"

namespace cb::tables {

namespace {

// Asks the bound query when it is called, or answers `absent` without one.
template <class Query, class Absent>
Query Late(Query SpecCacheFallback::*query, Absent absent) {
    return [query, absent](const auto&... args) {
        const Query& bound = RuntimeSpecDataCacheFallback::BoundOrEmpty().*query;
        // The cast turns `absent` into the query's own return type, for example nullopt into an
        // empty optional, so both branches agree. An unset query is tested first because calling
        // an empty std::function throws.
        return bound ? bound(args...) : decltype(bound(args...))(absent);
    };
}

}  // namespace

SpecCacheFallback RuntimeSpecDataCacheFallback::Registered() {
    using S = SpecCacheFallback;
    SpecCacheFallback f;
    f.GetSpecVersion = Late(&S::GetSpecVersion, 0);
    f.GetSpecBinary = Late(&S::GetSpecBinary, std::nullopt);
    f.GetSpecString = Late(&S::GetSpecString, std::nullopt);
    f.GetLevelVersion = Late(&S::GetLevelVersion, 0);
    f.GetLevel = Late(&S::GetLevel, std::nullopt);
    f.GetAllLevelVersionAll = Late(&S::GetAllLevelVersionAll, LevelVersionMap());
    f.GetAllLevelVersionByGroup = Late(&S::GetAllLevelVersionByGroup, LevelIdVersionMap());
    f.GetAllLevelCountByGroup = Late(&S::GetAllLevelCountByGroup, 0);
    f.GetAllLevelIdByGroup = Late(&S::GetAllLevelIdByGroup, std::nullopt);
    return f;
}

}  // namespace cb::tables
