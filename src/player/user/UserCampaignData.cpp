/*
 * Tracks how far each campaign was played and which of its reward milestones were claimed, in two
 * separate records. Progress only rises through the update methods and drops through the reset,
 * and events tell subscribers about rows, completion and resets. The reward record holds nothing
 * but claim keys: whether a milestone is met is worked out on demand from the campaign record, so
 * the two meet in IsRequirementMet.
 */
#include "player/user/UserCampaignData.h"

#include <algorithm>

#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CampaignRewardEntry.h"
#include "profile/records/RecordJson.h"
#include "profile/records/UserDataCatalog.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

namespace {
// Null until the tables are loaded; progress can still be read and written then, but the
// table-based answers fall back to 0 or false.
cb::catalog::SpecLookup* CampaignLookup() {
    return cb::catalog::SpecCatalog::IsLoaded() ? cb::catalog::SpecCatalog::Current() : nullptr;
}
}  // namespace

// ---- Campaign record ----------------------------------------------------------------------

const UserCampaignRecord* UserCampaignData::Find(std::string_view code) const {
    for (const auto& record : records_) {
        if (record.CampaignCode == code) return &record;
    }
    return nullptr;
}

// std::as_const selects the const overload; without it this method would call itself forever.
UserCampaignRecord* UserCampaignData::Find(std::string_view code) {
    return const_cast<UserCampaignRecord*>(std::as_const(*this).Find(code));
}

// Appending may move the records, so references and pointers obtained earlier must not be used
// afterwards.
UserCampaignRecord& UserCampaignData::FindOrCreate(std::string_view code) {
    if (auto* record = Find(code)) return *record;
    UserCampaignRecord& record = records_.emplace_back();
    record.CampaignCode = std::string(code);
    return record;
}

// Gives a record with passed chapters but no rows a row of 1 for each of them. HighestChapter 3 in
// a campaign of 5 chapters yields rows for indexes 0, 1 and 2; in one of 2 chapters only 0 and 1.
// Without the tables nothing is written, so the next access tries again.
void UserCampaignData::MigrateRows(UserCampaignRecord& record) {
    if (!record.ChapterRows.empty() || record.HighestChapter < 1) return;
    auto* lookup = CampaignLookup();
    const auto campaign = lookup ? lookup->Campaign(record.CampaignCode) : nullptr;
    if (!campaign) return;
    const int32_t chapters = static_cast<int32_t>(campaign->ChapterCodes().size());
    for (int32_t i = 0; i < std::min(record.HighestChapter, chapters); ++i) record.ChapterRows.push_back({i, 1});
    // A campaign without chapters adds nothing, so there is nothing to save.
    if (!record.ChapterRows.empty()) MarkDirty();
}

bool UserCampaignData::IsCompleted(std::string_view code) const {
    const auto* record = Find(code);
    return record && record->IsCompleted;
}

int32_t UserCampaignData::GetHighestChapter(std::string_view code) const {
    const auto* record = Find(code);
    return record ? record->HighestChapter : 0;
}

// Not const because the read may add the migrated rows and mark the record dirty. An unknown
// campaign or chapter gives 0.
int32_t UserCampaignData::GetHighestRow(std::string_view code, int32_t chapterIndex) {
    auto* record = Find(code);
    if (!record) return 0;
    MigrateRows(*record);
    for (const auto& row : record->ChapterRows) {
        if (row.ChapterIndex == chapterIndex) return row.HighestRow;
    }
    return 0;
}

// Takes the highest order index among completed campaigns, without requiring the ones before it.
// Campaigns missing from the tables do not count.
int32_t UserCampaignData::GetMaxClearedOrderIndex() const {
    auto* lookup = CampaignLookup();
    if (!lookup) return 0;
    int32_t best = 0;
    const auto& all = lookup->AllCampaigns();
    if (!all) return 0;
    for (const auto& campaign : *all) {
        if (campaign && IsCompleted(campaign->CodeName())) best = std::max(best, campaign->OrderIndex());
    }
    return best;
}

// Orders below 2 are open from the start. Order 3 needs the campaign of order 2 in the same list
// to be completed; if the list has no order 2, it stays locked.
bool UserCampaignData::IsUnlocked(std::string_view code, const CampaignList* series) const {
    if (!series) return false;
    const auto self = std::find_if(series->begin(), series->end(), [&](const auto& c) { return c && c->CodeName() == code; });
    if (self == series->end()) return false;
    const int32_t order = (*self)->OrderIndex();
    if (order < 2) return true;
    const auto previous = std::find_if(series->begin(), series->end(),
                                       [&](const auto& c) { return c && c->OrderIndex() == order - 1; });
    return previous != series->end() && IsCompleted((*previous)->CodeName());
}

