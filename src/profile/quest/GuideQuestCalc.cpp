#include "profile/quest/GuideQuestCalc.h"

namespace cb::profile {

std::optional<std::string> GuideQuestCalc::EventKeyOf(const cb::tables::GuideQuest_TaskRow* task) {
    if (task == nullptr) return std::nullopt;
    switch (task->ConditionType) {
        case cb::tables::ConditionType::EquipGradeUp: return std::string("Equip.GradeUp");
        case cb::tables::ConditionType::ExpeditionFastForward: return std::string("Expedition.FastForward");
        case cb::tables::ConditionType::GachaCount:
            if (task->ConditionParam.empty()) return std::nullopt;
            return "Gacha.Pull." + task->ConditionParam;
        default: return std::nullopt;
    }
}

}  // namespace cb::profile
