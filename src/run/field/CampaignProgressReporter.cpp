/*
 * Turns a visited row into a request keyed by campaign code and chapter index, looking up the
 * progress record and the service afresh on each call.
 */
#include "run/field/CampaignProgressReporter.h"

#include <utility>

#include "core/routines/TaskExtensions.h"
#include "player/user/UserDungeonProgressData.h"
#include "services/contracts/RunRecords.h"
#include "services/contracts/RunServices.h"
#include "services/locator/GameServices.h"

namespace cb::run {

void CampaignProgressReporter::ReportRow(int32_t row) {
    // Row 0 is valid and still reported.
    if (row < 0) return;
    // An unset source counts as no record; calling an empty std::function would throw.
    const player::UserDungeonProgress* progress = progress_ ? progress_() : nullptr;
    if (!progress) return;
    const auto campaign = progress->CampaignCode();
    if (!campaign || campaign->empty()) return;
    services::IProgressService* service = services::GameServices::Progress();
    if (!service) return;
    services::RecordHighestRowRequest request;
    request.CampaignCode = *campaign;
    request.ChapterIndex = progress->GraphIndex;
    request.Row = row;
    core::TaskExtensions::FireAndLog(service->RecordHighestRow(std::move(request)));
}

}  // namespace cb::run