// A record at 7 in a campaign of 5 chapters counts 5, but 7 when the tables lack it; negative
// values count 0. The sum is 64-bit and capped at the end, so it cannot overflow the result.
int32_t UserCampaignData::GetClearedChapterCount() const {
    auto* lookup = CampaignLookup();
    int64_t count = 0;
    for (const auto& record : records_) {
        int64_t passed = std::max(record.HighestChapter, 0);
        if (const auto campaign = lookup ? lookup->Campaign(record.CampaignCode) : nullptr) {
            passed = std::min<int64_t>(passed, static_cast<int64_t>(campaign->ChapterCodes().size()));
        }
        count += passed;
    }
    return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

// A milestone in chapter index 2 is met once HighestChapter is 3 or the campaign is completed,
// whatever its rows say. Before that, a chapter boss milestone is never met, and another one needs
// the chapter's highest row to reach LocalClearFloor.
bool UserCampaignData::IsRequirementMet(const cb::domain::CampaignRewardEntry* milestone, IReadOnlyUserCampaignData* view) {
    if (!milestone || !view) return false;
    if (milestone->ChapterIndex < view->GetHighestChapter(milestone->CampaignCode) ||
        view->IsCompleted(milestone->CampaignCode)) {
        return true;
    }
    if (milestone->IsChapterBoss) return false;
    return view->GetHighestRow(milestone->CampaignCode, milestone->ChapterIndex) >= milestone->LocalClearFloor;
}

bool UserCampaignData::IsRequirementMet(const cb::domain::CampaignRewardEntry* milestone) {
    auto* source = profile::UserDataCatalog::Current();
    return IsRequirementMet(milestone, source ? source->UserCampaignData() : nullptr);
}

// A lower chapter never takes progress back, though the record is marked dirty even when nothing
// changed. No event is raised.
void UserCampaignData::Internal_UpdateHighestChapter(std::string_view code, int32_t chapter) {
    auto& record = FindOrCreate(code);
    record.HighestChapter = std::max(record.HighestChapter, chapter);
    MarkDirty();
}

// The event is raised only on the first completion; repeated calls just mark the record dirty.
void UserCampaignData::Internal_Complete(std::string_view code) {
    auto& record = FindOrCreate(code);
    const bool was = record.IsCompleted;
    record.IsCompleted = true;
    MarkDirty();
    if (!was) OnCampaignCompletedChanged.Raise(std::string(code));
}

// Clears the record but keeps it in the list. Does nothing for a campaign without one.
void UserCampaignData::Internal_ResetCampaignProgress(std::string_view code) {
    auto* record = Find(code);
    if (!record) return;
    const bool was = record->IsCompleted;
    record->HighestChapter = 0;
    record->IsCompleted = false;
    record->ChapterRows.clear();
    MarkDirty();
    const std::string name(code);
    // This event also fires when completion is taken away, so handlers must ask IsCompleted for
    // the new value. The reset event follows even if the campaign was not completed.
    if (was) OnCampaignCompletedChanged.Raise(name);
    OnCampaignReset.Raise(name);
}

void UserCampaignData::Internal_UpdateHighestRow(std::string_view code, int32_t chapterIndex, int32_t row) {
    auto& record = FindOrCreate(code);
    // Must run before a row is added: one new row makes ChapterRows non-empty, and the older
    // chapters would then never get theirs. With HighestChapter 2 and a first update of chapter 2
    // to row 4, the rows become 1, 1 and 4.
    MigrateRows(record);
    auto it = std::find_if(record.ChapterRows.begin(), record.ChapterRows.end(),
                           [&](const UserChapterRow& r) { return r.ChapterIndex == chapterIndex; });
    // An equal or lower row ends here, so the event means a real advance.
    if (it != record.ChapterRows.end() && it->HighestRow >= row) return;
    if (it == record.ChapterRows.end()) {
        record.ChapterRows.push_back({chapterIndex, row});
    } else {
        it->HighestRow = row;
    }
    MarkDirty();
    OnHighestRowChanged.Raise(std::string(code), chapterIndex, row);
}

std::string UserCampaignData::ToJson() const {
    profile::RecordJson::Out list = profile::RecordJson::Out::array();
    for (const auto& record : records_) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["CampaignCode"] = record.CampaignCode;
        item["HighestChapter"] = record.HighestChapter;
        item["IsCompleted"] = record.IsCompleted;
        profile::RecordJson::Out rows = profile::RecordJson::Out::array();
        for (const auto& row : record.ChapterRows) {
            profile::RecordJson::Out r = profile::RecordJson::Out::object();
            r["ChapterIndex"] = row.ChapterIndex;
            r["HighestRow"] = row.HighestRow;
            rows.push_back(std::move(r));
        }
        item["ChapterRows"] = std::move(rows);
        list.push_back(std::move(item));
    }
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["Records"] = std::move(list);
    return profile::RecordJson::Write(state);
}

