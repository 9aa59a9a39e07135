#pragma once
// SpecDbCopyGuard: a new build of the program copies the shipped table database again, even under
// an unchanged app version. Run once at start, before the shipped database is first opened: when
// the build's id differs from the one last seen (the preference "SpecDbGuardBuildGuid"), the copy's
// version marker is dropped, so the loader copies the package again.

#include <string_view>

#include "platform/base/IPreferences.h"

namespace cb::tables {

class SpecDbCopyGuard {
public:
    static constexpr std::string_view BuildGuidKey = "SpecDbGuardBuildGuid";

    // buildGuid: the program build's unique id. True when the marker was dropped.
    static bool InvalidateOnNewBuild(IPreferences& preferences, std::string_view buildGuid);
};

}  // namespace cb::tables
