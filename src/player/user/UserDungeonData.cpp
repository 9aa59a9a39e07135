/*
 * Keeps an entry per dungeon in a deque, with a code index pointing into it, and counts entries by
 * day, week and in total. Changes go through GetOrCreate or Get, then mark the record dirty, and
 * entering or updating the highest stage also raises an event. Day and week counts are never
 * cleared by a timer: they are judged against the date of the last entry whenever they are read or
 * changed. Loading fills the deque first and then rebuilds the index.
 */
#include "player/user/UserDungeonData.h"

#include <algorithm>
#include <limits>

#include "profile/records/RecordClock.h"
#include "profile/records/RecordJson.h"
#include "profile/records/UserDataCatalog.h"
#include "player/user/UserCampaignData.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

namespace {
// Holds at the maximum, because incrementing a signed 32-bit maximum would be undefined.
int32_t IncrementDungeonCount(int32_t v) { return v == std::numeric_limits<int32_t>::max() ? v : v + 1; }
}  // namespace

// ---- One dungeon --------------------------------------------------------------------------

int32_t UserDungeon::TodayCount() const { return profile::RecordClock::IsTodayText(counts_.LastDate) ? counts_.TodayCount : 0; }

// The stored number stays as it is when the week has passed; only the returned value becomes 0,
// and the next Entry restarts it at 1.
int32_t UserDungeon::WeekCount() const { return profile::RecordClock::IsWeekText(counts_.LastDate) ? counts_.WeekCount : 0; }

// With today 3, week 5 and total 9 from yesterday in the same week, one entry gives today 1, week
// 6 and total 10.
void UserDungeon::Entry() {
    counts_.TodayCount = profile::RecordClock::IsTodayText(counts_.LastDate) ? IncrementDungeonCount(counts_.TodayCount) : 1;
    counts_.WeekCount = profile::RecordClock::IsWeekText(counts_.LastDate) ? IncrementDungeonCount(counts_.WeekCount) : 1;
    // Must come after both date checks above, which need the previous entry's date; stamped
    // earlier, old counts would pass as current ones.
    counts_.LastDate = profile::RecordClock::NowText();
    counts_.TotalCount = IncrementDungeonCount(counts_.TotalCount);
}

// Takes back one entry but leaves LastDate alone. A day or week count is lowered only while its
// period still runs: undoing yesterday's entry within the same week lowers total and week, not
// today's stored count. No count goes below 0.
void UserDungeon::Undo() {
    counts_.TotalCount = std::max(0, counts_.TotalCount - 1);
    if (profile::RecordClock::IsTodayText(counts_.LastDate)) counts_.TodayCount = std::max(0, counts_.TodayCount - 1);
    if (profile::RecordClock::IsWeekText(counts_.LastDate)) counts_.WeekCount = std::max(0, counts_.WeekCount - 1);
}

void UserDungeon::SetHighestStage(int32_t stage) { highestStage_ = std::max(highestStage_, stage); }

// ---- Record -------------------------------------------------------------------------------

const UserDungeon* UserDungeonData::Get(std::string_view code) const {
    if (code.empty()) return nullptr;
    const auto it = index_.find(std::string(code));
    return it == index_.end() ? nullptr : it->second;
}

// Returns null only for an empty code. Adding at the end of a deque leaves existing elements in
// place, so pointers in the index and those already handed out stay valid. Creating an entry does
// not mark the record dirty; the Internal_ methods here do that themselves.
UserDungeon* UserDungeonData::GetOrCreate(std::string_view code) {
    if (code.empty()) return nullptr;
    // Get is const, but the index holds pointers to this record's own mutable entries, so the cast
    // is allowed in this non-const method.
    if (const auto* entry = Get(code)) return const_cast<UserDungeon*>(entry);
    UserDungeon& entry = entries_.emplace_back(std::string(code));
    index_[entry.DungeonCodeName()] = &entry;
    return &entry;
}

// The flag decides when set. Otherwise a reached stage of at least 1 in a dungeon the loaded
// tables know counts as played, which covers saves read without the flag; without tables the
// answer is false. The result is not stored.
bool UserDungeonData::HasPlayed() const {
    if (hasPlayed_) return true;
    auto* lookup = cb::catalog::SpecCatalog::IsLoaded() ? cb::catalog::SpecCatalog::Current() : nullptr;
    if (!lookup) return false;
    return std::any_of(entries_.begin(), entries_.end(), [&](const UserDungeon& e) {
        return !e.DungeonCodeName().empty() && e.HighestStage() >= 1 && lookup->Dungeon(e.DungeonCodeName());
    });
}

int32_t UserDungeonData::GetTotalEntryCount(std::string_view code) const {
    const auto* e = Get(code);
    return e ? e->TotalCount() : 0;
}

int32_t UserDungeonData::GetTodayEntryCount(std::string_view code) const {
    const auto* e = Get(code);
    return e ? e->TodayCount() : 0;
}

int32_t UserDungeonData::GetWeekEntryCount(std::string_view code) const {
    const auto* e = Get(code);
    return e ? e->WeekCount() : 0;
}

int32_t UserDungeonData::GetHighestStage(std::string_view code) const {
    const auto* e = Get(code);
    return e ? e->HighestStage() : 0;
}