// Appends to records_, so it relies on the list being empty. Rows are loaded as stored; migration
// waits for the first row access, when the tables may be needed.
void UserCampaignData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    const auto* list = profile::RecordJson::ArrayMember(root, "Records");
    if (!list) return;
    for (const auto& element : *list) {
        const auto& item = profile::RecordJson::ObjectElement(element, "Records");
        UserCampaignRecord record;
        profile::RecordJson::Read(item, "CampaignCode", record.CampaignCode);
        profile::RecordJson::Read(item, "HighestChapter", record.HighestChapter);
        profile::RecordJson::Read(item, "IsCompleted", record.IsCompleted);
        if (const auto* rows = profile::RecordJson::ArrayMember(item, "ChapterRows")) {
            for (const auto& r : *rows) {
                const auto& rowItem = profile::RecordJson::ObjectElement(r, "ChapterRows");
                UserChapterRow row;
                profile::RecordJson::Read(rowItem, "ChapterIndex", row.ChapterIndex);
                profile::RecordJson::Read(rowItem, "HighestRow", row.HighestRow);
                record.ChapterRows.push_back(row);
            }
        }
        records_.push_back(std::move(record));
    }
}

// ---- Reward record ------------------------------------------------------------------------

std::string UserCampaignRewardData::KeyOf(std::string_view code, int32_t index) {
    // Code "c1" with index 2 gives "c1_2". The text is saved, so changing the format would lose
    // existing claims.
    return std::string(code) + "_" + std::to_string(index);
}

bool UserCampaignRewardData::IsClaimed(std::string_view code, int32_t index) const {
    return std::find(claimedKeys_.begin(), claimedKeys_.end(), KeyOf(code, index)) != claimedKeys_.end();
}

// The index in the key is the milestone's position in the reward list, so reordering that list
// moves the claims to other milestones. Stops at the first claimable one.
bool UserCampaignRewardData::HasCampaignClaimable() const {
    auto* lookup = CampaignLookup();
    if (!lookup || !lookup->AllCampaigns()) return false;
    for (const auto& campaign : *lookup->AllCampaigns()) {
        if (!campaign) continue;
        const auto rewards = lookup->CampaignRewards(campaign->CodeName());
        if (!rewards) continue;
        for (size_t i = 0; i < rewards->size(); ++i) {
            const auto& milestone = (*rewards)[i];
            if (!IsClaimed(campaign->CodeName(), static_cast<int32_t>(i)) &&
                UserCampaignData::IsRequirementMet(&milestone)) {
                return true;
            }
        }
    }
    return false;
}

// The check keeps a key from being stored twice. Whether the milestone is met is not tested here.
void UserCampaignRewardData::Internal_Claim(std::string_view code, int32_t index) {
    if (IsClaimed(code, index)) return;
    claimedKeys_.push_back(KeyOf(code, index));
    MarkDirty();
}

// Removes every copy of the key, so duplicates in loaded data go too.
void UserCampaignRewardData::Internal_Unclaim(std::string_view code, int32_t index) {
    std::erase(claimedKeys_, KeyOf(code, index));
    MarkDirty();
}

void UserCampaignRewardData::Internal_ResetAll() {
    claimedKeys_.clear();
    MarkDirty();
}

std::string UserCampaignRewardData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["ClaimedKeys"] = claimedKeys_;
    return profile::RecordJson::Write(state);
}

void UserCampaignRewardData::ReadState(std::string_view json) {
    profile::RecordJson::Read(profile::RecordJson::ParseObject(json), "ClaimedKeys", claimedKeys_);
}

}  // namespace cb::player
