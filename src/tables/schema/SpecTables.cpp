#include "tables/schema/SpecTables.h"

#include <unordered_map>

namespace cb::tables {

namespace {

// Points every guide quest task at the guide quest row of its step. Row addresses survive the
// move of the lists into the tables (a moved vector keeps its elements where they are).
void ResolveReferences(SpecRowSet& rows) {
    std::unordered_map<int32_t, const GuideQuestRow*, SpecKeyHash> bySteps;
    bySteps.reserve(rows.GuideQuest.size());
    for (const auto& quest : rows.GuideQuest) bySteps.insert_or_assign(quest.Step, &quest);
    for (auto& task : rows.GuideQuest_Task) {
        const auto it = bySteps.find(task.Step);
        task.StepToData = it == bySteps.end() ? nullptr : it->second;
    }
}

}  // namespace

SpecTables::SpecTables(SpecRowSet&& rows) : arena_(std::move(rows.Arena)) {
#define CB_SHEET_BEGIN(Sheet, KeyColumn) Sheet = SpecDataOf<::cb::tables::Sheet##Row>(std::move(rows.Sheet));
#include "tables/schema/Sheets.def"
}

SpecRowSet SpecTables::CopyRows() const {
    SpecRowSet rows;
#define CB_SHEET_BEGIN(Sheet, KeyColumn) rows.Sheet = Sheet.All();
#include "tables/schema/Sheets.def"
    return rows;
}

std::shared_ptr<const SpecTables> SpecTables::Build(SpecRowSet rows) {
    ResolveReferences(rows);
    return std::shared_ptr<const SpecTables>(new SpecTables(std::move(rows)));
}

}  // namespace cb::tables