// Reads the campaign record on each call and keeps no copy; 0 when no catalog or campaign record
// is available.
int32_t UserDungeonData::GetClearedChapterCount() const {
    auto* source = profile::UserDataCatalog::Current();
    auto* campaigns = source ? source->UserCampaignData() : nullptr;
    return campaigns ? campaigns->GetClearedChapterCount() : 0;
}

// An empty code changes nothing and raises nothing. Handlers run last, with the counts already
// updated.
void UserDungeonData::Internal_Entry(std::string_view code) {
    UserDungeon* entry = GetOrCreate(code);
    if (!entry) return;
    entry->Entry();
    MarkDirty();
    OnDungeonEntry.Raise(std::string(code));
}

void UserDungeonData::Internal_Undo(std::string_view code) {
    // Checked first so that undoing an unknown dungeon does not create an empty entry for it.
    if (!Get(code)) return;
    GetOrCreate(code)->Undo();
    MarkDirty();
}

void UserDungeonData::Internal_UpdateHighestStage(std::string_view code, int32_t stage) {
    UserDungeon* entry = GetOrCreate(code);
    if (!entry) return;
    entry->SetHighestStage(stage);
    MarkDirty();
    // Passes on the kept maximum, not the argument: with 7 stored and 4 given, handlers receive 7.
    const int32_t highest = entry->HighestStage();
    OnHighestStageChanged.Raise(std::string(code), highest);
}

void UserDungeonData::Internal_MarkPlayed() {
    if (hasPlayed_) return;
    hasPlayed_ = true;
    MarkDirty();
}

void UserDungeonData::Internal_MarkPrologueSeen() {
    if (prologueSeen_) return;
    prologueSeen_ = true;
    MarkDirty();
}

// The index holds raw pointers into the entries, so the two are always emptied together.
void UserDungeonData::ResetState() {
    entries_.clear();
    index_.clear();
    hasPlayed_ = false;
    prologueSeen_ = false;
}

// Entries without a code stay in the list, and are saved back, but cannot be looked up. If a code
// occurs twice, the later entry is the one found.
void UserDungeonData::Reindex() {
    index_.clear();
    for (auto& entry : entries_) {
        if (!entry.DungeonCodeName().empty()) index_[entry.DungeonCodeName()] = &entry;
    }
}

namespace {
// Reads only what the public interface of UserDungeon can set. The counts are private and open to
// UserDungeonData as a friend, so ReadState fills them.
UserDungeon ReadEntry(const profile::RecordJson::Json& element, std::string_view list) {
    const auto& item = profile::RecordJson::ObjectElement(element, list);
    std::string code;
    profile::RecordJson::Read(item, "_dungeonCodeName", code);
    UserDungeon entry(std::move(code));
    int32_t stage = 0;
    profile::RecordJson::Read(item, "_highestStage", stage);
    // Starting from 0, a negative stage in the save ends up as 0.
    entry.SetHighestStage(stage);
    return entry;
}
}  // namespace

void UserDungeonData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    profile::RecordJson::Read(root, "PrologueSeen", prologueSeen_);
    const auto* dungeons = profile::RecordJson::ArrayMember(root, "Dungeons");
    // A missing "Dungeons" array marks the older layout. Its entries come from the item list and
    // the played flag is not read, leaving HasPlayed to go by the stages.
    const bool older = dungeons == nullptr;
    const auto& list = older ? profile::RecordJson::ItemsOf(root) : *dungeons;
    if (!older) profile::RecordJson::Read(root, "HasPlayed", hasPlayed_);
    for (const auto& element : list) {
        UserDungeon entry = ReadEntry(element, older ? "Items" : "Dungeons");
        if (const auto* counts = profile::RecordJson::ObjectMember(element, "_entryCountData")) {
            profile::RecordJson::Read(*counts, "_totalCount", entry.counts_.TotalCount);
            profile::RecordJson::Read(*counts, "_todayCount", entry.counts_.TodayCount);
            profile::RecordJson::Read(*counts, "_weekCount", entry.counts_.WeekCount);
            profile::RecordJson::Read(*counts, "_lastDate", entry.counts_.LastDate);
        }
        entries_.push_back(std::move(entry));
    }
    // Done once all entries sit in the deque, since the index must point at the stored elements
    // and not at the loop's local one.
    Reindex();
}

// Always writes the newer layout, so an older save changes form the next time it is written.
std::string UserDungeonData::ToJson() const {
    profile::RecordJson::Out list = profile::RecordJson::Out::array();
    for (const auto& entry : entries_) {
        profile::RecordJson::Out counts = profile::RecordJson::Out::object();
        counts["_totalCount"] = entry.counts_.TotalCount;
        // Stored counts go out unfiltered together with their date, so the day and week checks
        // work the same after loading.
        counts["_todayCount"] = entry.counts_.TodayCount;
        counts["_weekCount"] = entry.counts_.WeekCount;
        counts["_lastDate"] = entry.counts_.LastDate;
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["_dungeonCodeName"] = entry.DungeonCodeName();
        item["_entryCountData"] = std::move(counts);
        item["_highestStage"] = entry.HighestStage();
        list.push_back(std::move(item));
    }
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    // Writes the flag itself, not the result of HasPlayed(), which depends on the tables being
    // loaded.
    state["HasPlayed"] = hasPlayed_;
    state["PrologueSeen"] = prologueSeen_;
    state["Dungeons"] = std::move(list);
    return profile::RecordJson::Write(state);
}

}  // namespace cb::player
