#include "ui/badge/RedDotConditions.h"

#include <algorithm>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "player/user/UserCardData.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserEncyclopediaData.h"
#include "profile/records/UserDataCatalog.h"
#include "services/contracts/GrowthServices.h"
#include "services/locator/GameServices.h"

namespace cb::ui {

namespace {

// The record behind one of the registry's read-only views, for its change events.
template <class Record, class View>
Record* RecordOf(View* (profile::IUserDataSource::*view)() const) {
    profile::IUserDataSource* source = profile::UserDataCatalog::Current();
    if (source == nullptr) return nullptr;
    return dynamic_cast<Record*>((source->*view)());
}

profile::UserDailyMissionData* DailyMissions() {
    return RecordOf<profile::UserDailyMissionData>(&profile::IUserDataSource::UserDailyMissionData);
}

}  // namespace

bool RedDotCdQuestClaim::Evaluate() {
    profile::UserDailyMissionData* record = DailyMissions();
    if (record == nullptr) return false;
    if (all_) return record->HasMissionClaimable();
    if (codeName_.empty()) return false;
    return record->IsCompleted(codeName_) && !record->IsMissionClaimed(codeName_);
}

void RedDotCdQuestClaim::Subscribe(std::function<void()> notify) {
    if (profile::UserDailyMissionData* record = DailyMissions()) Hold(record->OnChanged.Subscribe(std::move(notify)));
}

bool RedDotCdMilestoneClaim::Evaluate() {
    profile::UserDailyMissionData* record = DailyMissions();
    if (record == nullptr) return false;
    if (all_) return record->HasMilestoneClaimable();
    const tables::SpecLookup* lookup = tables::SpecCatalog::Current();
    if (lookup == nullptr) return false;
    const auto& milestones = lookup->AllDailyMilestones();
    const auto it = std::find_if(milestones.begin(), milestones.end(),
                                 [&](const auto* row) { return row != nullptr && row->Id == milestoneId_; });
    if (it == milestones.end()) return false;
    const auto& row = **it;
    const int32_t score =
        row.ResetDateType == tables::ResetDateType::Week ? record->GetWeeklyScore() : record->GetDailyScore();
    return score >= row.RequiredScore && !record->IsMilestoneClaimed(row.ResetDateType, row.Step);
}

void RedDotCdMilestoneClaim::Subscribe(std::function<void()> notify) {
    if (profile::UserDailyMissionData* record = DailyMissions()) Hold(record->OnChanged.Subscribe(std::move(notify)));
}

bool RedDotCdEncyclopediaClaim::Evaluate() {
    services::IEncyclopediaService* service = services::GameServices::Encyclopedia();
    if (service == nullptr) return false;
    if (milestoneCodes_.empty()) return service->HasClaimable();
    return std::any_of(milestoneCodes_.begin(), milestoneCodes_.end(),
                       [&](const std::string& code) { return service->IsClaimable(code); });
}

void RedDotCdEncyclopediaClaim::Subscribe(std::function<void()> notify) {
    if (services::GameServices::Encyclopedia() == nullptr) return;
    if (auto* record = RecordOf<profile::UserEncyclopediaData>(&profile::IUserDataSource::UserEncyclopediaData))
        Hold(record->OnChanged.Subscribe(notify));
    if (auto* cards = RecordOf<profile::UserCardData>(&profile::IUserDataSource::UserCardData))
        Hold(cards->OnCardChanged.Subscribe([notify](const profile::UserCard&) { notify(); }));
}

}  // namespace cb::ui
