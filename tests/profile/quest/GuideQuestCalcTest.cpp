/*
 * Checks which event key a guide task listens to, and that tasks without one give an empty
 * optional.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "profile/quest/GuideQuestCalc.h"

namespace cb::profile {
namespace {

using cb::tables::ConditionType;

TEST(GuideQuestCalc, EventKeyOfEachConditionType) {
    // Some types have a fixed key and ignore the parameter, as "x" shows. GachaCount appends its
    // parameter, so "Card" gives Gacha.Pull.Card, while an empty parameter gives no key instead of
    // one ending in a dot.
    struct Case {
        ConditionType Type;
        const char* Param;
        std::optional<std::string> Key;
    } cases[] = {
        {ConditionType::EquipGradeUp, "", "Equip.GradeUp"},
        {ConditionType::ExpeditionFastForward, "x", "Expedition.FastForward"},
        {ConditionType::GachaCount, "Card", "Gacha.Pull.Card"},
        {ConditionType::GachaCount, "", std::nullopt},
        {ConditionType::ChapterClear, "C1", std::nullopt},
        {ConditionType::BuddyLevelAtLeast, "", std::nullopt},
    };
    for (const auto& c : cases) {
        cb::tables::GuideQuest_TaskRow task;
        task.ConditionType = c.Type;
        task.ConditionParam = c.Param;
        EXPECT_EQ(GuideQuestCalc::EventKeyOf(&task), c.Key) << static_cast<int>(c.Type) << " " << c.Param;
    }
    EXPECT_EQ(GuideQuestCalc::EventKeyOf(nullptr), std::nullopt);
}

}  // namespace
}  // namespace cb::profile
