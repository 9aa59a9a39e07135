#pragma once
// One threshold reward cell read as a plain comma list «StageThreshold,RewardType,Count,
// MinGrade,MaxGrade»: from the given stage on, Count rewards of RewardType between the two
// grades.

#include <cstdint>
#include <string>

#include "tables/schema/SheetEnums.h"

namespace cb::catalog {

struct ThresholdRewardData {
    int32_t StageThreshold = 0;
    std::string RewardType;
    int32_t Count = 0;
    tables::Grade MinGrade = tables::Grade::C;
    tables::Grade MaxGrade = tables::Grade::C;

    friend bool operator==(const ThresholdRewardData&, const ThresholdRewardData&) = default;
};

}  // namespace cb::catalog
