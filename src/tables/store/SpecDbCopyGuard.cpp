/*
 * Ties the shipped database's copy to one program build by dropping the marker
 * StreamingDbLoader::NeedsCopy compares.
 */
#include "tables/store/SpecDbCopyGuard.h"

#include <string>

#include "platform/base/Log.h"
#include "tables/store/DBSpecInfoConst.h"

namespace cb::tables {

bool SpecDbCopyGuard::InvalidateOnNewBuild(IPreferences& preferences, std::string_view buildGuid) {
    if (preferences.GetString(BuildGuidKey, "") == buildGuid) return false;
    // Must build the same key as StreamingDbLoader::MarkerKey, or the loader would still find its
    // marker and keep the copy.
    preferences.DeleteKey(std::string(DBSpecInfoConst::CopiedVersionKeyPrefix) + std::string(DBSpecInfoConst::DBSpecFileName));
    preferences.SetString(BuildGuidKey, buildGuid);
    preferences.Save();
    log::Info("[SpecDbCopyGuard] 새 빌드 감지(" + std::string(buildGuid) + ") — 빌트인 스펙 DB 재복사 마커 초기화");
    return true;
}

}  // namespace cb::tables
