#pragma once
// One threshold reward cell read as a plain comma list «StageThreshold,RewardType,Count,
// MinGrade,MaxGrade»: from the given stage on, Count rewards of RewardType between the two
// grades.

#include <cstdint>
#include <string>

#include "tables/schema/SheetEnums.h"

namespace cb::tables {

struct ThresholdRewardData {
    int32_t StageThreshold = 0;
    std::string RewardType;
    int32_t Count = 0;
    Grade MinGrade = Grade::C;
    Grade MaxGrade = Grade::C;

    friend bool operator==(const ThresholdRewardData&, const ThresholdRewardData&) = default;
};

}  // namespace cb::tables
